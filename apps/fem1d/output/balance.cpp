#include "output/balance.h"

namespace fem1d::app
{

namespace
{

void AddCondition(const Condition& c, double u, Balance& b, double arm)
{
    switch (c.kind)
    {
    case ConditionKind::PointLoad:
        b.forces.pointLoads += c.value;
        b.moments.pointLoads += c.value * arm;
        break;
    case ConditionKind::PointMoment: b.moments.pointLoads += c.value; break;
    case ConditionKind::Spring:
        b.forces.springs -= c.value * u;
        b.moments.springs -= c.value * u * arm;
        break;
    case ConditionKind::Convective: b.forces.convective -= c.value * (u - c.ambient); break;
    case ConditionKind::FixedValue:
    case ConditionKind::FixedSlope:
    case ConditionKind::FixedRotation: break; // their reactions are the solution's
    }
}

} // namespace

Balance BalanceOf(const Results& results)
{
    const StaticSolution& s = *results.staticSolution;
    const Discretisation& d = s.discretisation();
    const double x0 = d.mesh().start();
    Balance b;
    for (const Condition& c : results.problem->conditions)
        AddCondition(c, s.unknowns()[d.valueUnknownAt(c.x)], b, c.x - x0);
    for (const Reaction& r : s.reactions())
    {
        if (r.kind == UnknownKind::Value)
            b.forces.supports += r.value;
        b.moments.supports += r.kind == UnknownKind::Value ? r.value * (r.x - x0) : r.value;
    }
    const ElementEndForces& forces = results.derived->endForces();
    b.forces.distributedLoad = forces.distributedLoad().force;
    b.forces.distributed = forces.distributedReaction().force;
    b.moments.distributedLoad = forces.distributedLoad().moment;
    b.moments.distributed = forces.distributedReaction().moment;
    return b;
}

} // namespace fem1d::app
