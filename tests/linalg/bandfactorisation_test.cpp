// The double factorisation's tridiagonal path: its condition number, which
// decides whether double refinement can converge, against the inverse
// computed independently; its solves and its refusal of an indefinite
// matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/bandfactorisation.h"

using namespace fem1d;

namespace
{

struct Tridiagonal
{
    const char* name;
    int n;
    double (*diagonal)(int i);
    double (*off)(int i); // A_(i,i+1) = A_(i+1,i)
};

BandMatrix<double> Make(const Tridiagonal& t)
{
    BandMatrix<double> A(t.n, 1);
    for (int i = 0; i < t.n; ++i)
    {
        A.At(i, i) = t.diagonal(i);
        if (i + 1 < t.n)
            A.At(i, i + 1) = A.At(i + 1, i) = t.off(i);
    }
    return A;
}

// ||A||_inf ||A^-1||_1 from the dense inverse, by Gauss-Jordan in long double.
double DenseCondition(const Tridiagonal& t)
{
    const int n = t.n;
    const BandMatrix<double> band = Make(t);
    std::vector<std::vector<long double>> a(n, std::vector<long double>(2 * n, 0.0L));
    double normA = 0.0;
    for (int i = 0; i < n; ++i)
    {
        double row = 0.0;
        for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); ++j)
        {
            a[i][j] = band.At(i, j);
            row += std::fabs(band.At(i, j));
        }
        normA = std::max(normA, row);
        a[i][n + i] = 1.0L;
    }
    for (int k = 0; k < n; ++k) // positive definite: no pivoting needed
        for (int i = 0; i < n; ++i)
            if (i != k)
            {
                const long double factor = a[i][k] / a[k][k];
                for (int j = k; j < 2 * n; ++j)
                    a[i][j] -= factor * a[k][j];
            }
    long double normInverse = 0.0L;
    for (int j = 0; j < n; ++j)
    {
        long double column = 0.0L;
        for (int i = 0; i < n; ++i)
            column += std::fabs(a[i][n + j] / a[i][i]);
        normInverse = std::max(normInverse, column);
    }
    return normA * static_cast<double>(normInverse);
}

// Off-diagonal entries of either sign, and of alternating signs, whose
// inverses have entries of mixed signs: an estimate from a few products
// may miss the largest column there; the tridiagonal norm may not.
const Tridiagonal kCases[] = {
    {"laplacian", 101, [](int) { return 2.0; }, [](int) { return -1.0; }},
    {"positive off-diagonal", 60, [](int) { return 2.5; }, [](int) { return 1.0; }},
    {"alternating signs", 45, [](int i) { return 3.0 + std::sin(i); }, [](int i) { return i % 2 ? 1.2 : -1.4; }},
    {"graded", 80, [](int i) { return 2.0 * std::pow(1.1, i); },
     [](int i) { return -std::pow(1.1, i) * (1.0 - 1e-3 * (i % 3)); }},
};

TEST(BandFactorisation, TridiagonalConditionIsExact)
{
    for (const Tridiagonal& t : kCases)
    {
        const BandFactorisation factorisation(Make(t));
        ASSERT_TRUE(factorisation.succeeded()) << t.name;
        ASSERT_EQ(factorisation.method(), FactorisationMethod::Cholesky) << t.name;
        const double expected = DenseCondition(t);
        EXPECT_NEAR(factorisation.conditionEstimate(), expected, 1e-12 * expected) << t.name;
    }
    // The Laplacian's in closed form: ||A||_inf = 4, ||A^-1||_1 = (n + 1)^2 / 8 for odd n.
    const BandFactorisation laplacian(Make(kCases[0]));
    EXPECT_NEAR(laplacian.conditionEstimate(), 4.0 * 102 * 102 / 8, 1e-9);
}

TEST(BandFactorisation, TridiagonalSolveAndRefusal)
{
    const Tridiagonal& t = kCases[2];
    const BandMatrix<double> A = Make(t);
    std::vector<double> x(t.n), b(t.n, 0.0);
    for (int i = 0; i < t.n; ++i)
        x[i] = std::cos(0.3 * i);
    for (int i = 0; i < t.n; ++i)
        for (int j = std::max(0, i - 1); j <= std::min(t.n - 1, i + 1); ++j)
            b[i] += A.At(i, j) * x[j];
    const BandFactorisation factorisation{BandMatrix<double>(A)};
    factorisation.Solve(b.data());
    for (int i = 0; i < t.n; ++i)
        EXPECT_NEAR(b[i], x[i], 1e-14) << "unknown " << i;

    // diag(2, 2, 2, ...) with off-diagonal -1.5: the leading minors turn
    // negative at the third unknown (2, 0.875, -0.57...).
    BandMatrix<double> indefinite(6, 1);
    for (int i = 0; i < 6; ++i)
    {
        indefinite.At(i, i) = 2.0;
        if (i + 1 < 6)
            indefinite.At(i, i + 1) = indefinite.At(i + 1, i) = -1.5;
    }
    const BandFactorisation refused(std::move(indefinite));
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(refused.failedUnknown(), 2);
    EXPECT_LT(refused.failedPivotRatio(), 0.0);
}

TEST(BandFactorisation, UnsymmetricTridiagonalIsFactorisedByLU)
{
    BandMatrix<double> A = Make(kCases[0]);
    A.At(3, 4) = -1.0 + 1e-10; // far beyond rounding
    EXPECT_FALSE(BandFactorisation::isSymmetric(A));
    A.At(3, 4) = -1.0 + 1e-15; // within 64 units in the last place of the diagonal
    EXPECT_TRUE(BandFactorisation::isSymmetric(A));
    A.At(3, 4) = -1.0 + 1e-10;
    const BandFactorisation factorisation(std::move(A));
    EXPECT_EQ(factorisation.method(), FactorisationMethod::LU);
    EXPECT_TRUE(factorisation.succeeded());
}

} // namespace
