#include "solvers/refinedsolver.h"

#include <cfloat>
#include <cmath>

#include "support/problemerror.h"
#include "linalg/vectornorms.h"
#include "precision/productsums.h"
#include "solvers/freerigidmotion.h"
#include "solvers/systemfactorisation.h"

namespace fem1d
{

namespace
{

// Corrections that shrink by less than this a step call for the extended factorisation.
constexpr double kSlowRate = 0.1;
constexpr int kMaximumSteps = 12;

Extended FromQuad(const QuadExtended& x, const Extended&) { return ToExtended(x); }
QuadExtended FromQuad(const QuadExtended& x, const QuadExtended&) { return x; }

// Row by row in double-double arithmetic, fused by hand (DoubleDoubleSum),
// so that the residual of a nearly exact solution keeps its digits however
// much its terms cancel.
void ResidualDoubleDouble(const BandMatrix<Extended>& A, const Extended* b, const double* x, Extended* r)
{
    const int n = A.size();
    const int kd = A.halfBandwidth();
    const int stride = A.leadingDimension() - 1;
    for (int i = 0; i < n; ++i)
    {
        const int first = std::max(0, i - kd), count = std::min(n - 1, i + kd) - first + 1;
        const Extended* entries = &A.At(i, first);
        DoubleDoubleSum sum(b[i]);
        for (int k = 0; k < count; ++k)
            sum.add(entries[k * stride], -x[first + k]);
        r[i] = sum.value();
    }
}

// The same in quad-double, for a system held in double-double or quad-double.
template <class S> void ResidualQuadDouble(const BandMatrix<S>& A, const S* b, const double* x, S* r)
{
    const int n = A.size();
    const int kd = A.halfBandwidth();
    for (int i = 0; i < n; ++i)
    {
        QuadSum sum(b[i]);
        for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
            sum.add(A.At(i, j), -x[j]);
        r[i] = FromQuad(sum.value(), b[i]);
    }
}

// A system held in double-double has its residuals summed in double-double,
// or in quad-double once it needs the extended factorisation; one held in
// quad-double, always in quad-double.
void ResidualOf(const BandMatrix<Extended>& A, const Extended* b, const double* x, Extended* r, bool conditioned)
{
    if (conditioned)
        ResidualQuadDouble(A, b, x, r);
    else
        ResidualDoubleDouble(A, b, x, r);
}

void ResidualOf(const BandMatrix<QuadExtended>& A, const QuadExtended* b, const double* x, QuadExtended* r, bool)
{
    ResidualQuadDouble(A, b, x, r);
}

// A system held as a band matrix in S; its rows are the unknowns listed
// (null: all of them).
template <class S> class HeldSystem : public ExtendedSystem<S>
{
public:
    HeldSystem(const BandMatrix<S>& A, const std::vector<int>* unknowns, bool knownHeld)
        : A_(A), unknowns_(unknowns), knownHeld_(knownHeld)
    {
    }

    int size() const override { return A_.size(); }
    BandMatrix<double> takeDoubleMatrix() override { return RoundedTo<double>(A_); }
    BandMatrix<Extended> extendedMatrix() override { return RoundedTo<Extended>(A_); }
    void residual(const S* b, const double* x, S* r, bool quad) override { ResidualOf(A_, b, x, r, quad); }
    std::string freeRigidMotion(const Discretisation& discretisation) override
    {
        return FreeRigidMotion(A_, discretisation, unknowns_);
    }
    bool freeMotionIsCheap() const override { return !knownHeld_; }

private:
    const BandMatrix<S>& A_;
    const std::vector<int>* unknowns_;
    bool knownHeld_;
};

// Pivots no smaller than this (U_jj^2 / A_jj) rule out a free rigid motion,
// whose matrix is singular: its last pivot is rounding, some n units in the
// last place at most.
constexpr double kHeldPivotRatio = 1e-6;
constexpr double kHeldPivotRatioExtended = 1e-20;

// The error left after the last correction d: about rate |d| / (1 - rate)
// where the corrections converged, at least the unit roundoff.
template <class Outcome> double ErrorLeft(const Outcome& outcome, double rate)
{
    const double last = outcome.corrections.empty() ? 1.0 : outcome.corrections.back();
    const double left = rate < 1.0 ? last * rate / (1.0 - rate) : last;
    return outcome.converged ? std::max(DBL_EPSILON, left) : std::max(DBL_EPSILON, last);
}

} // namespace

template <class S>
RefinedSolver<S>::RefinedSolver(const BandMatrix<S>& A, FactorisationMethod method,
                                const Discretisation& discretisation, const std::vector<int>* unknowns,
                                bool knownHeld)
    : held_(std::make_unique<HeldSystem<S>>(A, unknowns, knownHeld)), A_(*held_), discretisation_(discretisation),
      unknowns_(unknowns), method_(method)
{
    Factorise();
}

template <class S>
RefinedSolver<S>::RefinedSolver(ExtendedSystem<S>& system, FactorisationMethod method,
                                const Discretisation& discretisation)
    : A_(system), discretisation_(discretisation), unknowns_(nullptr), method_(method)
{
    Factorise();
}

template <class S> void RefinedSolver<S>::RequireHeld()
{
    const std::string freeValue = A_.freeRigidMotion(discretisation_);
    if (!freeValue.empty())
        throw ProblemError(NotHeldMessage(freeValue, false));
}

// A system whose free-motion check costs more than its factorisation is
// checked only where the factorisations' pivots leave a doubt: pivots of a
// free motion's singular matrix are rounding.
template <class S> void RefinedSolver<S>::Factorise()
{
    const bool checkFirst = A_.freeMotionIsCheap();
    if (checkFirst)
        RequireHeld();
    doubleValue_ = std::make_unique<BandFactorisation>(A_.takeDoubleMatrix(), method_);
    method_ = doubleValue_->method();
    // A double factorisation refines where its corrections shrink: by about
    // its condition times the unit roundoff a step. Beyond a tenth, the
    // steps would be wasted; the extended factorisation is used at once.
    if (doubleValue_->succeeded() && doubleValue_->smallestPivotRatio() > 16 * DBL_EPSILON &&
        DBL_EPSILON * doubleValue_->conditionEstimate() < kSlowRate)
    {
        if (!checkFirst && !(doubleValue_->smallestPivotRatio() > kHeldPivotRatio))
            RequireHeld();
        return;
    }
    // Singular or ill-conditioned to double precision, or a breakdown at
    // rounding level: the extended factorisation decides. A pivot clearly
    // negative in double marks an indefinite matrix, or a positive definite
    // one conditioned beyond double, whose rounding alone turns pivots
    // negative (a free-free beam of 3e4 elements shifted below its rigid
    // modes): only the extended Cholesky factorisation may take it, and a
    // refusal names the unknown where double broke down.
    const bool negativePivot = !doubleValue_->succeeded() && method_ == FactorisationMethod::Cholesky &&
                               doubleValue_->failedPivotRatio() < -16 * DBL_EPSILON;
    const int refusedAt = doubleValue_->failedUnknown();
    doubleValue_.reset();
    const bool factorised = FactoriseExtended(!negativePivot);
    if (!checkFirst &&
        !(factorised && extendedCholesky_ && extendedCholesky_->smallestPivotRatio() > kHeldPivotRatioExtended))
        RequireHeld();
    if (!factorised)
        throw ProblemError(negativePivot ? BreakdownMessage(FactorisationMethod::Cholesky,
                                                            discretisation_.describe(unknown(refusedAt)))
                                         : BreakdownMessage(FactorisationMethod::LU,
                                                            discretisation_.describe(unknown(extendedLU_->failedUnknown()))));
}

template <class S> bool RefinedSolver<S>::FactoriseExtended(bool luAllowed)
{
    const BandMatrix<Extended> rounded = A_.extendedMatrix();
    if (method_ == FactorisationMethod::Cholesky)
    {
        extendedCholesky_ = std::make_unique<BandCholesky<Extended>>(rounded);
        if (extendedCholesky_->succeeded())
            return true;
        extendedCholesky_.reset();
        if (!luAllowed)
            return false;
    }
    extendedLU_ = std::make_unique<BandLU<Extended>>(rounded);
    return extendedLU_->succeeded();
}

template <class S> void RefinedSolver<S>::Residual(const S* b, const double* x, S* r) const
{
    A_.residual(b, x, r, usesExtendedFactorisation());
}

// The correction d = A^-1 r by the factorisation in use.
template <class S> void RefinedSolver<S>::correction(const LargeVector<S>& r, double* d)
{
    const std::size_t n = r.size();
    if (usesExtendedFactorisation())
    {
        LargeVector<Extended>& e = extendedRight_;
        e.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            e[i] = ToExtended(r[i]);
        if (extendedCholesky_)
            extendedCholesky_->Solve(e.data());
        else
            extendedLU_->Solve(e.data());
        for (std::size_t i = 0; i < n; ++i)
            d[i] = to_double(e[i]);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        d[i] = ToDouble(r[i]);
    doubleValue_->Solve(d);
}

// The corrections of one factorisation shrink by a rate measured from two of
// them: the first correction after a change of factorisation has no rate,
// and converges only by its own size.
template <class S> typename RefinedSolver<S>::Outcome RefinedSolver<S>::Solve(const S* b, double* x)
{
    const int n = A_.size();
    Outcome outcome{{}, 1.0, false};
    LargeVector<S>& r = residual_;
    r.assign(b, b + n);
    LargeVector<double>& d = step_;
    d.resize(static_cast<std::size_t>(n));
    std::fill(x, x + n, 0.0);
    double previous = HUGE_VAL, rate = 1.0;
    for (int step = 0; step < kMaximumSteps; ++step)
    {
        correction(r, d.data());
        for (int i = 0; i < n; ++i)
            x[i] += d[i];
        const double change = MaximumMagnitude(d.data(), d.size());
        const double size = MaximumMagnitude(x, static_cast<std::size_t>(n));
        if (!std::isfinite(change) || !std::isfinite(size))
            break;
        outcome.corrections.push_back(size > 0.0 ? change / size : 0.0);
        // This correction, or the next one, is below x's rounding: x is as good as it gets.
        outcome.converged = change <= DBL_EPSILON * size;
        if (outcome.converged)
            break;
        const bool measured = previous < HUGE_VAL;
        if (measured)
            rate = change / previous;
        outcome.converged = measured && rate <= kSlowRate && rate * change <= DBL_EPSILON * size;
        if (outcome.converged)
            break;
        previous = change;
        if (measured && rate > kSlowRate)
        {
            if (usesExtendedFactorisation())
                break; // even the extended factorisation gains no more
            if (!FactoriseExtended())
                throw ProblemError(BreakdownMessage(FactorisationMethod::LU,
                                                    discretisation_.describe(unknown(extendedLU_->failedUnknown()))));
            previous = HUGE_VAL;
        }
        Residual(b, x, r.data());
    }
    outcome.errorEstimate = ErrorLeft(outcome, rate);
    return outcome;
}

template <class S> void RefinedSolver<S>::SolveOnce(const S* b, double* x)
{
    residual_.assign(b, b + A_.size());
    correction(residual_, x);
}

template <class S> LargeVector<double> RefinedSolver<S>::Tail(const S* b, const double* x)
{
    const std::size_t n = static_cast<std::size_t>(A_.size());
    residual_.resize(n);
    Residual(b, x, residual_.data());
    LargeVector<double> t = std::move(step_); // the corrections' room, not fresh pages
    t.resize(n);
    correction(residual_, t.data());
    return t;
}

template <class S> double RefinedSolver<S>::inverseNormEstimate()
{
    const int n = A_.size();
    const LargeVector<S> ones(static_cast<std::size_t>(n), S(1.0));
    LargeVector<double> z(static_cast<std::size_t>(n));
    Solve(ones.data(), z.data());
    return MaximumMagnitude(z.data(), z.size());
}

template class RefinedSolver<Extended>;
template class RefinedSolver<QuadExtended>;

} // namespace fem1d
