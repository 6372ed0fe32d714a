#include "physics/modelbuilder.h"

#include <vector>

#include "language/commands.h"
#include "language/inputerror.h"

namespace fem1d::app
{

std::shared_ptr<const Mesh> BuildMesh(const Problem& problem)
{
    std::vector<double> breakpoints;
    for (std::size_t r = 1; r < problem.regions.size(); ++r)
    {
        breakpoints.push_back(problem.regions[r].start);
        breakpoints.push_back(problem.regions[r].end);
    }
    for (const Condition& condition : problem.conditions)
        breakpoints.push_back(condition.x);
    for (const ValuePoint& point : problem.valuePoints)
        breakpoints.push_back(point.x);
    try
    {
        Mesh mesh(problem.start, problem.end, problem.elements, breakpoints, problem.grading);
        for (int e = 0; e < mesh.elementCount(); ++e)
        {
            const double middle = mesh.node(e) + 0.5 * (mesh.node(e + 1) - mesh.node(e));
            int region = 0;
            for (std::size_t r = 1; r < problem.regions.size(); ++r)
                if (middle >= problem.regions[r].start && middle <= problem.regions[r].end)
                    region = static_cast<int>(r);
            mesh.setRegion(e, region);
        }
        return std::make_shared<const Mesh>(std::move(mesh));
    }
    catch (const ProblemError& e)
    {
        const bool graded = problem.gradingLine != 0;
        throw InputError(graded ? problem.gradingLine : problem.elementsLine,
                         std::string(graded ? "Grading: " : "Elements: ") + e.what());
    }
}

Model BuildModel(const Problem& problem, std::shared_ptr<const Mesh> mesh, const Physics1D& physics)
{
    const Interpolation interpolation =
        problem.hermite ? Interpolation::Hermite() : Interpolation::Lagrange(problem.order);
    Model model(Discretisation(std::move(mesh), interpolation), physics.form());
    for (const Condition& c : problem.conditions)
    {
        try
        {
            switch (c.kind)
            {
            case ConditionKind::FixedValue: model.fixValue(c.x, c.value); break;
            case ConditionKind::FixedSlope: model.fixSlope(c.x, c.value); break;
            case ConditionKind::PointLoad: model.addPointLoad(c.x, c.value); break;
            case ConditionKind::PointMoment: model.addPointMoment(c.x, c.value); break;
            case ConditionKind::Spring: model.addSpring(c.x, c.value); break;
            case ConditionKind::Convective: model.addRobin(c.x, c.value, c.ambient); break;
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
