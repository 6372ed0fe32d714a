/*
 * Forms K - sigma M for shift-invert Lanczos and chooses how it is solved. In double it is
 * factorised once by Cholesky and refused where its condition would cost the solves their digits.
 * In extended precision the shifted matrix is kept in shifted_, which is declared before refined_
 * because the refined solver only references it. solve makes one unrefined solve once the refined
 * solver has switched to its extended factorisation, and full refinement otherwise. accuracy_
 * keeps the largest error estimate of the solves made so far.
 */
#include "solvers/shiftedsolves.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// The largest relative error of the solves that still leaves the lowest
// pairs two digits: beyond it, Lanczos restarts without end or converges to
// frequencies that are wrong by whole percents (a cantilever of 1e4
// Hermite elements, condition 5e17: omega_1 20 % low).
constexpr double kMostLoss = 1e-2;

// One significant digit in exponent form, e.g. 5e17 gives "5e+17".
std::string Rough(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0e", x);
    return text;
}

// Each product is formed in T, so an Extended K is shifted without rounding sigma M to double; a
// zero sigma returns K's copy unchanged.
template <class T> BandMatrix<T> Shifted(const BandMatrix<T>& K, const BandMatrix<double>& M, double sigma)
{
    BandMatrix<T> shifted = K;
    const int n = K.size(), kd = K.halfBandwidth();
    if (sigma != 0.0)
        for (int j = 0; j < n; ++j)
            for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
                shifted.At(i, j) -= T(sigma) * T(M.At(i, j));
    return shifted;
}

} // namespace

ShiftedSolves::ShiftedSolves(const BandMatrix<double>& K, const BandMatrix<double>& M, double sigma,
                             const Discretisation& discretisation, const std::vector<int>& unknowns, bool)
{
    double_ = std::make_unique<BandFactorisation>(Shifted(K, M, sigma), FactorisationMethod::Cholesky);
    if (!double_->succeeded())
        throw ProblemError("the stiffness matrix is not positive semi-definite at " +
                           discretisation.describe(unknowns[double_->failedUnknown()]) +
                           ": a stiffness coefficient is negative there");
    // Solves that lose all their digits make Lanczos restart without end:
    // refuse at once, with the reason.
    const double condition = double_->smallestPivotRatio() > 16 * DBL_EPSILON ? double_->conditionEstimate() : HUGE_VAL;
    // The negated test also refuses a NaN estimate. A condition of 5e17 gives about 111, refused;
    // 1e13 gives about 2e-3, accepted.
    if (!(DBL_EPSILON * condition < kMostLoss))
        throw ProblemError("the stiffness matrix is singular to double precision (condition number about " +
                           Rough(condition) +
                           "): the mesh is too fine for Arithmetic::Double (extended arithmetic solves it)");
    // Capped at 1, a total loss of digits.
    accuracy_.errorEstimate = std::min(1.0, DBL_EPSILON * condition);
}

ShiftedSolves::ShiftedSolves(const BandMatrix<Extended>& K, const BandMatrix<double>& M, double sigma,
                             const Discretisation& discretisation, const std::vector<int>& unknowns, bool knownHeld)
    : shifted_(Shifted(K, M, sigma)),
      refined_(std::make_unique<RefinedSolver<Extended>>(shifted_, FactorisationMethod::Cholesky, discretisation,
                                                         &unknowns, knownHeld)),
      right_(static_cast<std::size_t>(K.size()))
{
    accuracy_.arithmetic = Arithmetic::Extended;
    // Starts at the unit roundoff; each call to solveAccurately raises it to the refinement's
    // estimate.
    accuracy_.errorEstimate = DBL_EPSILON;
}

void ShiftedSolves::solve(double* y)
{
    // Only a refined solver that has switched to its extended factorisation is approximate; the
    // double path always solves accurately.
    if (!approximate())
        return solveAccurately(y);
    for (std::size_t i = 0; i < right_.size(); ++i)
        right_[i] = Extended(y[i]);
    refined_->SolveOnce(right_.data(), y);
}

void ShiftedSolves::solveAccurately(double* y)
{
    if (double_)
        return double_->Solve(y);
    for (std::size_t i = 0; i < right_.size(); ++i)
        right_[i] = Extended(y[i]);
    const RefinedSolver<Extended>::Outcome outcome = refined_->Solve(right_.data(), y);
    // The maximum keeps the worst solve across every Lanczos step.
    accuracy_.errorEstimate = std::max(accuracy_.errorEstimate, outcome.errorEstimate);
    accuracy_.extendedFactorisation = refined_->usesExtendedFactorisation();
}

} // namespace fem1d
