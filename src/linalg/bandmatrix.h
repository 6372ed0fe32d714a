#ifndef FEM1D_BANDMATRIX_H
#define FEM1D_BANDMATRIX_H

#include <algorithm>
#include <cmath>
#include <utility>

#include "support/largevector.h"

namespace fem1d
{

// A square matrix of order n whose entries vanish beyond kd diagonals on
// either side, stored as LAPACK stores a general band matrix with kl = ku =
// kd: column j holds rows j - kd to j + kd, entry (i, j) at
// [j (2 kd + 1) + kd + i - j]. The first kd + 1 rows of every column are
// then exactly LAPACK's upper symmetric band storage with leading dimension
// 2 kd + 1, so a symmetric matrix is handed to the banded Cholesky as it is.
// T is the scalar type of the assembly: double, or an extended type whose
// sums keep the exact cancellations of element contributions.
template <class T> class BandMatrix
{
public:
    BandMatrix() : size_(0), halfBandwidth_(0) {}
    BandMatrix(int size, int halfBandwidth)
        : size_(size), halfBandwidth_(halfBandwidth),
          entries_(static_cast<std::size_t>(size) * (2 * halfBandwidth + 1), T(0))
    {
    }

    int size() const { return size_; }
    int halfBandwidth() const { return halfBandwidth_; }
    int leadingDimension() const { return 2 * halfBandwidth_ + 1; }
    T* data() { return entries_.data(); }
    const T* data() const { return entries_.data(); }

    // Hands the storage over (the matrix is left empty), e.g. to a factorisation in place.
    LargeVector<T> takeEntries()
    {
        size_ = 0;
        return std::move(entries_);
    }

    bool inBand(int i, int j) const
    {
        return i >= 0 && j >= 0 && i < size_ && j < size_ && std::abs(i - j) <= halfBandwidth_;
    }
    // Unchecked: (i, j) must lie in the band.
    T& At(int i, int j) { return entries_[Index(i, j)]; }
    const T& At(int i, int j) const { return entries_[Index(i, j)]; }
    // Any (i, j): zero outside the band.
    T Get(int i, int j) const { return inBand(i, j) ? At(i, j) : T(0); }

    // y = A x, in the matrix's scalar type.
    template <class X> void Multiply(const X* x, T* y) const
    {
        const int kd = halfBandwidth_;
        for (int i = 0; i < size_; ++i)
        {
            T l_Sum(0);
            for (int j = std::max(0, i - kd); j <= std::min(size_ - 1, i + kd); ++j)
                l_Sum += At(i, j) * T(x[j]);
            y[i] = l_Sum;
        }
    }

private:
    std::size_t Index(int i, int j) const
    {
        return static_cast<std::size_t>(j) * (2 * halfBandwidth_ + 1) + (halfBandwidth_ + i - j);
    }

    int size_;
    int halfBandwidth_;
    LargeVector<T> entries_;
};

} // namespace fem1d

#endif
