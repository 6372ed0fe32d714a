// Two fields on one mesh: a coupled linear system and a nonlinear one
// against closed forms, with their convergence orders, and conditions,
// reactions and values on each field.
#include "solversettings.h"
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace fem1d;

namespace
{

const double kPi = 3.14159265358979323846;

Discretisation TwoFields(int n) { return Discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(1), {"u", "v"}); }

// -u'' + c (u - v) = f and -v'' + c (v - u) = g on [0, 1], with
// u = sin(pi x), v = x^2: each coupling one term of two integrands.
constexpr double kCoupling = 4.0;
double U(double x) { return std::sin(kPi * x); }
double V(double x) { return x * x; }

Model CoupledDiffusion(int n)
{
    const double c = kCoupling;
    const auto f = [c](const Point& p) { return kPi * kPi * U(p.x) + c * (U(p.x) - V(p.x)); };
    const auto g = [c](const Point& p) { return -2.0 + c * (V(p.x) - U(p.x)); };
    WeakForm form{terms::Diffusion(1.0),
                  terms::Diffusion(1.0).on(1),
                  terms::Reaction(c).add(terms::Reaction(-c).between(0, 1)),
                  terms::Reaction(c).on(1).add(terms::Reaction(-c).between(1, 0)),
                  terms::Source(f),
                  terms::Source(g).on(1)};
    Model model(TwoFields(n), form);
    model.fixValue(0.0, 0.0, 0);
    model.fixValue(1.0, 0.0, 0);
    model.fixValue(0.0, 0.0, 1);
    model.fixValue(1.0, 1.0, 1);
    return model;
}

// Linear elements: L2 errors of order 2, H1 of order 1 on both fields; the
// reactions tend to the fluxes -u'(0), u'(1), -v'(0), v'(1), and balance
// the sources, since the coupling moves nothing out of the pair.
TEST(CoupledFields, ConvergeAtTheElementsOrder)
{
    for (Arithmetic arithmetic : {Arithmetic::Double, Arithmetic::Extended})
    {
        double previous[4] = {};
        for (int n : {16, 32, 64})
        {
            const StaticSolution s = SolveLinearStatic(CoupledDiffusion(n), In(arithmetic));
            const FieldSolution v = s.field(1);
            const double errors[4] = {s.l2Error(U), v.l2Error(V),
                                      s.h1SeminormError([](double x) { return kPi * std::cos(kPi * x); }),
                                      v.h1SeminormError([](double x) { return 2 * x; })};
            for (int k = 0; k < 4 && previous[0] > 0.0; ++k)
                EXPECT_NEAR(std::log2(previous[k] / errors[k]), k < 2 ? 2.0 : 1.0, 0.1) << n << " " << k;
            std::copy(errors, errors + 4, previous);
            ASSERT_EQ(s.reactions().size(), 4u);
            const double fluxes[4] = {-kPi, -kPi, 0.0, 2.0};
            double sum = 0.0;
            for (int r = 0; r < 4; ++r)
            {
                EXPECT_EQ(s.discretisation().fieldOf(s.reactions()[r].unknown), r / 2);
                EXPECT_NEAR(s.reactions()[r].value, fluxes[r], 2.0 / (n * n)) << n << " " << r;
                sum += s.reactions()[r].value;
            }
            EXPECT_NEAR(sum, -(2 * kPi - 2), 1e-3 / (n * n)) << "the sources' integral";
        }
    }
}

// -((1 + v) v')' = 0 with v(0) = 0, v(1) = 1: v = -1 + (1 + 3x)^(1/2); and
// -u'' + c (u - v) = f with u = x^2. Newton's method sees v's own value in
// v's nonlinear term, and converges to both at the elements' order.
TEST(CoupledFields, NewtonOnANonlinearField)
{
    const double c = kCoupling;
    auto v = [](double x) { return -1.0 + std::sqrt(1.0 + 3.0 * x); };
    for (Arithmetic arithmetic : {Arithmetic::Double, Arithmetic::Extended})
    {
        double previous[2] = {};
        for (int n : {16, 32})
        {
            WeakForm form{terms::Diffusion(1.0), terms::Reaction(c).add(terms::Reaction(-c).between(0, 1)),
                          terms::Source([&](const Point& p) { return -2.0 + c * (p.x * p.x - v(p.x)); }),
                          terms::NonlinearDiffusion(1.0, 1.0).on(1)};
            Model model(TwoFields(n), form);
            model.fixValue(0.0, 0.0, 0);
            model.fixValue(1.0, 1.0, 0);
            model.fixValue(0.0, 0.0, 1);
            model.fixValue(1.0, 1.0, 1);
            NewtonSettings settings;
            settings.solver.arithmetic = arithmetic;
            const StaticSolution s = SolveNewton(model, settings);
            EXPECT_LE(s.residuals().back(), 1e-10 * s.residuals().front());
            const double errors[2] = {s.l2Error([](double x) { return x * x; }), s.field(1).l2Error(v)};
            for (int k = 0; k < 2 && previous[0] > 0.0; ++k)
                EXPECT_NEAR(std::log2(previous[k] / errors[k]), 2.0, 0.1) << n << " " << k;
            std::copy(errors, errors + 2, previous);
        }
    }
}

// Conditions act on their own field: u with -u'' = 1 between fixed ends is
// x (1 - x) / 2; v, fixed at 0 only, carries a point load P at 0.5 and a
// spring k at 1, so that v' = s2 = -k P / (2 (1 + k)) beyond the load and
// s2 + P before it. Linear elements are exact at the nodes of both.
TEST(CoupledFields, ConditionsActOnTheirField)
{
    const double P = 3.0, k = 2.0;
    Model model(TwoFields(4), WeakForm{terms::Diffusion(1.0), terms::Diffusion(1.0).on(1), terms::Source(1.0)});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    model.fixValue(0.0, 0.0, 1);
    model.addPointLoad(0.5, P, 1);
    model.addSpring(1.0, k, 1);
    const StaticSolution s = SolveLinearStatic(model);
    const double s2 = -k * P / (2 * (1 + k)), s1 = s2 + P;
    for (double x : {0.25, 0.5, 0.75, 1.0})
    {
        EXPECT_NEAR(s.value(x), x * (1 - x) / 2, 1e-14) << x;
        EXPECT_NEAR(s.field(1).value(x), x <= 0.5 ? s1 * x : s1 / 2 + s2 * (x - 0.5), 1e-14) << x;
    }
    ASSERT_EQ(s.reactions().size(), 3u);
    EXPECT_NEAR(s.reactions()[2].value, -s1, 1e-14);
    EXPECT_EQ(model.discretisation().describe(s.reactions()[2].unknown), "the value of v at x = 0");
}

} // namespace
