#include "linalg/bandfactorisation.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "linalg/lapack.h"

namespace fem1d
{

namespace
{

double NormInfinity(const BandMatrix<double>& matrix)
{
    const int n = matrix.size();
    const int kd = matrix.halfBandwidth();
    // Row i's entries are strided by 2 kd in the storage: (i, j) at [j ld + kd + i - j].
    const int stride = matrix.leadingDimension() - 1;
    double norm = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const int first = std::max(0, i - kd), count = std::min(n - 1, i + kd) - first + 1;
        const double* entries = &matrix.At(i, first);
        double row = 0.0;
        for (int k = 0; k < count; ++k)
            row += std::fabs(entries[k * stride]);
        norm = std::max(norm, row);
    }
    return norm;
}

} // namespace

namespace
{

struct Survey
{
    bool symmetric;
    double normOne; // the largest column sum of magnitudes
};

// A pair of mirrored entries agrees to rounding: 64 units in the last place
// of the larger of the two and of their diagonal entries.
bool Mirrored(double a, double b, double diagonalA, double diagonalB)
{
    const double scale = std::max(std::max(std::fabs(a), std::fabs(b)), std::max(diagonalA, diagonalB));
    return std::fabs(a - b) <= 64 * DBL_EPSILON * scale;
}

// The same for a tridiagonal matrix, without the general loop's bounds:
// column j is (A_(j-1)j, A_jj, A_(j+1)j) at [3 j].
Survey TridiagonalSurveyOf(const BandMatrix<double>& matrix)
{
    const std::size_t n = matrix.size();
    const double* a = matrix.data();
    Survey survey{true, 0.0};
    for (std::size_t j = 0; j < n; ++j)
    {
        const double* column = a + 3 * j;
        const double diagonal = std::fabs(column[1]);
        double sum = diagonal;
        if (j > 0)
        {
            sum += std::fabs(column[0]);
            survey.symmetric &= Mirrored(column[0], column[-1], diagonal, std::fabs(column[-2]));
        }
        if (j + 1 < n)
            sum += std::fabs(column[2]);
        survey.normOne = std::max(survey.normOne, sum);
    }
    return survey;
}

// One pass down the columns, which lie contiguous in the storage: the
// column sums, and each entry above the diagonal against its mirror.
Survey SurveyOf(const BandMatrix<double>& matrix)
{
    const int n = matrix.size();
    const int kd = matrix.halfBandwidth();
    if (kd == 1)
        return TridiagonalSurveyOf(matrix);
    Survey survey{true, 0.0};
    for (int j = 0; j < n; ++j)
    {
        const double* column = &matrix.At(j, j) - j; // entry i at [i]
        const double diagonal = std::fabs(column[j]);
        double sum = diagonal;
        for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
        {
            if (i == j)
                continue;
            const double a = column[i];
            sum += std::fabs(a);
            if (i < j)
            {
                survey.symmetric &= Mirrored(a, matrix.At(j, i), diagonal, std::fabs(matrix.At(i, i)));
            }
        }
        survey.normOne = std::max(survey.normOne, sum);
    }
    return survey;
}

} // namespace

bool BandFactorisation::isSymmetric(const BandMatrix<double>& matrix) { return SurveyOf(matrix).symmetric; }

BandFactorisation::BandFactorisation(BandMatrix<double> matrix, FactorisationMethod method)
    : method_(method), size_(matrix.size()), halfBandwidth_(matrix.halfBandwidth()), leading_(0), normInfinity_(0.0),
      failedUnknown_(-1), smallestPivotRatio_(1.0), failedPivotRatio_(0.0)
{
    const Survey survey = SurveyOf(matrix);
    if (method_ == FactorisationMethod::Automatic)
        method_ = survey.symmetric ? FactorisationMethod::Cholesky : FactorisationMethod::LU;
    // A symmetric matrix's row sums are its column sums.
    normInfinity_ = survey.symmetric ? survey.normOne : NormInfinity(matrix);
    int info = 0;
    if (method_ == FactorisationMethod::Cholesky && halfBandwidth_ == 1)
        info = FactoriseTridiagonal(matrix);
    else if (method_ == FactorisationMethod::Cholesky)
        info = FactoriseCholesky(matrix);
    else
        info = FactoriseLU(matrix);
    if (info > 0)
        failedUnknown_ = info - 1;
}

