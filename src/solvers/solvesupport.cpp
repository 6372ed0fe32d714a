/*
 * Checks a model before a static solve and its solution after, and bounds the condition number of
 * a factorised system. Each Require function throws a ProblemError that names the solver or the
 * model form to use instead. CheckFinite scans the unknowns in order and stops at the first entry
 * that is not finite.
 */
#include "solvers/solvesupport.h"

#include <algorithm>

#include "support/problemerror.h"

namespace fem1d
{

void RequireStiffness(const Model& model)
{
    if (!model.form().has(Role::Stiffness))
        throw ProblemError("the weak form has no stiffness term: a solve needs one (terms::Diffusion, "
                           "terms::Bending, or a terms::Stiffness of your own)");
}

void RequireLinear(const Model& model)
{
    const Mesh& mesh = model.discretisation().mesh();
    Point probe;
    // Solution dependence is probed at the mesh midpoint only, in the region of the element that
    // holds that point.
    probe.x = 0.5 * (mesh.start() + mesh.end());
    // A negative findElement result is clamped to 0, so the first element's region is used.
    probe.region = mesh.region(std::max(0, mesh.findElement(probe.x)));
    const Term* term = model.form().dependingOnSolution(probe);
    if (term != nullptr)
        throw ProblemError("the term '" + term->name +
                           "' depends on the solution, which a linear solve takes as zero: solve with SolveNewton");
}

void RequireNoTimeFunctions(const Model& model)
{
    if (model.hasTimeFunctions())
        throw ProblemError("the model's loads or prescribed values vary in time (a time function other than a "
                           "step): solve it with SolveTransient or SolveDynamic, or statically at a time t as "
                           "model.atTime(t)");
}

void CheckFinite(const Discretisation& discretisation, const double* U)
{
    for (int d = 0; d < discretisation.unknownCount(); ++d)
        if (!std::isfinite(U[d]))
            throw ProblemError("the solution is not finite at " + discretisation.describe(d) +
                               ": a coefficient or a load there is not finite, or the system overflows");
}

double ConditionLowerBound(const BandFactorisation& factorisation, double solutionSize, double loadSize)
{
    // This is ||A||inf ||x|| / ||b|| from the solve just made; with a zero load the ratio has no
    // meaning and the term is taken as 1.
    const double fromSolve = loadSize > 0.0 ? factorisation.normInfinity() * solutionSize / loadSize : 1.0;
    // A condition number is at least 1, so 1 is the floor. For example, a smallest pivot ratio of
    // 1e-8 gives 1e8 even when the solve term is only 10.
    return std::max({1.0, 1.0 / factorisation.smallestPivotRatio(), fromSolve});
}

} // namespace fem1d
