/*
 * Sums, over the whole domain, the forces of each kind on a solved problem, and their moments
 * about the mesh's start, so that loads and reactions can be checked to balance. BalanceOf adds
 * each condition at its place through AddCondition, then the static solution's reactions, then the
 * distributed, reaction and inertia integrals that the derived results already hold.
 */
#include "output/balance.h"

#include "physics/timefunctions.h"

namespace fem1d::app
{

namespace
{

void AddCondition(const Condition& c, double u, Balance& b, double arm, double t)
{
    // Without a time function a condition acts at full value. With one, its value at t scales
    // loads and the ambient value, never a spring's or convection's coefficient.
    const double scale = c.time.given() ? MakeTimeFunction(c.time)(t) : 1.0;
    switch (c.kind)
    {
    case ConditionKind::PointLoad:
        b.forces.pointLoads += c.value * scale;
        b.moments.pointLoads += c.value * scale * arm;
        break;
    case ConditionKind::PointMoment: b.moments.pointLoads += c.value * scale; break;
    case ConditionKind::Spring:
        b.forces.springs -= c.value * u;
        b.moments.springs -= c.value * u * arm;
        break;
    // Convection adds to the force totals only and has no moment term.
    case ConditionKind::Convective: b.forces.convective -= c.value * (u - c.ambient * scale); break;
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
    const double t = results.transient ? results.transient->endTime : 0.0;
    // A spring is part of K, and Rayleigh's beta damps it too.
    const bool damped = results.transient && !results.transient->acceleration.empty();
    for (const Condition& c : results.problem->conditions)
    {
        const int unknown = d.valueUnknownAt(c.x);
        const double beta = damped && c.kind == ConditionKind::Spring ? results.problem->dampingBeta : 0.0;
        // A damped spring resists k (u + beta u_t): with k = 2, u = 0.1, beta = 0.5 and rate 0.2
        // it adds -2 * 0.2 = -0.4.
        AddCondition(c, s.unknowns()[unknown] + (beta != 0.0 ? beta * results.transient->rate[unknown] : 0.0), b,
                     c.x - x0, t);
    }
    for (const Reaction& r : s.reactions())
    {
        if (r.kind == UnknownKind::Value)
            b.forces.supports += r.value;
        // A reaction on a value unknown is a force with arm x - x0; any other reaction counts as a
        // moment by itself, in the moments only.
        b.moments.supports += r.kind == UnknownKind::Value ? r.value * (r.x - x0) : r.value;
    }
    const ElementEndForces& forces = results.derived->endForces();
    b.forces.distributedLoad = forces.distributedLoad().force;
    b.forces.distributed = forces.distributedReaction().force;
    b.moments.distributedLoad = forces.distributedLoad().moment;
    b.moments.distributed = forces.distributedReaction().moment;
    b.forces.inertia = forces.distributedInertia().force;
    b.moments.inertia = forces.distributedInertia().moment;
    return b;
}

} // namespace fem1d::app
