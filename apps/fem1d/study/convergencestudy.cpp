#include "study/convergencestudy.h"

#include <cstdio>

#include "language/inputerror.h"
#include "physics/modelbuilder.h"
#include "study/solvefailure.h"
#include "study/transientstudy.h"

namespace fem1d::app
{

namespace
{

// The relative accuracy of the flux, moment and shear at element ends below
// which a run warns.
constexpr double kEndForceAccuracy = 1e-9;

std::unique_ptr<StaticSolution> SolveStatic(const Problem& problem, const Model& model)
{
    if (!problem.isNonlinear())
        return std::make_unique<StaticSolution>(SolveLinearStatic(model));
    NewtonSettings settings;
    settings.tolerance = problem.newtonTolerance;
    settings.maximumIterations = problem.newtonIterations;
    return std::make_unique<StaticSolution>(SolveNewton(model, settings));
}

// A time-dependent level: dt halves with h. The field at t_end is compared.
std::string SolveTimeAndCompare(const Model& model, LevelSummary& summary, Results& results, int level)
{
    const Problem& problem = *results.problem;
    summary.steps = problem.steps << level;
    results.derived.reset(); // it refers to the solution before
    const std::unique_ptr<StaticSolution> previous = std::move(results.staticSolution);
    std::string warning;
    for (const std::string& w : SolveTimeLevel(model, summary.steps, results))
        warning += (warning.empty() ? "" : "; ") + w;
    CompareStatic(summary, *results.staticSolution, previous.get(), results.levels);
    return warning;
}

// A step above a scheme's stability limit, or a conditionally stable scheme
// where no limit is known: at the Scheme line, or at Solve where the scheme
// is the default.
bool StabilityFailure(const ProblemError& e, const Problem& problem, int level, std::string& message, int& line)
{
    const std::string what = e.what();
    const bool above = what.rfind("the step ", 0) == 0 && what.find("stability limit") != std::string::npos;
    if (!above && what.find(" is only conditionally stable") == std::string::npos)
        return false;
    line = problem.scheme.line != 0 ? problem.scheme.line : problem.solveLine;
    message = std::string(problem.scheme.line != 0 ? "Scheme: " : "Solve: ") +
              (problem.refineLevels > 0 ? "on refinement level " + std::to_string(level) + ", " : "") + what;
    return true;
}

// The solve of one level, compared with the level before; the solution
// replaces the one before, and the solve's warning is returned.
std::string SolveAndCompare(const Model& model, LevelSummary& summary, Results& results, int level)
{
    const Problem& problem = *results.problem;
    if (problem.isTimeDependent())
        return SolveTimeAndCompare(model, summary, results, level);
    if (problem.analysis == Analysis::Modes)
    {
        auto modes = std::make_unique<ModalSolution>(SolveModes(model, problem.modeCount));
        std::vector<double> omegas;
        for (int i = 0; i < modes->modeCount(); ++i)
            omegas.push_back(modes->omega(i));
        CompareModes(summary, omegas, results.levels);
        results.modalSolution = std::move(modes);
        return results.modalSolution->accuracy().warning;
    }
    if (problem.analysis == Analysis::Buckling)
    {
        auto buckling = std::make_unique<BucklingSolution>(SolveBuckling(model, problem.modeCount));
        std::vector<double> factors;
        for (int i = 0; i < buckling->modeCount(); ++i)
            factors.push_back(buckling->factor(i));
        CompareModes(summary, factors, results.levels);
        results.bucklingSolution = std::move(buckling);
        return results.bucklingSolution->accuracy().warning;
    }
    std::unique_ptr<StaticSolution> solution = SolveStatic(problem, model);
    CompareStatic(summary, *solution, results.staticSolution.get(), results.levels);
    results.staticSolution = std::move(solution);
    return results.staticSolution->accuracy().warning;
}

// One level of the study on its mesh: the model, the solve, the summary.
void SolveLevel(int level, std::shared_ptr<const Mesh> mesh, Results& results)
{
    const Problem& problem = *results.problem;
    auto model = std::make_unique<Model>(BuildModel(problem, std::move(mesh), *results.physics));
    LevelSummary summary = SummariseLevel(*model);
    std::string warning;
    try
    {
        warning = SolveWarning(SolveAndCompare(*model, summary, results, level));
    }
    catch (const ProblemError& e)
    {
        std::string message;
        int line = 0;
        if (StabilityFailure(e, problem, level, message, line))
            throw InputError(line, message);
        throw SolveFailure(e, problem, model->discretisation().mesh(), level);
    }
    if (!warning.empty())
        results.warnings.push_back(
            (problem.refineLevels > 0 ? "level " + std::to_string(level) + ": " : std::string()) + warning);
    results.model = std::move(model);
    results.levels.push_back(std::move(summary));
}

// The mesh with every element halved, for the next level; a mesh whose
// halves fall below the rounding of their coordinates is refused at Refine.
std::shared_ptr<const Mesh> Refined(const Mesh& mesh, const Problem& problem, int level)
{
    try
    {
        return std::make_shared<const Mesh>(mesh.refined());
    }
    catch (const ProblemError& e)
    {
        throw InputError(problem.refineLine,
                         "Refine: level " + std::to_string(level) + " cannot halve the mesh: " + e.what());
    }
}

// Galerkin's method oscillates where convection or reaction dominates an
// element, nodal values swinging beyond the data's range: the finest mesh,
// whose results are written, is told of where it does.
void WarnOfUnresolvedLayers(Results& results)
{
    const Problem& problem = *results.problem;
    if (problem.physics != Physics::Diffusion || problem.analysis == Analysis::Modes)
        return;
    for (const Resolution& layer : UnresolvedLayers(*results.model))
        results.warnings.push_back(layer.text());
}

// End forces that do not balance at the nodes carry that much round-off:
// where the unknowns, in double, cannot resolve the stiffest elements.
void WarnOfImbalance(Results& results)
{
    const double imbalance = results.derived->endForces().imbalance();
    if (!(imbalance > kEndForceAccuracy))
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%.1e", imbalance);
    const bool beam = IsBeam(results.problem->physics);
    results.warnings.push_back(std::string("round-off: the ") + (beam ? "moment and shear" : "flux") +
                               " at element ends balance at the nodes only to a relative " + text +
                               ": the unknowns, in double precision, cannot resolve the stiffest elements (grade the "
                               "mesh less strongly, or use fewer elements)");
}

} // namespace

Results SolveProblem(const Problem& problem)
{
    Results results;
    results.problem = &problem;
    results.physics = std::make_unique<Physics1D>(problem);
    std::shared_ptr<const Mesh> mesh = BuildMesh(problem);
    for (int level = 0; level <= problem.refineLevels; ++level)
    {
        if (level > 0)
            mesh = Refined(*mesh, problem, level);
        SolveLevel(level, mesh, results);
    }
    WarnOfUnresolvedLayers(results);
    if (results.staticSolution)
    {
        if (!results.derived)
            results.derived = std::make_unique<DerivedQuantities>(problem, *results.model, *results.staticSolution);
        WarnOfImbalance(results);
    }
    return results;
}

} // namespace fem1d::app
