/*
 * Solves static finite-element problems and measures the energy norm of a solution. Linear
 * problems use one banded factorisation in double, or a refined solve in double-double or
 * quad-double; nonlinear problems use Newton's method with step halving. Each path assembles
 * through Assembler, adds the conditions' stiffness and loads, takes out the prescribed unknowns,
 * and solves. It then checks that the solution is finite and returns it with its reactions and an
 * Accuracy estimate in a StaticSolution. Newton relinearises through Linearise at every trial
 * point and keeps a trial only when it lowers the residual norm.
 */
#include "solvers/staticsolver.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "support/numbertext.h"
#include "support/problemerror.h"
#include "linalg/vectornorms.h"
#include "solvers/refinedsolver.h"
#include "solvers/systemfactorisation.h"

namespace fem1d
{

namespace
{

// The check is on the presence of the K integrand only; its values are not inspected.
void RequireStiffness(const Model& model)
{
    if (model.integrands().K == nullptr)
        throw ProblemError("the problem has no stiffness integrand (K): a static solve needs one");
}

template <class T> LargeVector<T> Zeros(int n) { return LargeVector<T>(static_cast<std::size_t>(n), T(0.0)); }

void CheckFinite(const Discretisation& discretisation, const double* U)
{
    for (int d = 0; d < discretisation.unknownCount(); ++d)
        if (!std::isfinite(U[d]))
            throw ProblemError("the solution is not finite at " + discretisation.describe(d) +
                               ": a coefficient or a load there is not finite, or the system overflows");
}

// values is indexed by the condition's position, so it must hold one entry per prescribed
// condition, in the conditions' order.
template <class T> std::vector<Reaction> MakeReactions(const Model& model, const std::vector<T>& values)
{
    const Discretisation& discretisation = model.discretisation();
    std::vector<Reaction> reactions;
    const auto& prescribed = model.conditions().prescribed();
    for (std::size_t c = 0; c < prescribed.size(); ++c)
    {
        const int d = prescribed[c].unknown;
        reactions.push_back({d, discretisation.kind(d), discretisation.position(d), ToDouble(values[c])});
    }
    return reactions;
}

// Each entry is converted to double before squaring, so an extended entry loses its low part; only
// the sum is kept in long double.
template <class T> double Norm(const LargeVector<T>& vector)
{
    long double sum = 0.0L;
    for (const T& v : vector)
        sum += static_cast<long double>(ToDouble(v)) * ToDouble(v);
    return static_cast<double>(std::sqrt(sum));
}

// A lower bound of the condition number of a factorised matrix that costs
// no solve: the Cholesky pivots', and ||A|| ||x|| / ||b|| of a solve made.
double ConditionLowerBound(const BandFactorisation& factorisation, double solutionSize, double loadSize)
{
    const double fromSolve = loadSize > 0.0 ? factorisation.normInfinity() * solutionSize / loadSize : 1.0;
    return std::max({1.0, 1.0 / factorisation.smallestPivotRatio(), fromSolve});
}

// The residual K(U) U - F(U) with the conditions, in T, and the tangent
// K + dK at U; the reactions are the residual at the prescribed unknowns,
// which the tangent system then clears.
template <class T> struct Linearisation
{
    BandMatrix<double> tangent;
    LargeVector<T> residual;
    std::vector<T> reactions;
    double norm; // not finite where a trial step overflows: never lower
};

template <class T> Linearisation<T> Linearise(const Model& model, Assembler& assembler, const LargeVector<double>& U)
{
    const Discretisation& discretisation = model.discretisation();
    const Conditions& conditions = model.conditions();
    const int n = discretisation.unknownCount();
    // The residual starts at zero, the reactions empty and the norm 0; the assembler and
    // conditions then add into them.
    Linearisation<T> result{BandMatrix<double>(n, discretisation.halfBandwidth()), Zeros<T>(n), {}, 0.0};
    assembler.AddTangentAndResidual(U.data(), result.tangent, result.residual.data());
    conditions.addStiffness(result.tangent);
    conditions.addResidual(U.data(), result.residual.data());
    // The reactions are copied before ClearPrescribed, because after that the prescribed rows no
    // longer hold them.
    for (const Conditions::Prescribed& condition : conditions.prescribed())
        result.reactions.push_back(result.residual[condition.unknown]);
    ClearPrescribed(conditions, result.tangent, result.residual.data());
    result.norm = Norm(result.residual);
    return result;
}

// Assembly, factorisation and solve are all in double, with one factorisation and no refinement.
StaticSolution SolveLinearDouble(const Model& model, const SolverSettings& settings)
{
    const Discretisation& discretisation = model.discretisation();
    const Conditions& conditions = model.conditions();
    const int n = discretisation.unknownCount();

    BandMatrix<double> K(n, discretisation.halfBandwidth());
    LargeVector<double> U = Zeros<double>(n); // the load, then the solution
    Assembler assembler(discretisation, model.integrands());
    assembler.AddStiffnessAndLoad(nullptr, K, U.data());
    conditions.addStiffness(K);
    conditions.addLoads(U.data());
    // Built after the conditions are added and before K is moved into the factorisation, so it
    // sees the complete system. Its Reactions later takes the solution.
    const PrescribedRows<double> rows(conditions, K, U.data());

    // K is moved into the factorisation and cannot be used after this line.
    const BandFactorisation factorisation = FactoriseSystem(std::move(K), settings.method, discretisation);
    // The load size must be read here, because Solve overwrites U in place with the solution.
    const double loadSize = MaximumMagnitude(U.data(), U.size());
    factorisation.Solve(U.data());
    CheckFinite(discretisation, U.data());

    Accuracy trust;
    const double condition = ConditionLowerBound(factorisation, MaximumMagnitude(U.data(), U.size()), loadSize);
    // For example, a condition bound of 1e10 gives about 2.2e-6; the estimate is capped at 1.
    trust.errorEstimate = std::min(1.0, DBL_EPSILON * condition);
    trust.warning = AccuracyWarning(trust, settings.accuracy);
    std::vector<Reaction> reactions = MakeReactions(model, rows.Reactions(U.data()));
    return StaticSolution(FieldSolution(discretisation, std::move(U)), std::move(reactions), factorisation.method(),
                          std::move(trust), {}, Convergence::Linear);
}

// The system in S: Extended, or QuadExtended where double-double's rounding
// would show (see NeedsQuadExtended).
template <class S> StaticSolution SolveLinearExtended(const Model& model, const SolverSettings& settings)
{
    const Discretisation& discretisation = model.discretisation();
    const Conditions& conditions = model.conditions();
    const int n = discretisation.unknownCount();

    BandMatrix<S> K(n, discretisation.halfBandwidth());
    LargeVector<S> F = Zeros<S>(n);
    {
        // The assembler lives in its own scope, so it is destroyed before the refined solve.
        Assembler assembler(discretisation, model.integrands());
        assembler.AddStiffnessAndLoad(nullptr, K, F.data());
    }
    conditions.addStiffness(K);
    conditions.addLoads(F.data());
    const PrescribedRows<S> rows(conditions, K, F.data());

    // The refined solver works from K held in S; its outcome carries the error estimate and the
    // number of corrections made.
    RefinedSolver<S> solver(K, settings.method, discretisation);
    LargeVector<double> U = Zeros<double>(n);
    const typename RefinedSolver<S>::Outcome outcome = solver.Solve(F.data(), U.data());
    CheckFinite(discretisation, U.data());

    Accuracy trust;
    trust.arithmetic = Arithmetic::Extended;
    trust.errorEstimate = outcome.errorEstimate;
    trust.corrections = outcome.corrections;
    trust.extendedFactorisation = solver.usesExtendedFactorisation();
    trust.warning = AccuracyWarning(trust, settings.accuracy);
    std::vector<Reaction> reactions = MakeReactions(model, rows.Reactions(U.data()));
    return StaticSolution(FieldSolution(discretisation, std::move(U)), std::move(reactions), solver.method(),
                          std::move(trust), {}, Convergence::Linear);
}

// A fourth-order problem's condition grows as (L / h)^4: beyond some 1e17
// (shortest elements below L / 20000) a system rounded at 1e-32 would show
// that rounding at 1e-15 and more, so it is held in quad-double.
// Second-order problems stay in double-double up to their 1e16.
bool NeedsQuadExtended(const Discretisation& discretisation)
{
    const Mesh& mesh = discretisation.mesh();
    // Only Hermite interpolation qualifies. For example, a mesh of length 1 with a 1e-5 shortest
    // element gives 0.2 < 1, so quad-double is used; a 1e-4 element gives 2, so double-double is
    // kept.
    return discretisation.interpolation().isHermite() && mesh.end() - mesh.start() > 20000.0 * mesh.smallestElement();
}

template <class T> StaticSolution SolveNewtonIn(const Model& model, const NewtonSettings& settings)
{
    const Discretisation& discretisation = model.discretisation();
    const int n = discretisation.unknownCount();
    Assembler assembler(discretisation, model.integrands());

    // Newton starts from zero with each prescribed value written in, so every trial keeps those
    // values.
    LargeVector<double> U = Zeros<double>(n);
    for (const Conditions::Prescribed& condition : model.conditions().prescribed())
        U[condition.unknown] = condition.value;

    Linearisation<T> current = Linearise<T>(model, assembler, U);
    // Only the start is tested here. A trial that overflows later is rejected by the comparison in
    // the halving loop.
    if (!std::isfinite(current.norm))
        throw ProblemError("the residual at the start of Newton's method is not finite: a coefficient or a load "
                           "is not finite there");
    std::vector<double> history{current.norm};
    const double first = current.norm;
    // lastUpdate is read only after the first iteration; condition stays 1 if the loop ends before
    // any factorisation.
    double lastUpdate = HUGE_VAL, lastRelativeUpdate = 0.0, condition = 1.0;
    std::unique_ptr<BandFactorisation> tangent; // the last one factorised
    FactorisationMethod method = FactorisationMethod::Cholesky;
    Convergence convergence = Convergence::Converged;
    for (int iteration = 0;; ++iteration)
    {
        // The size of the current solution scales both the update test and the rounding level.
        const double size = MaximumMagnitude(U.data(), U.size());
        const bool residualMet = current.norm <= settings.tolerance * first;
        // At iteration 0 this is false, so at least one Newton step is taken unless the residual
        // is exactly zero. For example, a tolerance of 1e-10 needs an update below 1e-5 times the
        // largest |U|.
        const bool updateMet = iteration > 0 && lastUpdate <= std::sqrt(settings.tolerance) * size;
        if (current.norm == 0.0 || (residualMet && updateMet))
            break;
        // The limit is tested after convergence, so a state that converges on the last iteration
        // still returns.
        if (iteration == settings.maximumIterations)
            throw ProblemError("Newton's method did not converge in " + std::to_string(iteration) +
                               " iterations: the residual fell from " + NumberText(first) + " to " +
                               NumberText(current.norm) + ", above the tolerance " + NumberText(settings.tolerance) +
                               " times the first (raise the iteration limit or the tolerance, or check the dK "
                               "integrand)");

        // The Newton direction: tangent * step = -residual.
        LargeVector<double> step(static_cast<std::size_t>(n));
        for (int d = 0; d < n; ++d)
            step[d] = -ToDouble(current.residual[d]);
        // The right-hand side's size is taken before Solve overwrites step with the direction.
        const double rightSize = MaximumMagnitude(step.data(), step.size());
        // The previous factorisation is released here; tangent keeps the newest one for the error
        // estimate after the loop.
        tangent = std::make_unique<BandFactorisation>(
            FactoriseSystem(std::move(current.tangent), settings.solver.method, discretisation));
        const BandFactorisation& factorisation = *tangent;
        factorisation.Solve(step.data());
        method = factorisation.method();
        const double stepSize = MaximumMagnitude(step.data(), step.size());
        condition = ConditionLowerBound(factorisation, stepSize, rightSize);
        // Residuals in double are themselves round-off of the tangent's
        // condition times the unit roundoff; extended ones are not.
        const double roundingFactor = std::is_same<T, double>::value ? condition : 1.0;
        // DBL_MIN keeps the rounding level positive when U is all zero. The factor 64 matches the
        // limit the header states.
        const double rounding = 64 * DBL_EPSILON * std::max(size, DBL_MIN) * roundingFactor;

        // Full step, halved while it does not lower the residual.
        bool lowered = false;
        double fraction = 1.0;
        // Eleven trials, at fractions 1, 1/2, ... 1/1024.
        for (int halving = 0; halving <= 10; ++halving, fraction *= 0.5)
        {
            LargeVector<double> trial = U;
            for (int d = 0; d < n; ++d)
                trial[d] += fraction * step[d];
            Linearisation<T> atTrial = Linearise<T>(model, assembler, trial);
            // A NaN or infinite trial norm compares false here, so it is never accepted.
            if (atTrial.norm < current.norm)
            {
                U = std::move(trial);
                current = std::move(atTrial);
                // lastUpdate is the max-norm of the change actually applied; lastRelativeUpdate
                // divides it by the new largest |U|.
                lastUpdate = fraction * stepSize;
                lastRelativeUpdate = lastUpdate / std::max(MaximumMagnitude(U.data(), U.size()), DBL_MIN);
                lowered = true;
                break;
            }
            // When the step is already at rounding, only the full step is tried.
            if (stepSize <= rounding)
                break; // at rounding a smaller step cannot do better
        }
        if (!lowered)
        {
            if (stepSize <= rounding)
            {
                // residualMet was computed for this same state at the top of the loop, so a
                // residual already below tolerance counts as full convergence.
                convergence = residualMet ? Convergence::Converged : Convergence::ConvergedToRounding;
                lastRelativeUpdate = stepSize / std::max(size, DBL_MIN);
                // The tangent was used up by the factorisation; rebuild the current state.
                current = Linearise<T>(model, assembler, U);
                break;
            }
            throw ProblemError("Newton's method stalled at iteration " + std::to_string(iteration + 1) +
                               ": no step along the Newton direction lowers the residual " + NumberText(current.norm) +
                               " (the first was " + NumberText(first) +
                               "); check the dK integrand, or start nearer a solution");
        }
        history.push_back(current.norm);
    }
    // U has changed only through accepted trials, whose norms were finite, but the unknowns
    // themselves are still checked.
    CheckFinite(discretisation, U.data());

    // The error left is about the Newton step from the final solution, made
    // with the last tangent factorised (the last update where the loop
    // stopped at rounding); in double, at least the round-off of the
    // tangent's condition.
    double left = lastRelativeUpdate;
    // Only when Newton converged and at least one factorisation was made; otherwise left keeps the
    // last relative update, or 0 if no step was taken.
    if (tangent && convergence == Convergence::Converged)
    {
        LargeVector<double> next(static_cast<std::size_t>(n));
        for (int d = 0; d < n; ++d)
            next[d] = -ToDouble(current.residual[d]);
        tangent->Solve(next.data());
        // The size of the next Newton step relative to the largest unknown.
        left = MaximumMagnitude(next.data(), next.size()) / std::max(MaximumMagnitude(U.data(), U.size()), DBL_MIN);
    }
    Accuracy trust;
    trust.arithmetic = std::is_same<T, double>::value ? Arithmetic::Double : Arithmetic::Extended;
    // In double the floor includes the tangent's condition; in extended arithmetic it is the unit
    // roundoff alone.
    const double floor = DBL_EPSILON * (std::is_same<T, double>::value ? condition : 1.0);
    trust.errorEstimate = std::min(1.0, std::max(floor, left));
    trust.warning = AccuracyWarning(trust, settings.solver.accuracy);
    // These reactions come from the final linearisation, read before its prescribed rows were
    // cleared.
    std::vector<Reaction> reactions = MakeReactions(model, current.reactions);
    return StaticSolution(FieldSolution(discretisation, std::move(U)), std::move(reactions), method, std::move(trust),
                          std::move(history), convergence);
}

} // namespace

StaticSolution SolveLinearStatic(const Model& model, const SolverSettings& settings)
{
    RequireStiffness(model);
    // Any arithmetic other than Double takes the extended path.
    if (settings.arithmetic == Arithmetic::Double)
        return SolveLinearDouble(model, settings);
    // Which of the two extended types is used depends only on the mesh and the interpolation,
    // never on the matrix values.
    return NeedsQuadExtended(model.discretisation()) ? SolveLinearExtended<QuadExtended>(model, settings)
                                                     : SolveLinearExtended<Extended>(model, settings);
}

StaticSolution SolveNewton(const Model& model, const NewtonSettings& settings)
{
    RequireStiffness(model);
    // Newton in extended arithmetic always uses Extended, never QuadExtended.
    return settings.solver.arithmetic == Arithmetic::Double ? SolveNewtonIn<double>(model, settings)
                                                            : SolveNewtonIn<Extended>(model, settings);
}

double EnergyNorm(const Model& model, const FieldSolution& solution)
{
    const double* U = solution.unknowns().data();
    Assembler assembler(model.discretisation(), model.integrands());
    // The stiffness part comes from the assembler in long double; each spring and Robin term then
    // adds k u^2 at its unknown.
    long double energy = assembler.StiffnessEnergy(U);
    for (const Conditions::Spring& spring : model.conditions().springs())
        energy += static_cast<long double>(spring.stiffness) * U[spring.unknown] * U[spring.unknown];
    for (const Conditions::Robin& robin : model.conditions().robin())
        energy += static_cast<long double>(robin.coefficient) * U[robin.unknown] * U[robin.unknown];
    // A negative energy, from a stiffness that is not positive, is clamped to 0 before the square
    // root.
    return static_cast<double>(std::sqrt(std::max(energy, 0.0L)));
}

} // namespace fem1d
