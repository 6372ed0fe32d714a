// The end forces of each element from its own equilibrium, against closed
// forms: fluxes of diffusion for every Lagrange order, moments and shears of
// beams on fine meshes, and the resultants that balance the reactions.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "testphysics.h"
#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

// Both ends of every element: the closed forms of the flux (or shear) and,
// for beams, the moment.
template <class Flux, class Moment>
void ExpectEveryEnd(const Model& model, const ElementEndForces& forces, Flux flux, Moment moment, double tolerance)
{
    const Mesh& mesh = model.discretisation().mesh();
    for (int e = 0; e < mesh.elementCount(); ++e)
        for (ElementEnd end : {ElementEnd::Start, ElementEnd::End})
        {
            const double x = mesh.node(end == ElementEnd::Start ? e : e + 1);
            ASSERT_NEAR(forces.flux(e, end), flux(x), tolerance) << "element " << e << " at x = " << x;
            if (forces.isHermite())
            {
                ASSERT_NEAR(forces.moment(e, end), moment(x), tolerance) << "element " << e << " at x = " << x;
            }
        }
}

// -(a u')' = 1 + x on [0, 1], a = 2 on [0, 0.5] and 8 beyond, u(0) = u(1) = 0:
// the flux q = -a u' has q' = 1 + x, so q = q0 + x + x^2 / 2, and u(1) = 0
// asks that q / a integrate to zero. Nodal values are exact for every order,
// so are the fluxes at the element ends: the element's field derivative is not.
TEST(ElementEndForces, DiffusionFluxesAreExactAtEveryElementEnd)
{
    const auto Q = [](double x) { return x * x / 2 + x * x * x / 6; }; // the integral of x + x^2 / 2
    const auto integral = [&](double from, double to) { return Q(to) - Q(from); };
    const double q0 = -(integral(0.0, 0.5) / 2 + integral(0.5, 1.0) / 8) / (0.5 / 2 + 0.5 / 8);
    const auto flux = [&](double x) { return q0 + x + x * x / 2; };
    for (int p : {1, 2, 3})
    {
        const Coefficient a = [](const Point& point) { return point.region == 0 ? 2.0 : 8.0; };
        Model model(Discretisation(Mesh(0.0, 1.0, 7, {0.5}), Interpolation::Lagrange(p)),
                    WeakForm{terms::Diffusion(a), terms::Source([](const Point& point) { return 1 + point.x; })});
        model.fixValue(0.0, 0.0);
        model.fixValue(1.0, 0.0);
        const StaticSolution s = SolveLinearStatic(model);
        const ElementEndForces forces(model, s);
        SCOPED_TRACE("order " + std::to_string(p));
        ExpectEveryEnd(
            model, forces, flux, [](double) { return 0.0; }, 1e-13);
        // The reactions are the fluxes leaving through the ends.
        EXPECT_NEAR(s.reactions()[0].value, flux(0.0), 1e-13);
        EXPECT_NEAR(s.reactions()[1].value, -flux(1.0), 1e-13);
        EXPECT_NEAR(forces.distributedLoad().force, 1.5, 1e-14);
        EXPECT_NEAR(forces.distributedReaction().force, 0.0, 1e-14);
    }
}

// The cantilever of the README on 2 10^4 Hermite elements: under q, clamped
// at 0, M = q (L - x)^2 / 2 and V = -q (L - x). The element matrices carry
// some 1e19, the unknowns some 1e-3: their rounding alone would put newtons
// into the shear of the element's field or of its equilibrium (hundreds on
// 10^5 elements, which the program's test takes).
TEST(ElementEndForces, FineCantileverHasNoRoundOffInItsMomentAndShear)
{
    const double q = -3000, L = 2, EI = 2.1e6;
    Beam beam;
    beam.EI = EI;
    beam.q = [q](double) { return q; };
    Model model(Discretisation(Mesh(0.0, L, 20000), Interpolation::Hermite()), beam.Make());
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model);
    const ElementEndForces forces(model, s);
    const double rootShear = -q * L, rootMoment = q * L * L / 2;
    const Mesh& mesh = model.discretisation().mesh();
    double worst = 0.0;
    for (int e = 0; e < mesh.elementCount(); ++e)
        for (ElementEnd end : {ElementEnd::Start, ElementEnd::End})
        {
            const double x = mesh.node(end == ElementEnd::Start ? e : e + 1);
            const double V = -q * (L - x), M = q * (L - x) * (L - x) / 2;
            worst = std::max({worst, std::fabs((forces.shear(e, end) - V) / rootShear),
                              std::fabs((forces.moment(e, end) - M) / rootMoment)});
        }
    EXPECT_LT(worst, 1e-12);
    EXPECT_LT(forces.imbalance(), 1e-15);
    // In double arithmetic nothing takes the unknowns' rounding out: the
    // forces do not balance at the nodes, and say so.
    SolverSettings plain;
    plain.arithmetic = Arithmetic::Double;
    const ElementEndForces rounded(model, SolveLinearStatic(model, plain));
    EXPECT_GT(rounded.imbalance(), 1e-9);
    EXPECT_NEAR(forces.distributedLoad().force, q * L, 1e-9 * std::fabs(q * L));
    EXPECT_NEAR(forces.distributedLoad().moment, q * L * L / 2, 1e-9 * std::fabs(q * L * L));
}

