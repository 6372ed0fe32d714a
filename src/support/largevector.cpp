#include "support/largevector.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace fem1d
{

// Plain malloc: blocks this large come from mmap, as fresh zero pages.
// Advising huge pages for them (MADV_HUGEPAGE) made first touches cheaper
// on a machine with unfragmented memory, but where memory is fragmented the
// kernel compacts it at each fault of such a region, and a solve of a
// million Hermite elements then spent a third of its time in the kernel.
void* AllocateLarge(std::size_t bytes)
{
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes))
        return block;
    throw std::bad_alloc();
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
