#include "study/convergencestudy.h"

#include <cmath>
#include <limits>

#include "language/inputerror.h"
#include "physics/modelbuilder.h"

namespace fem1d::app
{

namespace
{

const double kNaN = std::numeric_limits<double>::quiet_NaN();

double Order(double previous, double change)
{
    const double order = std::log2(previous / change);
    return std::isfinite(order) ? order : kNaN;
}

std::string Where(const Problem& problem, int level)
{
    std::string where = problem.solveLine != 0 ? "Solve: " : "Equation: ";
    if (problem.refineLevels > 0)
        where += "on refinement level " + std::to_string(level) + ", ";
    return where;
}

} // namespace

double NestedL2Difference(const FieldSolution& fine, const FieldSolution& coarse)
{
    const GaussLegendre rule(6, RuleDigits::Full);
    const Mesh& mesh = fine.discretisation().mesh();
    long double sum = 0.0L;
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        const double a = mesh.node(e), h = mesh.elementLength(e);
        for (int t = 0; t < rule.get_m_int_NumberOfIntegrationPoints(); ++t)
        {
            const double x = a + 0.5 * h * (1.0 + rule.get_m_vdb_ptrPoints(t));
            const double d = fine.evaluateIn(e, x, 0) - coarse.evaluateIn(e / 2, x, 0);
            sum += static_cast<long double>(d) * d * (0.5 * h * rule.get_m_vdb_ptrWeight(t));
        }
    }
    return static_cast<double>(std::sqrt(sum));
}

Results SolveProblem(const Problem& problem)
{
    Results r;
    r.problem = &problem;
    r.physics = std::make_unique<Physics1D>(problem);
    const Integrands integrands = r.physics->makeIntegrands();
    std::shared_ptr<const Mesh> mesh = BuildMesh(problem);

    for (int level = 0; level <= problem.refineLevels; ++level)
    {
        if (level > 0)
            mesh = HalveElements(*mesh);
        auto model = std::make_unique<Model>(BuildModel(problem, mesh, integrands));
        LevelSummary summary;
        summary.elements = mesh->elementCount();
        summary.unknowns = model->discretisation().unknownCount();
        summary.largestElement = mesh->largestElement();
        summary.change = kNaN;
        summary.order = kNaN;
        std::string warning;
        try
        {
            if (problem.analysis == Analysis::Modes)
            {
                auto modes = std::make_unique<ModalSolution>(SolveModes(*model, problem.modeCount));
                for (int i = 0; i < modes->modeCount(); ++i)
                {
                    summary.omegas.push_back(modes->omega(i));
                    const bool previous = level > 0;
                    const double change = previous ? std::fabs(modes->omega(i) - r.levels.back().omegas[i]) : kNaN;
                    summary.omegaChanges.push_back(change);
                    summary.omegaOrders.push_back(level > 1 ? Order(r.levels.back().omegaChanges[i], change) : kNaN);
                }
                warning = modes->accuracy().warning;
                r.modalSolution = std::move(modes);
            }
            else
            {
                std::unique_ptr<StaticSolution> solution;
                if (problem.isNonlinear())
                {
                    NewtonSettings settings;
                    settings.tolerance = problem.newtonTolerance;
                    settings.maximumIterations = problem.newtonIterations;
                    solution = std::make_unique<StaticSolution>(SolveNewton(*model, settings));
                }
                else
                    solution = std::make_unique<StaticSolution>(SolveLinearStatic(*model));
                if (level > 0)
                {
                    summary.change = NestedL2Difference(*solution, *r.staticSolution);
                    if (level > 1)
                        summary.order = Order(r.levels.back().change, summary.change);
                }
                warning = solution->accuracy().warning;
                r.staticSolution = std::move(solution);
            }
        }
        catch (const ProblemError& e)
        {
            throw InputError(problem.solveOrEquationLine(), Where(problem, level) + e.what());
        }
        if (!warning.empty())
            r.warnings.push_back((problem.refineLevels > 0 ? "level " + std::to_string(level) + ": " : std::string()) +
                                 warning);
        r.model = std::move(model);
        r.levels.push_back(std::move(summary));
    }
    return r;
}

} // namespace fem1d::app