// The upper triangle, the first kd + 1 rows of each column, is moved in
// place to LAPACK's symmetric band storage (leading dimension kd + 1) and
// factorised there; the rest of the storage is given back.
int BandFactorisation::FactoriseCholesky(BandMatrix<double>& matrix)
{
    const int n = size_, kd = halfBandwidth_;
    int info = 0;
    const std::size_t from = matrix.leadingDimension();
    leading_ = kd + 1;
    factor_ = matrix.takeEntries();
    // Column j moves from [j (2 kd + 1)] down to [j (kd + 1)], below the columns yet to move.
    for (std::size_t j = 1; j < static_cast<std::size_t>(n); ++j)
        std::memmove(&factor_[j * leading_], &factor_[j * from], leading_ * sizeof(double));
    ReleasePages(factor_.data() + static_cast<std::size_t>(n) * leading_, factor_.data() + factor_.size());
    dpbtrf_("U", &n, &kd, factor_.data(), &leading_, &info, 1);
    // Column j of the factor holds U_kj above its pivot, and A_jj is the
    // pivot's square plus their squares: no copy of A's diagonal is needed.
    // dpbtf2 leaves a pivot it refused in place, as the updated diagonal entry.
    const int columns = info > 0 ? info : n;
    for (int j = 0; j < columns; ++j)
    {
        const double* column = &factor_[static_cast<std::size_t>(j) * leading_ + kd - j];
        double above = 0.0;
        for (int k = std::max(0, j - kd); k < j; ++k)
            above += column[k] * column[k];
        const double pivot = column[j];
        if (info > 0 && j == info - 1)
            noteRefusedPivot(pivot, pivot + above);
        else
            notePivot(pivot * pivot, pivot * pivot + above);
    }
    return info;
}

// A tridiagonal matrix by the LDL^T of LAPACK's dpttrf (D_j, then L_j),
// some ten times faster than the band Cholesky's column updates through
// BLAS calls. Written out here because dpttrf wants D and E in arrays of
// their own, a second copy of the matrix: here they are interleaved, (D_j,
// L_j) at [2 j], in the band's own storage (each pair written below the
// entries still to be read), and the last third of it is given back. D_j
// is U_jj^2 of the Cholesky factor, and A_jj = D_j + L_(j-1)^2 D_(j-1).
int BandFactorisation::FactoriseTridiagonal(BandMatrix<double>& matrix)
{
    const std::size_t n = size_;
    factor_ = matrix.takeEntries(); // (i, j) at [3 j + 1 + i - j]
    double* f = factor_.data();
    // One sweep: column j's entries are read before pair j is written over
    // them, and pair j lies below column j + 1's.
    double d = f[1];
    for (std::size_t j = 0; j < n; ++j)
    {
        const double above = j > 0 ? f[2 * j - 1] * f[2 * j - 1] * f[2 * j - 2] : 0.0;
        if (!(d > 0.0)) // a refused pivot is the updated diagonal entry, as in the band Cholesky
        {
            noteRefusedPivot(d, d + above);
            return static_cast<int>(j) + 1;
        }
        notePivot(d, d + above);
        f[2 * j] = d;
        if (j + 1 < n)
        {
            const double e = f[3 * j + 3], l = e / d;
            d = f[3 * j + 4] - l * e;
            f[2 * j + 1] = l;
        }
        else
            f[2 * j + 1] = 0.0;
    }
    ReleasePages(f + 2 * n, f + factor_.size());
    return 0;
}

