/*
 * Recovers the field, its derivative and the flux, or the moment and shear, at points of an
 * element of a static solution. atEnd reads the nodal unknowns and the element-end forces. inside
 * differentiates the element's interpolated field. statics starts from the forces at the element's
 * start and adds the distributed force integrated up to x, so its values satisfy element
 * equilibrium. Timoshenko also needs the rotation field, which only the first constructor builds.
 */
#include "physics/derivedquantities.h"

namespace fem1d::app
{

DerivedQuantities::DerivedQuantities(const Problem& problem, const Model& model, const StaticSolution& solution)
    : problem_(problem), solution_(solution), forces_(model, solution)
{
    // The rotation is solution field 1, kept for Timoshenko only.
    if (problem.physics == Physics::Timoshenko)
        rotation_ = std::make_unique<FieldSolution>(solution.field(1));
}

DerivedQuantities::DerivedQuantities(const Problem& problem, const StaticSolution& solution, ElementEndForces forces)
    : problem_(problem), solution_(solution), forces_(std::move(forces))
{
}

const Coefficients& DerivedQuantities::coefficientsIn(int e) const
{
    return problem_.regions[solution_.discretisation().mesh().region(e)].coefficients;
}

StaticValues DerivedQuantities::atEnd(int e, ElementEnd end) const
{
    const Discretisation& d = solution_.discretisation();
    const LargeVector<double>& U = solution_.unknowns();
    // Element e spans mesh nodes e and e + 1.
    const int node = end == ElementEnd::Start ? e : e + 1;
    StaticValues v;
    if (IsBeam(problem_.physics))
    {
        // Beam unknowns come in pairs per node: the value at 2n and the slope at 2n + 1.
        v.field = U[2 * node];
        v.derivative = U[2 * node + 1];
        v.moment = forces_.moment(e, end);
        v.shear = forces_.shear(e, end);
        return v;
    }
    // The element's first or last local interpolation node gives the end value.
    v.field = U[d.unknown(e, end == ElementEnd::Start ? 0 : d.interpolation().nodeCount() - 1)];
    v.flux = forces_.flux(e, end);
    // The derivative is recovered from flux = -a u', dividing by the conductivity at the end node
    // and the end value.
    v.derivative = -v.flux / Conductivity(coefficientsIn(e), d.mesh().node(node), v.field);
    return v;
}

StaticValues DerivedQuantities::inside(int e, double x) const
{
    StaticValues v;
    v.field = solution_.evaluateIn(e, x, 0);
    v.derivative = solution_.evaluateIn(e, x, 1);
    const Coefficients& c = coefficientsIn(e);
    if (problem_.physics == Physics::Timoshenko)
    {
        // The solution's derivative is w', used for the shear; the reported derivative is then
        // replaced by theta.
        const double theta = rotation_->evaluateIn(e, x, 0);
        v.moment = c.EI(x) * rotation_->evaluateIn(e, x, 1);
        v.shear = -c.kGA(x) * (v.derivative - theta) - c.N(x) * v.derivative;
        v.derivative = theta;
        return v;
    }
    if (problem_.physics == Physics::Beam)
    {
        const double second = solution_.evaluateIn(e, x, 2);
        v.moment = c.EI(x) * second;
        // The derivative of EI w'' by the product rule, with EI.slope() standing for EI'.
        v.shear = c.EI.slope() * second + c.EI(x) * solution_.evaluateIn(e, x, 3) - c.N(x) * v.derivative;
        return v;
    }
    v.flux = -Conductivity(c, x, v.field) * v.derivative;
    return v;
}

StaticValues DerivedQuantities::statics(int e, double x) const
{
    StaticValues v = inside(e, x);
    const StaticValues start = atEnd(e, ElementEnd::Start);
    // a is the element's start and s the distance from it to x.
    const double a = solution_.discretisation().mesh().node(e), s = x - a;
    const Coefficients& c = coefficientsIn(e);
    const bool beam = IsBeam(problem_.physics);
    // The distributed force at t: polynomials of degree 4 at most, so that
    // 3-point Gauss integrates them, and t times them, exactly; so too the
    // axial force's N w', of degree 3.
    const auto force = [&](double t)
    {
        const double u = solution_.evaluateIn(e, t, 0);
        return beam ? c.q(t) - c.k(t) * u : c.f(t) - c.b(t) * solution_.evaluateIn(e, t, 1) - c.c(t) * u;
    };
    const double points[] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    const double weights[] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    double resultant = 0.0, lever = 0.0, axial = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        // Maps the Gauss points from [-1, 1] onto [a, x]; e.g. the middle point lands at a + s/2
        // with weight 4s/9.
        const double t = a + 0.5 * s * (1.0 + points[k]), weight = 0.5 * s * weights[k];
        resultant += weight * force(t);
        lever += weight * (x - t) * force(t);
        if (beam)
            axial += weight * c.N(t) * solution_.evaluateIn(e, t, 1);
    }
    if (!beam)
    {
        // Flux at x equals the start flux plus the force integrated from a to x.
        v.flux = start.flux + resultant;
        return v;
    }
    v.shear = start.shear + resultant;
    // Moment at x equals the start moment, plus the start shear times s, plus the integral of (x -
    // t) times the force, plus the integral of N w'.
    v.moment = start.moment + start.shear * s + lever + axial;
    return v;
}

} // namespace fem1d::app
