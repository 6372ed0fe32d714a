// The banded Cholesky factorisation in double-double, whose solves Lanczos
// and the refinement of beam systems lean on: a solve must keep
// double-double's digits, not double's.
#include <gtest/gtest.h>

#include <cmath>

#include "linalg/bandcholesky.h"

using namespace fem1d;

namespace
{

// A = U^T U of a band of three on each side, its entries with tails of
// 1e-20 that double would drop; x known, b = A x in quad-double.
TEST(BandCholesky, DoubleDoubleSolveKeepsItsDigits)
{
    const int n = 40, kd = 3;
    const double band[kd + 1] = {10.0, -2.0, 0.5, -0.25};
    BandMatrix<Extended> A(n, kd);
    for (int i = 0; i < n; ++i)
        for (int j = i; j <= std::min(n - 1, i + kd); ++j)
            A.At(i, j) = A.At(j, i) = Extended(band[j - i]) + Extended(1e-20 * (1 + i % 5));
    double x[n];
    Extended b[n];
    for (int i = 0; i < n; ++i)
        x[i] = std::sin(i + 1.0);
    for (int i = 0; i < n; ++i)
    {
        qd_real sum(0.0);
        for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
            sum += qd_real(A.At(i, j).x[0], A.At(i, j).x[1], 0.0, 0.0) * x[j];
        b[i] = Extended(sum.x[0], sum.x[1]);
    }
    const BandCholesky<Extended> factor(A);
    ASSERT_TRUE(factor.succeeded());
    factor.Solve(b);
    for (int i = 0; i < n; ++i)
        EXPECT_LT(std::fabs(to_double(b[i] - Extended(x[i]))), 1e-29) << "unknown " << i;
}

} // namespace
