#ifndef FEM1D_BANDLU_H
#define FEM1D_BANDLU_H

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "linalg/bandmatrix.h"
#include "precision/extended.h"

namespace fem1d
{

// Banded LU with partial pivoting in the scalar type T, the algorithm of
// LAPACK's dgbtf2 for a type LAPACK does not have: the extended
// factorisation of systems whose double factorisation is too poor a
// preconditioner for refinement (beams of tens of thousands of elements,
// condition numbers of 1e16 and more). One algorithm serves symmetric and
// general matrices alike; with half-bandwidths of at most 3 its cost is a
// few dozen operations an unknown.
//
// Row i is held for columns i - kd to i + 2 kd: pivoting brings rows up to
// kd below, whose entries reach kd further right.
template <class T> class BandLU
{
public:
    explicit BandLU(const BandMatrix<T>& matrix)
        : size_(matrix.size()), halfBandwidth_(matrix.halfBandwidth()), width_(3 * halfBandwidth_ + 1),
          rows_(static_cast<std::size_t>(size_) * width_, T(0.0)),
          multipliers_(static_cast<std::size_t>(size_) * halfBandwidth_, T(0.0)), pivots_(size_), failedUnknown_(-1)
    {
        const int n = size_, kd = halfBandwidth_;
        for (int i = 0; i < n; ++i)
            for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
                At(i, j) = matrix.At(i, j);
        for (int k = 0; k < n; ++k)
        {
            const int last = std::min(n - 1, k + kd), right = std::min(n - 1, k + 2 * kd);
            int p = k;
            for (int i = k + 1; i <= last; ++i)
                if (Magnitude(At(i, k)) > Magnitude(At(p, k)))
                    p = i;
            pivots_[k] = p;
            if (At(p, k) == T(0.0))
            {
                failedUnknown_ = k;
                return;
            }
            if (p != k)
                for (int j = k; j <= right; ++j)
                    std::swap(At(k, j), At(p, j));
            for (int i = k + 1; i <= last; ++i)
            {
                const T l = At(i, k) / At(k, k);
                multipliers_[static_cast<std::size_t>(k) * kd + (i - k - 1)] = l;
                At(i, k) = T(0.0);
                for (int j = k + 1; j <= right; ++j)
                    At(i, j) -= l * At(k, j);
            }
        }
    }

    bool succeeded() const { return failedUnknown_ < 0; }
    int failedUnknown() const { return failedUnknown_; }

    // Overwrites b with the solution of A x = b.
    void Solve(T* b) const
    {
        const int n = size_, kd = halfBandwidth_;
        for (int k = 0; k < n; ++k)
        {
            std::swap(b[k], b[pivots_[k]]);
            for (int i = k + 1; i <= std::min(n - 1, k + kd); ++i)
                b[i] -= multipliers_[static_cast<std::size_t>(k) * kd + (i - k - 1)] * b[k];
        }
        for (int k = n - 1; k >= 0; --k)
        {
            T l_Sum = b[k];
            for (int j = k + 1; j <= std::min(n - 1, k + 2 * kd); ++j)
                l_Sum -= At(k, j) * b[j];
            b[k] = l_Sum / At(k, k);
        }
    }

private:
    T& At(int i, int j) { return rows_[static_cast<std::size_t>(i) * width_ + (j - i + halfBandwidth_)]; }
    const T& At(int i, int j) const { return rows_[static_cast<std::size_t>(i) * width_ + (j - i + halfBandwidth_)]; }

    int size_;
    int halfBandwidth_;
    int width_;
    LargeVector<T> rows_;
    LargeVector<T> multipliers_; // kd a step: the rows below the pivot
    std::vector<int> pivots_;
    int failedUnknown_;
};

} // namespace fem1d

#endif
