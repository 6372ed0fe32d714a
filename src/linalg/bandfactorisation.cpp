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
    const int n = size_;
    const int kd = halfBandwidth_;
    int info = 0;
    if (method_ == FactorisationMethod::Cholesky)
    {
        // The upper triangle is already in LAPACK's layout: factorise in place.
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
            {
                const double diagonal = std::fabs(pivot + above);
                failedPivotRatio_ = diagonal > 0.0 ? pivot / diagonal : (pivot < 0.0 ? -1.0 : 0.0);
            }
            else if (info == 0)
            {
                const double square = pivot * pivot;
                smallestPivotRatio_ = std::min(smallestPivotRatio_, square / (square + above));
            }
        }
    }
    else
    {
        // LU needs kd more rows above the band for the fill-in of pivoting.
        leading_ = 3 * kd + 1;
        factor_.assign(static_cast<std::size_t>(n) * leading_, 0.0);
        for (int j = 0; j < n; ++j)
            for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
                factor_[static_cast<std::size_t>(j) * leading_ + 2 * kd + i - j] = matrix.At(i, j);
        pivots_.assign(n, 0);
        dgbtrf_(&n, &n, &kd, &kd, factor_.data(), &leading_, pivots_.data(), &info);
    }
    if (info > 0)
        failedUnknown_ = info - 1;
}

void BandFactorisation::Solve(double* b) const
{
    if (!succeeded())
        return;
    const int n = size_;
    const int kd = halfBandwidth_;
    const int one = 1;
    int info = 0;
    if (method_ == FactorisationMethod::Cholesky)
        dpbtrs_("U", &n, &kd, &one, factor_.data(), &leading_, b, &n, &info, 1);
    else
        dgbtrs_("N", &n, &kd, &kd, &one, factor_.data(), &leading_, pivots_.data(), b, &n, &info, 1);
}

} // namespace fem1d
