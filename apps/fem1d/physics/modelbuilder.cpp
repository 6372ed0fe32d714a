#include "physics/modelbuilder.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <vector>

#include "language/commands.h"
#include "language/inputerror.h"
#include "physics/timefunctions.h"

namespace fem1d::app
{

namespace
{

// Each element's region: the last one whose closed interval holds the
// element's middle, 0 where none does. A sweep in ascending x keeps the
// regions started so far by their place in the problem, the last given on
// top; one found ended is dropped for good, since the middles only grow.
// (Region by region for each element, 10^5 regions took minutes.)
void AssignRegions(const Problem& problem, Mesh& mesh)
{
    const std::vector<Region>& regions = problem.regions;
    // Holds region indices 1 to n-1, because region 0 is the default fallback and is never swept;
    // this needs region 0 to exist.
    std::vector<int> byStart(regions.size() - 1);
    std::iota(byStart.begin(), byStart.end(), 1);
    std::sort(byStart.begin(), byStart.end(), [&regions](int a, int b) { return regions[a].start < regions[b].start; });
    // A max-heap of indices, so the top is the region given last among those still open.
    std::priority_queue<int> started;
    std::size_t next = 0;
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        // The element's midpoint decides its region, so an element sharing a breakpoint with a
        // region's end is not claimed by it.
        const double middle = mesh.node(e) + 0.5 * (mesh.node(e + 1) - mesh.node(e));
        for (; next < byStart.size() && regions[byStart[next]].start <= middle; ++next)
            started.push(byStart[next]);
        // Only the top is checked. A region that has ended but sits lower stays in the heap until
        // it surfaces, and it is popped then. For example, region 2 on [0, 1] and region 3 on
        // [0.5, 2] with middle 0.75 give region 3; at middle 1.5, region 3 is still on top and
        // wins.
        while (!started.empty() && !(middle <= regions[started.top()].end))
            started.pop();
        mesh.setRegion(e, started.empty() ? 0 : started.top());
    }
}

Interpolation InterpolationOf(const Problem& problem)
{
    if (problem.physics == Physics::Timoshenko)
        return Interpolation::Timoshenko();
    // Any problem that is not Timoshenko uses Hermite when asked, and otherwise Lagrange of the
    // given order.
    return problem.hermite ? Interpolation::Hermite() : Interpolation::Lagrange(problem.order);
}

} // namespace

std::shared_ptr<const Mesh> BuildMesh(const Problem& problem)
{
    std::vector<double> breakpoints;
    // Region 0 spans the whole domain, so its ends add no breakpoints.
    for (std::size_t r = 1; r < problem.regions.size(); ++r)
    {
        breakpoints.push_back(problem.regions[r].start);
        breakpoints.push_back(problem.regions[r].end);
    }
    for (const Condition& condition : problem.conditions)
        breakpoints.push_back(condition.x);
    for (const ValuePoint& point : problem.valuePoints)
        breakpoints.push_back(point.x);
    for (double x : problem.histories)
        breakpoints.push_back(x);
    try
    {
        // Breakpoints are passed so that each lands on a node.
        Mesh mesh(problem.start, problem.end, problem.elements, breakpoints, problem.grading);
        AssignRegions(problem, mesh);
        return std::make_shared<const Mesh>(std::move(mesh));
    }
    catch (const ProblemError& e)
    {
        // A nonzero gradingLine means Grading was given, so a refused mesh is reported there;
        // otherwise it is reported at the Elements line.
        const bool graded = problem.gradingLine != 0;
        throw InputError(graded ? problem.gradingLine : problem.elementsLine,
                         std::string(graded ? "Grading: " : "Elements: ") + e.what());
    }
}

Model BuildModel(const Problem& problem, std::shared_ptr<const Mesh> mesh, const Physics1D& physics)
{
    Model model(Discretisation(std::move(mesh), InterpolationOf(problem)), physics.form());
    for (const Condition& c : problem.conditions)
    {
        try
        {
            // Both the time function and the model call are inside the try, so a ProblemError from
            // either is reported at the condition's line.
            const TimeFunction time = MakeTimeFunction(c.time);
            switch (c.kind)
            {
            case ConditionKind::FixedValue: model.fixValue(c.x, c.value, time); break;
            case ConditionKind::FixedSlope: model.fixSlope(c.x, c.value, time); break;
            case ConditionKind::FixedRotation: model.fixRotation(c.x, c.value, time); break;
            case ConditionKind::PointLoad: model.addPointLoad(c.x, c.value, time); break;
            case ConditionKind::PointMoment: model.addPointMoment(c.x, c.value, time); break;
            // A spring takes no time function and ignores c.time.
            case ConditionKind::Spring: model.addSpring(c.x, c.value); break;
            case ConditionKind::Convective: model.addRobin(c.x, c.value, c.ambient, time); break;
            }
        }
        catch (const ProblemError& e)
        {
            throw InputError(c.line, std::string(ConditionCommand(c.kind).display) + ": " + e.what());
        }
    }
    return model;
}

} // namespace fem1d::app
