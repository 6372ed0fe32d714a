#ifndef FEM1D_LINALG_BANDCHOLESKY_H
#define FEM1D_LINALG_BANDCHOLESKY_H

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "linalg/bandmatrix.h"
#include "precision/extended.h"
#include "precision/productsums.h"
#include "support/largevector.h"

namespace fem1d
{

// Banded Cholesky factorisation A = U^T U in the scalar type T, the
// algorithm of LAPACK's dpbtf2 for the extended types LAPACK does not have:
// the upper band of A, kd + 1 entries a column, factorised in a copy. For a
// symmetric positive definite system it needs a third of the band LU's
// storage and half its work, and no pivoting.
template <class T> class BandCholesky
{
public:
    explicit BandCholesky(const BandMatrix<T>& A)
        : size_(A.size()), halfBandwidth_(A.halfBandwidth()),
          factor_(static_cast<std::size_t>(size_) * (halfBandwidth_ + 1), T(0.0)),
          inverse_(static_cast<std::size_t>(size_), T(0.0)), failedUnknown_(-1)
    {
        const int n = size_, kd = halfBandwidth_;
        for (int j = 0; j < n; ++j)
            for (int i = std::max(0, j - kd); i <= j; ++i)
                at(i, j) = A.At(i, j);
        for (int j = 0; j < n && failedUnknown_ < 0; ++j)
            factoriseColumn(j);
    }

    bool succeeded() const { return failedUnknown_ < 0; }
    int failedUnknown() const { return failedUnknown_; }
    // The smallest U_jj^2 / A_jj, as BandFactorisation's: its inverse is a
    // lower bound of A's condition number.
    double smallestPivotRatio() const { return smallestPivotRatio_; }

    // Overwrites b with the solution of A x = b: U^T y = b, then U x = y.
    void Solve(T* b) const
    {
        const int n = size_, kd = halfBandwidth_;
        for (int j = 0; j < n; ++j)
        {
            const int first = std::max(0, j - kd);
            b[j] = LessProducts(b[j], &at(first, j), 1, b + first, j - first) * inverse_[j];
        }
        for (int j = n - 1; j >= 0; --j)
        {
            const int count = std::min(n - 1, j + kd) - j;
            b[j] = LessProducts(b[j], count > 0 ? &at(j, j + 1) : nullptr, kd, b + j + 1, count) * inverse_[j];
        }
    }

private:
    int size_, halfBandwidth_;

    // start - sum of a[k stride] c[k], k < count.
    static T LessProducts(const T& start, const T* a, int stride, const T* c, int count)
    {
        if constexpr (std::is_same<T, Extended>::value)
            return LessProductsFused(start, a, stride, c, count);
        T sum = start;
        for (int k = 0; k < count; ++k)
            sum -= a[k * stride] * c[k];
        return sum;
    }
    // The same in double-double, fused by hand as the solves of Lanczos
    // need it fast.
    static Extended LessProductsFused(const Extended& start, const Extended* a, int stride, const Extended* c,
                                      int count)
    {
        DoubleDoubleSum sum(start);
        for (int k = 0; k < count; ++k)
            sum.add(a[k * stride], -c[k]);
        return sum.value();
    }
    LargeVector<T> factor_;  // column j: rows j - kd to j
    LargeVector<T> inverse_; // 1 / U_jj: a product costs a fraction of a division in the extended types
    int failedUnknown_;
    double smallestPivotRatio_ = 1.0;

    T& at(int i, int j)
    {
        return factor_[static_cast<std::size_t>(j) * (halfBandwidth_ + 1) + (i - j + halfBandwidth_)];
    }
    const T& at(int i, int j) const
    {
        return factor_[static_cast<std::size_t>(j) * (halfBandwidth_ + 1) + (i - j + halfBandwidth_)];
    }

    void factoriseColumn(int j)
    {
        const int first = std::max(0, j - halfBandwidth_);
        for (int i = first; i < j; ++i)
        {
            T sum = at(i, j);
            for (int k = std::max(first, i - halfBandwidth_); k < i; ++k)
                sum -= at(k, i) * at(k, j);
            at(i, j) = sum * inverse_[i];
        }
        const T diagonal = at(j, j);
        T pivot = diagonal;
        for (int k = first; k < j; ++k)
            pivot -= at(k, j) * at(k, j);
        if (!(pivot > T(0.0)))
        {
            failedUnknown_ = j;
            return;
        }
        smallestPivotRatio_ = std::min(smallestPivotRatio_, ToDouble(pivot) / ToDouble(diagonal));
        at(j, j) = sqrt(pivot);
        inverse_[j] = T(1.0) / at(j, j);
    }
};

} // namespace fem1d

#endif
