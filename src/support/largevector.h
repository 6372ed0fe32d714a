#ifndef FEM1D_SUPPORT_LARGEVECTOR_H
#define FEM1D_SUPPORT_LARGEVECTOR_H

#include <cstddef>
#include <new>
#include <vector>

namespace fem1d
{

// Memory for the arrays whose size grows with the mesh. std::bad_alloc
// when there is none.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block) noexcept;
// Gives the whole pages of [begin, end) back to the system: an array whose
// tail is no longer read (e.g. a matrix compacted in place) stops counting
// towards the process's memory. The bytes there read as zero afterwards.
void ReleasePages(void* begin, void* end) noexcept;

template <class T> class LargeAllocator
{
public:
    using value_type = T;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* block, std::size_t) { FreeLarge(block); }

    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
    friend bool operator!=(const LargeAllocator&, const LargeAllocator&) { return false; }
};

template <class T> using LargeVector = std::vector<T, LargeAllocator<T>>;

} // namespace fem1d

#endif