// LU needs kd more rows above the band for the fill-in of pivoting.
int BandFactorisation::FactoriseLU(const BandMatrix<double>& matrix)
{
    const int n = size_, kd = halfBandwidth_;
    int info = 0;
    leading_ = 3 * kd + 1;
    factor_.assign(static_cast<std::size_t>(n) * leading_, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            factor_[static_cast<std::size_t>(j) * leading_ + 2 * kd + i - j] = matrix.At(i, j);
    pivots_.assign(n, 0);
    dgbtrf_(&n, &n, &kd, &kd, factor_.data(), &leading_, pivots_.data(), &info);
    return info;
}

// square: the pivot's square (Cholesky) or D_j (LDL^T); diagonal: A_jj.
void BandFactorisation::notePivot(double square, double diagonal)
{
    smallestPivotRatio_ = std::min(smallestPivotRatio_, square / diagonal);
}

// updated: the diagonal entry that was refused, A_jj less the updates.
void BandFactorisation::noteRefusedPivot(double updated, double diagonal)
{
    const double magnitude = std::fabs(diagonal);
    failedPivotRatio_ = magnitude > 0.0 ? updated / magnitude : (updated < 0.0 ? -1.0 : 0.0);
}

// ||A^-1||_1 by Hager and Higham's estimator (LAPACK's dlacn2), each of
// its products a solve with the factors: a few O(n) solves. LAPACK's own
// condition estimators (dpbcon, dgbcon) scale their triangular solves with
// searches of the whole vector, O(n^2) on the ill-conditioned matrices
// where the estimate matters most.
double BandFactorisation::conditionEstimate() const
{
    if (!succeeded())
        return HUGE_VAL;
    if (method_ == FactorisationMethod::Cholesky && halfBandwidth_ == 1)
        return normInfinity_ * TridiagonalInverseNorm();
    const int n = size_;
    std::vector<double> v(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
    std::vector<int> signs(static_cast<std::size_t>(n));
    int kase = 0, save[3] = {0, 0, 0};
    double inverseNorm = 0.0;
    for (;;)
    {
        dlacn2_(&n, v.data(), x.data(), signs.data(), &inverseNorm, &kase, save);
        if (kase == 0)
            break;
        // A symmetric matrix is its transpose.
        if (kase == 1 || method_ == FactorisationMethod::Cholesky)
            Solve(x.data());
        else
            SolveTransposed(x.data());
    }
    return std::isfinite(inverseNorm) ? normInfinity_ * inverseNorm : HUGE_VAL;
}

// ||A^-1||_1 of a positive definite tridiagonal A, exactly (to rounding),
// in two sweeps, as LAPACK's dptcon computes it (Higham, 1986): signs D S A S
// with S = diag(+-1) make the off-diagonal entries negative, a Stieltjes
// matrix whose inverse is positive, so |A^-1| = M(A)^-1 with M(A) = M(L) D
// M(L)^T, and ||A^-1||_1 = ||M(A)^-1 1||_inf. Written out for the same
// reason as the factorisation: dptcon wants D and L in arrays of their own.
double BandFactorisation::TridiagonalInverseNorm() const
{
    const std::size_t n = size_;
    const double* f = factor_.data(); // (D_j, L_j) at [2 j]
    std::vector<double> w(n);
    w[0] = 1.0;
    for (std::size_t j = 1; j < n; ++j) // M(L) w = 1
        w[j] = 1.0 + w[j - 1] * std::fabs(f[2 * j - 1]);
    w[n - 1] /= f[2 * n - 2];
    double largest = std::fabs(w[n - 1]);
    for (std::size_t j = n - 1; j-- > 0;) // D M(L)^T x = w
    {
        w[j] = w[j] / f[2 * j] + w[j + 1] * std::fabs(f[2 * j + 1]);
        largest = std::max(largest, w[j]);
    }
    return largest;
}

void BandFactorisation::SolveTransposed(double* b) const
{
    const int n = size_, kd = halfBandwidth_, one = 1;
    int info = 0;
    dgbtrs_("T", &n, &kd, &kd, &one, factor_.data(), &leading_, pivots_.data(), b, &n, &info, 1);
}

// L D L^T x = b, as LAPACK's dptts2 does it, on the interleaved factor.
void BandFactorisation::SolveTridiagonal(double* b) const
{
    const std::size_t n = size_;
    const double* f = factor_.data();
    for (std::size_t j = 1; j < n; ++j)
        b[j] -= f[2 * j - 1] * b[j - 1];
    b[n - 1] /= f[2 * n - 2];
    for (std::size_t j = n - 1; j-- > 0;)
        b[j] = b[j] / f[2 * j] - f[2 * j + 1] * b[j + 1];
}

void BandFactorisation::Solve(double* b) const
{
    if (!succeeded())
        return;
    const int n = size_;
    const int kd = halfBandwidth_;
    const int one = 1;
    int info = 0;
    if (method_ == FactorisationMethod::Cholesky && kd == 1)
        SolveTridiagonal(b);
    else if (method_ == FactorisationMethod::Cholesky)
        dpbtrs_("U", &n, &kd, &one, factor_.data(), &leading_, b, &n, &info, 1);
    else
        dgbtrs_("N", &n, &kd, &kd, &one, factor_.data(), &leading_, pivots_.data(), b, &n, &info, 1);
}

} // namespace fem1d
