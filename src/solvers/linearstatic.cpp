#include "solvers/linearstatic.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "assembly/applyconditions.h"
#include "assembly/assembler.h"
#include "linalg/vectornorms.h"
#include "solvers/bucklingcheck.h"
#include "solvers/elementsystem.h"
#include "solvers/refinedsolver.h"
#include "solvers/solvesupport.h"
#include "solvers/systemfactorisation.h"

namespace fem1d
{

namespace
{

// The assembled system K U = F in S, conditions applied, with the rows of
// the prescribed unknowns kept for the reactions.
template <class S> struct System
{
    BandMatrix<S> K;
    LargeVector<S> F;
    std::unique_ptr<PrescribedRows<S>> rows;
    double unprojectedNorm;           // see Assembler::unprojectedNorm
    LargeVector<double> elementLoads; // the terms' load, for the residuals of a double solve
};

template <class S> System<S> AssembleSystem(const Model& model)
{
    const Discretisation& discretisation = model.discretisation();
    const Conditions& conditions = model.conditions();
    const int n = discretisation.unknownCount();
    System<S> system{BandMatrix<S>(n, discretisation.halfBandwidth()), Zeros<S>(n), nullptr, 0.0, {}};
    {
        Assembler assembler(discretisation, model.form());
        assembler.addStiffnessAndLoad(nullptr, system.K, system.F.data());
        assembler.requirePositiveCoefficients();
        system.unprojectedNorm = assembler.unprojectedNorm();
    }
    if constexpr (std::is_same<S, double>::value)
        system.elementLoads = system.F;
    AddConditionStiffness(conditions, system.K);
    AddConditionLoads(conditions, system.F.data());
    system.rows = std::make_unique<PrescribedRows<S>>(conditions, system.K, system.F.data());
    return system;
}

// Refines a double solution with residuals summed element by element in
// difference form (Assembler::addLinearResidual), which are accurate where the
// assembled matrix's products would cancel: the solution then carries the
// rounding of the elements, not the condition number of the system. Returns
// the relative size of each correction.
struct Refinement
{
    std::vector<double> corrections; // relative sizes
    double next;                     // the size the next correction would have
    double sparingDefect;            // Assembler::sparingDefect
};

Refinement RefineByElements(const Model& model, const BandFactorisation& factorisation,
                            const LargeVector<double>& elementLoads, LargeVector<double>& U)
{
    const Conditions& conditions = model.conditions();
    Assembler assembler(model.discretisation(), model.form());
    LargeVector<double> r(U.size());
    std::vector<double> corrections;
    double previous = HUGE_VAL, next = 1.0;
    for (int step = 0; step < 10; ++step)
    {
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = -elementLoads[i];
        assembler.addLinearResidual(U.data(), r.data());
        AddConditionResidual(conditions, U.data(), r.data());
        for (const Conditions::Prescribed& condition : conditions.prescribed())
            r[condition.unknown] = 0.0;
        factorisation.Solve(r.data());
        const double change = MaximumMagnitude(r.data(), r.size()), size = MaximumMagnitude(U.data(), U.size());
        if (!(change < 0.5 * previous)) // no longer shrinking: rounding is reached
            break;
        for (std::size_t i = 0; i < U.size(); ++i)
            U[i] -= r[i];
        corrections.push_back(size > 0.0 ? change / size : 0.0);
        // Corrections shrink by a rate about the same each step: where the
        // next one would fall below the rounding of U, its step is saved.
        next = previous < HUGE_VAL ? corrections.back() * change / previous : corrections.back();
        if (change <= DBL_EPSILON * size || next <= DBL_EPSILON)
            break;
        previous = change;
    }
    return {corrections, next, assembler.sparingDefect()};
}

// A beam's element matrices rounded to double move its solution by far more
// than their rounding: entries of order EI / h^3 carry the constant
// curvature mode, whose stiffness is EI / h, so their rounding weighs
// (L / h)^2 times more there, beyond what refinement with those matrices
// can see. The correction that a residual with the elements' matrices in
// double-double calls for, solved with the double factorisation, measures
// it (relative to U); U itself is left as the double path makes it.
double RoundingOfBeamElements(const Model& model, const BandFactorisation& factorisation, const LargeVector<double>& U)
{
    ElementSystem<Extended> system(model);
    LargeVector<Extended> r(U.size());
    system.residual(system.rightHandSide().data(), U.data(), r.data(), false);
    LargeVector<double> correction(U.size());
    for (std::size_t i = 0; i < U.size(); ++i)
        correction[i] = to_double(r[i]);
    factorisation.Solve(correction.data());
    const double size = MaximumMagnitude(U.data(), U.size());
    return size > 0.0 ? MaximumMagnitude(correction.data(), correction.size()) / size : 0.0;
}

StaticSolution SolveLinearDouble(const Model& model, const SolverSettings& settings)
{
    const Discretisation& discretisation = model.discretisation();
    System<double> system = AssembleSystem<double>(model);
    LargeVector<double> U = std::move(system.F); // the load, then the solution

    const BandFactorisation factorisation = FactoriseSystem(std::move(system.K), settings.method, discretisation);
    const double loadSize = MaximumMagnitude(U.data(), U.size());
    factorisation.Solve(U.data());
    CheckFinite(discretisation, U.data());
    const Refinement refinement = RefineByElements(model, factorisation, system.elementLoads, U);
    const std::vector<double>& corrections = refinement.corrections;
    CheckFinite(discretisation, U.data());

    Accuracy accuracy;
    // Corrections that shrank to rounding vouch for the solution of the
    // elements as rounded, whose rounding of the rigid motions they spare
    // adds up alike over a mesh of alike elements; otherwise the condition
    // of the system bounds the error.
    const bool refined = !corrections.empty() && refinement.next <= 1e3 * DBL_EPSILON;
    // (and the rounding of the residuals, a random walk over the unknowns).
    const double elements = model.discretisation().mesh().elementCount();
    const double walk = DBL_EPSILON * std::sqrt(static_cast<double>(U.size()));
    const auto condition = [&]
    {
        return std::max(ConditionLowerBound(factorisation, MaximumMagnitude(U.data(), U.size()), loadSize),
                        factorisation.conditionEstimate());
    };
    accuracy.errorEstimate =
        std::min(1.0, refined ? std::max({walk, 4 * refinement.next, elements * refinement.sparingDefect})
                              : DBL_EPSILON * condition());
    if (refined && discretisation.interpolation().isHermite())
        accuracy.errorEstimate =
            std::min(1.0, std::max(accuracy.errorEstimate, 2 * RoundingOfBeamElements(model, factorisation, U)));
    accuracy.corrections = corrections;
    accuracy.warning = AccuracyWarning(accuracy, settings.accuracy);
    std::vector<Reaction> reactions = MakeReactions(model, system.rows->Reactions(U.data()));
    return StaticSolution(FieldSolution(discretisation, std::move(U)), std::move(reactions), factorisation.method(),
                          std::move(accuracy), {}, Convergence::Linear);
}

// What the rounding of the element matrices that were not made to spare
// rigid motions can do to the solution: a relative change of U about
// ||K^-1|| ||dK||, dK some units in the last place of their entries (two
// elements meet at a node).
template <class S>
double RoundingOfElements(const ElementSystem<S>& system, RefinedSolver<S>& solver,
                          const Discretisation& discretisation)
{
    if (system.unprojectedNorm() == 0.0)
        return 0.0;
    const double units = 2.0 * discretisation.interpolation().nodeCount();
    return std::min(1.0, units * DBL_EPSILON * 2.0 * system.unprojectedNorm() * solver.inverseNormEstimate());
}

// The system in S: Extended, or QuadExtended where double-double's rounding
// would show (see NeedsQuadExtended), held element by element.
template <class S> StaticSolution SolveLinearExtended(const Model& model, const SolverSettings& settings)
{
    const Discretisation& discretisation = model.discretisation();
    ElementSystem<S> system(model);

    RefinedSolver<S> solver(system, settings.method, discretisation);
    LargeVector<double> U = Zeros<double>(discretisation.unknownCount());
    const typename RefinedSolver<S>::Outcome outcome = solver.Solve(system.rightHandSide().data(), U.data());
    CheckFinite(discretisation, U.data());

    Accuracy accuracy;
    accuracy.arithmetic = Arithmetic::Extended;
    const double rounding = RoundingOfElements(system, solver, discretisation);
    accuracy.errorEstimate = std::max(outcome.errorEstimate, rounding);
    accuracy.fromElementRounding = rounding > outcome.errorEstimate;
    accuracy.corrections = outcome.corrections;
    accuracy.extendedFactorisation = solver.usesExtendedFactorisation();
    accuracy.warning = AccuracyWarning(accuracy, settings.accuracy);
    const LargeVector<double> tail = solver.Tail(system.rightHandSide().data(), U.data());
    std::vector<Reaction> reactions = MakeReactions(model, system.reactions(U.data(), tail.data()));
    return StaticSolution(FieldSolution(discretisation, std::move(U)), std::move(reactions), solver.method(),
                          std::move(accuracy), {}, Convergence::Linear);
}

// A fourth-order problem's condition grows as (L / h)^4: beyond some 1e17
// (shortest elements below L / 20000) a system rounded at 1e-32 would show
// that rounding at 1e-15 and more, so it is held in quad-double.
// Second-order problems stay in double-double up to their 1e16.
bool NeedsQuadExtended(const Discretisation& discretisation)
{
    const Mesh& mesh = discretisation.mesh();
    return discretisation.interpolation().isHermite() && mesh.end() - mesh.start() > 20000.0 * mesh.smallestElement();
}

} // namespace

StaticSolution SolveLinearStatic(const Model& model, const SolverSettings& settings)
{
    RequireStiffness(model);
    RequireLinear(model);
    RequireNoTimeFunctions(model);
    RequireBelowBuckling(model, settings);
    if (settings.arithmetic == Arithmetic::Double)
        return SolveLinearDouble(model, settings);
    return NeedsQuadExtended(model.discretisation()) ? SolveLinearExtended<QuadExtended>(model, settings)
                                                     : SolveLinearExtended<Extended>(model, settings);
}

} // namespace fem1d
