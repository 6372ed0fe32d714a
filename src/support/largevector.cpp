#include "support/largevector.h"

#include <cstdlib>

#include <sys/mman.h>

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

} // namespace fem1d
