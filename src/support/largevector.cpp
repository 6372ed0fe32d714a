#include "support/largevector.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace fem1d
{

namespace
{

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

void* AllocateLarge(std::size_t bytes)
{
    if (bytes < kHugePage)
    {
        if (void* block = std::malloc(bytes == 0 ? 1 : bytes))
            return block;
        throw std::bad_alloc();
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
    madvise(block, rounded, MADV_HUGEPAGE); // advice only: a refusal changes nothing
    return block;
}

void FreeLarge(void* block) noexcept { std::free(block); }

void ReleasePages(void* begin, void* end) noexcept
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED); // advice: a refusal keeps them
}

} // namespace fem1d