// Closed forms of the beam's jumps, with M = EI w'' and V = M': a simply
// supported span under a point load P at a, whose shear jumps by P there
// (P b / L to -P a / L for a downward P = -|P|, the moment P a b / L), and
// a point moment M0 at c (positive where it turns w' up), under which the
// moment drops by M0. M(0) = M(L) = 0 gives the shear V0 at the start.
TEST(ElementEndForces, BeamJumpsAtPointLoadsAndMoments)
{
    const double L = 5, a = 1.7, b = L - a, P = -12, c = 3.1, M0 = 4;
    Model model(Discretisation(Mesh(0.0, L, 9, {a, c}), Interpolation::Hermite()), WeakForm{terms::Bending(3.0)});
    model.fixValue(0.0, 0.0);
    model.fixValue(L, 0.0);
    model.addPointLoad(a, P);
    model.addPointMoment(c, M0);
    const StaticSolution s = SolveLinearStatic(model);
    const ElementEndForces forces(model, s);
    const double V0 = (M0 - P * b) / L;
    // right: the value just right of x, where it jumps.
    const auto V = [&](double x, bool right) { return x > a || (x == a && right) ? V0 + P : V0; };
    const auto M = [&](double x, bool right)
    {
        double m = V0 * x;
        if (x > a || (x == a && right))
            m += P * (x - a);
        if (x > c || (x == c && right))
            m -= M0;
        return m;
    };
    const Mesh& mesh = model.discretisation().mesh();
    for (int e = 0; e < mesh.elementCount(); ++e)
        for (ElementEnd end : {ElementEnd::Start, ElementEnd::End})
        {
            const bool right = end == ElementEnd::Start; // the element lies right of its start
            const double x = mesh.node(end == ElementEnd::Start ? e : e + 1);
            EXPECT_NEAR(forces.shear(e, end), V(x, right), 1e-12) << "x = " << x;
            EXPECT_NEAR(forces.moment(e, end), M(x, right), 1e-12) << "x = " << x;
        }
}

// Foundation and load alone: q = k (2 + x) on a free beam is carried by
// w = 2 + x, so the foundation gives back minus the load, in force and moment.
TEST(ElementEndForces, ResultantsOfTheLoadAndOfTheFoundation)
{
    Beam beam;
    beam.k = 2;
    beam.q = [](double x) { return 2 * (2 + x); };
    Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Hermite()), beam.Make());
    const StaticSolution s = SolveLinearStatic(model);
    const ElementEndForces forces(model, s);
    EXPECT_NEAR(forces.distributedLoad().force, 5.0, 1e-13);
    EXPECT_NEAR(forces.distributedLoad().moment, 2.0 + 2.0 / 3, 1e-13);
    EXPECT_NEAR(forces.distributedReaction().force, -5.0, 1e-12);
    EXPECT_NEAR(forces.distributedReaction().moment, -(2.0 + 2.0 / 3), 1e-12);
    ExpectEveryEnd(
        model, forces, [](double) { return 0.0; }, [](double) { return 0.0; }, 1e-11);
}

// Sum of the forces on the whole domain: the reactions, the springs' -k u,
// the Robin ends' -h (u - u_inf), the point loads and both resultants.
double ForceBalance(const Model& model, const StaticSolution& s, const ElementEndForces& forces)
{
    const double* U = s.unknowns().data();
    const Discretisation& d = model.discretisation();
    double sum = forces.distributedLoad().force + forces.distributedReaction().force;
    for (const Reaction& r : s.reactions())
        if (r.kind == UnknownKind::Value)
            sum += r.value;
    for (const Conditions::Spring& spring : model.conditions().springs())
        sum -= spring.stiffness * U[spring.unknown];
    for (const Conditions::Robin& robin : model.conditions().robin())
        sum -= robin.coefficient * (U[robin.unknown] - robin.ambient);
    for (const Conditions::Load& load : model.conditions().loads())
        if (d.kind(load.unknown) == UnknownKind::Value)
            sum += load.value;
    return sum;
}

TEST(ElementEndForces, EveryForceOnTheDomainBalances)
{
    // A fin: conduction, a reaction along its length, a source, a spring at
    // 0.3, a point source at 0.6 and a Robin end; convection for good measure.
    Diffusion fin;
    fin.a = [](double x) { return 1 + x; };
    fin.b = 0.7;
    fin.c = 3;
    fin.f = [](double x) { return 2 - x; };
    Model model(Discretisation(Mesh(0.0, 1.0, 12, {0.3, 0.6}), Interpolation::Lagrange(2)), fin.Make());
    model.fixValue(0.0, 1.0);
    model.addSpring(0.3, 5.0);
    model.addPointLoad(0.6, -2.0);
    model.addRobin(1.0, 4.0, 0.25);
    for (Arithmetic arithmetic : {Arithmetic::Double, Arithmetic::Extended})
    {
        SolverSettings settings;
        settings.arithmetic = arithmetic;
        const StaticSolution s = SolveLinearStatic(model, settings);
        const ElementEndForces forces(model, s);
        EXPECT_NEAR(ForceBalance(model, s, forces), 0.0, 1e-13);
        EXPECT_LT(forces.distributedReaction().force, -0.1); // the reaction term takes heat away
    }
}

TEST(ElementEndForces, WrongArgumentsAreRefused)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 3), Interpolation::Lagrange(1)), Diffusion().Make());
    model.fixValue(0.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model);
    const ElementEndForces forces(model, s);
    EXPECT_THROW(forces.flux(3, ElementEnd::Start), std::out_of_range);
    EXPECT_THROW(forces.flux(-1, ElementEnd::End), std::out_of_range);
    ExpectProblemError([&] { forces.moment(0, ElementEnd::Start); }, "no slope unknowns");
    Model other(Discretisation(Mesh(0.0, 1.0, 5), Interpolation::Lagrange(1)), Diffusion().Make());
    ExpectProblemError([&] { ElementEndForces(other, s); }, "not a solution of this model");
}

} // namespace
