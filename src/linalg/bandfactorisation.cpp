#include "linalg/bandfactorisation.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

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
        const int first = std::max(0, i - kd), last = std::min(n - 1, i + kd);
        const double* entry = &matrix.At(i, first);
        double row = 0.0;
        for (int j = first; j <= last; ++j, entry += stride)
            row += std::fabs(*entry);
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

// One pass down the columns, which lie contiguous in the storage: the
// column sums, and each entry above the diagonal against its mirror.
Survey SurveyOf(const BandMatrix<double>& matrix)
{
    const int n = matrix.size();
    const int kd = matrix.halfBandwidth();
    const double tolerance = 64 * DBL_EPSILON;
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
                const double b = matrix.At(j, i);
                const double scale =
                    std::max(std::max(std::fabs(a), std::fabs(b)), std::max(diagonal, std::fabs(matrix.At(i, i))));
                survey.symmetric &= std::fabs(a - b) <= tolerance * scale;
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

// The upper triangle is already in LAPACK's layout: factorised in place.
int BandFactorisation::FactoriseCholesky(BandMatrix<double>& matrix)
{
    const int n = size_, kd = halfBandwidth_;
    int info = 0;
    leading_ = matrix.leadingDimension();
    factor_ = matrix.takeEntries();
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

// A tridiagonal matrix by LAPACK's LDL^T (dpttrf), some ten times faster
// than the band Cholesky's column updates through BLAS calls. D_j is U_jj^2
// of the Cholesky factor, and A_jj = D_j + L_(j-1)^2 D_(j-1).
int BandFactorisation::FactoriseTridiagonal(BandMatrix<double>& matrix)
{
    const int n = size_;
    int info = 0;
    factor_.assign(2 * static_cast<std::size_t>(n), 0.0); // D, then E
    double* d = factor_.data();
    double* e = d + n;
    for (int j = 0; j < n; ++j)
    {
        d[j] = matrix.At(j, j);
        if (j + 1 < n)
            e[j] = matrix.At(j, j + 1);
    }
    matrix = BandMatrix<double>();
    dpttrf_(&n, d, e, &info);
    const int columns = info > 0 ? info : n;
    for (int j = 0; j < columns; ++j)
    {
        const double above = j > 0 ? e[j - 1] * e[j - 1] * d[j - 1] : 0.0;
        // A refused pivot is the updated diagonal entry, as in the band Cholesky.
        if (info > 0 && j == info - 1)
            noteRefusedPivot(d[j], d[j] + above);
        else
            notePivot(d[j], d[j] + above);
    }
    return info;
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

void BandFactorisation::SolveTransposed(double* b) const
{
    const int n = size_, kd = halfBandwidth_, one = 1;
    int info = 0;
    dgbtrs_("T", &n, &kd, &kd, &one, factor_.data(), &leading_, pivots_.data(), b, &n, &info, 1);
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
        dpttrs_(&n, &one, factor_.data(), factor_.data() + n, b, &n, &info);
    else if (method_ == FactorisationMethod::Cholesky)
        dpbtrs_("U", &n, &kd, &one, factor_.data(), &leading_, b, &n, &info, 1);
    else
        dgbtrs_("N", &n, &kd, &kd, &one, factor_.data(), &leading_, pivots_.data(), b, &n, &info, 1);
}

} // namespace fem1d
