// Static solves against closed forms: convergence orders of Poisson's
// equation, Hermite beams exact at the nodes, Newton's method, reactions, and
// the errors a user can act on.
#include "solversettings.h"
#include "cantileverendforces.h"
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "assembly/assembler.h"
#include "testphysics.h"
#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

const double kPi = 3.14159265358979323846;

// -u'' = f on [0, 1], u = e^x sin(pi x), so u(0) = u(1) = 0.
double Exact(double x) { return std::exp(x) * std::sin(kPi * x); }
double ExactDerivative(double x) { return std::exp(x) * (std::sin(kPi * x) + kPi * std::cos(kPi * x)); }
double Load(double x) { return -std::exp(x) * ((1 - kPi * kPi) * std::sin(kPi * x) + 2 * kPi * std::cos(kPi * x)); }

struct Errors
{
    double l2, h1;
};

const char* Name(Arithmetic arithmetic) { return arithmetic == Arithmetic::Double ? "Double" : "Extended"; }

Errors PoissonErrors(int p, int n, Arithmetic arithmetic)
{
    Diffusion d;
    d.f = Load;
    Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(p)), d.Make());
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model, In(arithmetic));
    EXPECT_EQ(s.method(), FactorisationMethod::Cholesky);
    return {s.l2Error(Exact), s.h1SeminormError(ExactDerivative)};
}

class PoissonOrder : public ::testing::TestWithParam<std::tuple<int, Arithmetic>>
{
};

TEST_P(PoissonOrder, ObservedOrdersMatchTheory)
{
    const int p = std::get<0>(GetParam());
    const Arithmetic arithmetic = std::get<1>(GetParam());
    Errors previous = PoissonErrors(p, 8, arithmetic);
    for (int n : {16, 32})
    {
        const Errors e = PoissonErrors(p, n, arithmetic);
        EXPECT_NEAR(std::log2(previous.l2 / e.l2), p + 1, 0.1) << "L2, n = " << n;
        EXPECT_NEAR(std::log2(previous.h1 / e.h1), p, 0.1) << "H1, n = " << n;
        previous = e;
    }
}

INSTANTIATE_TEST_SUITE_P(Lagrange, PoissonOrder,
                         ::testing::Combine(::testing::Values(1, 2, 3),
                                            ::testing::Values(Arithmetic::Double, Arithmetic::Extended)),
                         [](const auto& info)
                         { return "Order" + std::to_string(std::get<0>(info.param)) + Name(std::get<1>(info.param)); });

TEST(PoissonEnergy, GalerkinOrthogonalityLinksEnergyAndH1Error)
{
    // -u'' = 1, u = x (1 - x) / 2: ||u||_E^2 = 1/12, and with the load integrated
    // exactly ||u||_E^2 - ||u_h||_E^2 = |u - u_h|_H1^2.
    Diffusion d;
    d.f = [](double) { return 1.0; };
    Model model(Discretisation(Mesh(0.0, 1.0, 5, {}, 3.0), Interpolation::Lagrange(1)), d.Make());
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model);
    const double h1 = s.h1SeminormError([](double x) { return 0.5 - x; });
    const double energy = EnergyNorm(model, s);
    EXPECT_GT(h1, 0.01);
    EXPECT_NEAR(1.0 / 12 - energy * energy, h1 * h1, 1e-13);
}

// Beams of EI = 2 on [0, L], L = 2; Hermite elements are exact at the nodes,
// in double precision to its rounding on these few elements.
constexpr double kEI = 2.0, kL = 2.0;

class HermiteBeam : public ::testing::TestWithParam<Arithmetic>
{
};

TEST_P(HermiteBeam, CantileverUnderUniformLoad)
{
    const double q = -3.0;
    Beam b;
    b.EI = kEI;
    b.q = [=](double) { return q; };
    Model model(Discretisation(Mesh(0.0, kL, 6), Interpolation::Hermite()), b.Make());
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model, In(GetParam()));
    const double tol = 1e-12;
    EXPECT_NEAR(s.value(kL), q * std::pow(kL, 4) / (8 * kEI), tol * 3);
    EXPECT_NEAR(s.derivative(kL), q * std::pow(kL, 3) / (6 * kEI), tol * 2);
    const Mesh& mesh = model.discretisation().mesh();
    for (int i = 0; i <= 6; ++i) // at the nodes, w = q x^2 (6 L^2 - 4 L x + x^2) / (24 EI)
    {
        const double x = mesh.node(i);
        EXPECT_NEAR(s.value(x), q * x * x * (6 * kL * kL - 4 * kL * x + x * x) / (24 * kEI), tol) << x;
    }
    ASSERT_EQ(s.reactions().size(), 2u);
    EXPECT_EQ(s.reactions()[0].kind, UnknownKind::Value);
    EXPECT_NEAR(s.reactions()[0].value, -q * kL, tol * 6); // the root force
    EXPECT_EQ(s.reactions()[1].kind, UnknownKind::Slope);
    EXPECT_NEAR(s.reactions()[1].value, -q * kL * kL / 2, tol * 6); // the root moment
}

TEST_P(HermiteBeam, CantileverUnderTipMomentBendsIntoAParabola)
{
    const double M0 = 5.0;
    Beam b;
    b.EI = kEI;
    Model model(Discretisation(Mesh(0.0, kL, 5), Interpolation::Hermite()), b.Make());
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    model.addPointMoment(kL, M0);
    const StaticSolution s = SolveLinearStatic(model, In(GetParam()));
    for (double x : {0.4, 0.8, 1.3, 2.0})
    {
        EXPECT_NEAR(s.value(x), M0 * x * x / (2 * kEI), 1e-12) << x;
        EXPECT_NEAR(s.derivative(x), M0 * x / kEI, 1e-12) << x;
        EXPECT_NEAR(s.secondDerivative(x), M0 / kEI, 1e-11) << x;
    }
    EXPECT_NEAR(s.reactions()[0].value, 0.0, 1e-11);
    EXPECT_NEAR(s.reactions()[1].value, -M0, 1e-11);
}

TEST_P(HermiteBeam, SimplySupportedPointLoadBetweenTheUniformNodes)
{
    // Four uniform elements put nodes at 0, 0.5, ...; the load at 0.7 gets a node of its own.
    const double P = -4.0, a = 0.7, bArm = kL - a;
    Beam beam;
    beam.EI = kEI;
    Model model(Discretisation(Mesh(0.0, kL, 4, {a}), Interpolation::Hermite()), beam.Make());
    EXPECT_EQ(model.discretisation().mesh().elementCount(), 4);
    model.fixValue(0.0, 0.0);
    model.fixValue(kL, 0.0);
    model.addPointLoad(a, P);
    const StaticSolution s = SolveLinearStatic(model, In(GetParam()));
    auto exact = [&](double x)
    {
        return x <= a ? P * bArm * x * (kL * kL - bArm * bArm - x * x) / (6 * kEI * kL)
                      : P * a * (kL - x) * (kL * kL - a * a - (kL - x) * (kL - x)) / (6 * kEI * kL);
    };
    const Mesh& mesh = model.discretisation().mesh();
    for (int i = 0; i <= mesh.elementCount(); ++i)
        EXPECT_NEAR(s.value(mesh.node(i)), exact(mesh.node(i)), 1e-13) << i;
    EXPECT_NEAR(s.reactions()[0].value, -P * bArm / kL, 1e-12);
    EXPECT_NEAR(s.reactions()[1].value, -P * a / kL, 1e-12);
}

TEST_P(HermiteBeam, TwoEqualSpansUnderUniformLoad)
{
    const double q = 1.5, span = 1.0;
    Beam b;
    b.q = [=](double) { return q; };
    Model model(Discretisation(Mesh(0.0, 2 * span, 6, {span}), Interpolation::Hermite()), b.Make());
    for (double x : {0.0, span, 2 * span})
        model.fixValue(x, 0.0);
    const StaticSolution s = SolveLinearStatic(model, In(GetParam()));
    const std::vector<double> expected = {-3 * q * span / 8, -5 * q * span / 4, -3 * q * span / 8};
    ASSERT_EQ(s.reactions().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(s.reactions()[i].value, expected[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Arithmetics, HermiteBeam, ::testing::Values(Arithmetic::Double, Arithmetic::Extended),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(Reactions, BalanceLoadsSpringsAndRobinFlux)
{
    // A bar fixed at 0, a spring at 0.5, a point load at 0.75, a Robin end at 1, a tapered x-dependent source.
    Diffusion d;
    d.a = [](double x) { return 2.0 - x; };
    d.f = [](double x) { return 3.0 * x; };
    const double k = 4.0, P = 0.6, h = 2.5, ambient = 0.3;
    Model model(Discretisation(Mesh(0.0, 1.0, 7, {0.5, 0.75}), Interpolation::Lagrange(2)), d.Make());
    model.fixValue(0.0, 0.2);
    model.addSpring(0.5, k);
    model.addPointLoad(0.75, P);
    model.addRobin(1.0, h, ambient);
    const StaticSolution s = SolveLinearStatic(model);
    const double balance = s.reactions()[0].value + 1.5 + P - k * s.value(0.5) - h * (s.value(1.0) - ambient);
    EXPECT_NEAR(balance, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(s.value(0.0), 0.2);
}

TEST(Reactions, ComeOutRightAcrossAContrastOfStiffness)
{
    // a = 1e-20 on [0.4, 0.6], 1 elsewhere, u(0) = 0, u(1) = 1: the flux
    // -1 / (0.8 + 0.2e20) is far below the stiffness terms K U at x = 1,
    // whose difference the unknowns' rounding to double wipes out.
    Diffusion d;
    d.a = [](double x) { return x > 0.4 && x < 0.6 ? 1e-20 : 1.0; };
    Model model(Discretisation(Mesh(0.0, 1.0, 10, {0.4, 0.6}), Interpolation::Lagrange(1)), d.Make());
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 1.0);
    const StaticSolution s = SolveLinearStatic(model);
    const double flux = -1.0 / (0.8 + 0.2e20);
    ASSERT_EQ(s.reactions().size(), 2u);
    EXPECT_NEAR(s.reactions()[0].value / flux, 1.0, 1e-12);
    EXPECT_NEAR(s.reactions()[1].value / -flux, 1.0, 1e-12);
}

TEST(Convection, NonSymmetricSystemUsesLUAndConverges)
{
    // -u'' + b u' = 0, u(0) = 0, u(1) = 1: u = (e^{b x} - 1) / (e^b - 1).
    const double b = 3.0;
    auto exact = [=](double x) { return std::expm1(b * x) / std::expm1(b); };
    double previous = 0.0;
    for (int n : {10, 20, 40})
    {
        Diffusion d;
        d.b = b;
        Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(1)), d.Make());
        model.fixValue(0.0, 0.0);
        model.fixValue(1.0, 1.0);
        const StaticSolution s = SolveLinearStatic(model);
        EXPECT_EQ(s.method(), FactorisationMethod::LU);
        const double error = s.l2Error(exact);
        if (previous > 0)
        {
            EXPECT_NEAR(std::log2(previous / error), 2.0, 0.1) << n;
        }
        previous = error;
    }
}

class NewtonArithmetic : public ::testing::TestWithParam<Arithmetic>
{
};

TEST_P(NewtonArithmetic, QuadraticConvergenceToTheSquareRootProfile)
{
    // -((1 + u) u')' = 0, u(0) = 0, u(1) = 1: u = -1 + (1 + 3x)^(1/2).
    auto exact = [](double x) { return -1.0 + std::sqrt(1.0 + 3.0 * x); };
    double previous = 0.0;
    for (int n : {8, 16, 32})
    {
        Diffusion d;
        d.beta = 1.0;
        Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(1)), d.Make());
        model.fixValue(0.0, 0.0);
        model.fixValue(1.0, 1.0);
        NewtonSettings settings;
        settings.solver.arithmetic = GetParam();
        const StaticSolution s = SolveNewton(model, settings);
        const std::vector<double>& r = s.residuals();
        ASSERT_GE(r.size(), 4u);
        if (GetParam() == Arithmetic::Extended) // converged to the default tolerance: nothing to warn of
        {
            EXPECT_EQ(s.accuracy().warning, "") << n;
        }
        EXPECT_LE(r.back(), 1e-10 * r.front());
        // Quadratic: r_{k+1} / r_k^2 stays bounded while the ratios r_{k+1} / r_k fall.
        for (std::size_t k = 1; k + 1 < r.size() && r[k + 1] > 1e-13 * r.front(); ++k)
        {
            EXPECT_LT(r[k + 1] / r[k], r[k] / r[k - 1]) << "iteration " << k;
            EXPECT_LT(r[k + 1] / (r[k] * r[k]), 10.0 * r[2] / (r[1] * r[1]) + 10.0 / r.front()) << k;
        }
        const double error = s.l2Error(exact);
        if (previous > 0)
        {
            EXPECT_NEAR(std::log2(previous / error), 2.0, 0.1) << n;
        }
        previous = error;
        // Reactions balance: the flux in at 0 leaves at 1.
        EXPECT_NEAR(s.reactions()[0].value + s.reactions()[1].value, 0.0, 1e-10);
    }
}

INSTANTIATE_TEST_SUITE_P(Arithmetics, NewtonArithmetic, ::testing::Values(Arithmetic::Double, Arithmetic::Extended),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(Newton, LinearProblemTakesOneStep)
{
    Diffusion d;
    d.f = [](double) { return 1.0; };
    Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(2)), d.Make());
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    const StaticSolution s = SolveNewton(model);
    EXPECT_LE(s.residuals().size(), 3u);
    EXPECT_NEAR(s.value(0.5), 0.125, 1e-15); // u = x (1 - x) / 2, exact for order 2
}

TEST(Newton, IterationLimitIsAnError)
{
    Diffusion d;
    d.beta = 1.0;
    Model model(Discretisation(Mesh(0.0, 1.0, 8), Interpolation::Lagrange(1)), d.Make());
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 1.0);
    NewtonSettings settings;
    settings.maximumIterations = 2;
    ExpectProblemError([&] { SolveNewton(model, settings); }, "did not converge in 2 iterations");
}

// Held problems of extreme data, which the test for free rigid motions must
// not take for free: a clamped cantilever whose elements shrink by 1e7
// towards the tip, and one whose rigidity is near the top of double's
// range. The tip deflection q L^4 / (8 EI) is exact at the nodes.
struct Extreme
{
    const char* name;
    double EI, grading;
};

class ExtremeCantilever : public ::testing::TestWithParam<Extreme>
{
};

TEST_P(ExtremeCantilever, IsHeldAndExact)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 1000, {}, GetParam().grading), Interpolation::Hermite()),
                WeakForm{terms::Bending(GetParam().EI), terms::Load(-1.0)});
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model);
    const double exact = -1.0 / (8 * GetParam().EI);
    EXPECT_NEAR(s.value(1.0) / exact, 1.0, 1e-13);
    EXPECT_TRUE(s.accuracy().warning.empty()) << s.accuracy().warning;
}

const Extreme kExtremes[] = {{"Graded1e7", 1.0, 1e-7}, {"Rigidity1e150", 1e150, 1.0}};

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeCantilever, ::testing::ValuesIn(kExtremes),
                         [](const auto& test) { return std::string(test.param.name); });

// The accuracy a solve claims is one it has. A cantilever of 5e4 elements
// needs the extended factorisation after two double corrections: its first
// correction has no rate yet, and the refinement must go on from it.
TEST(Accuracy, RefinementGoesOnAfterChangingFactorisation)
{
    const double L = 2.0, EI = 2.1e6, q = -3000.0;
    Model model(Discretisation(Mesh(0.0, L, 50000), Interpolation::Hermite()),
                WeakForm{terms::Bending(EI), terms::Load(q)});
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model);
    ASSERT_TRUE(s.accuracy().extendedFactorisation);
    const double tip = q * std::pow(L, 4) / (8 * EI);
    double worst = 0.0;
    const Mesh& mesh = model.discretisation().mesh();
    for (int i = 0; i <= mesh.elementCount(); ++i)
    {
        const double x = mesh.node(i);
        worst =
            std::max(worst, std::fabs(s.unknowns()[2 * i] - q * x * x * (6 * L * L - 4 * L * x + x * x) / (24 * EI)));
    }
    EXPECT_LT(worst / std::fabs(tip), 2e-15);
    EXPECT_LT(worst / std::fabs(tip), 10 * s.accuracy().errorEstimate) << "the estimate covers the error";
}

// A term of the user's that spares the constants without declaring it is not
// made to spare them: its rounding enters an ill-conditioned system, and the
// estimate says so; declared, the same term gives exact nodal values.
TEST(Accuracy, UndeclaredTermsCarryTheirRoundingIntoTheEstimate)
{
    for (bool declared : {false, true})
    {
        WeakForm form{terms::Stiffness(
                          "my diffusion", [](const Point&, const Shape& u, const Shape& v) { return u.dx * v.dx; },
                          declared ? RigidMotions::Constants : RigidMotions::None),
                      terms::Source([](const Point& p) { return kPi * kPi * std::sin(kPi * p.x); })};
        Model model(Discretisation(Mesh(0.0, 1.0, 2000), Interpolation::Lagrange(2)), form);
        model.fixValue(0.0, 0.0);
        model.fixValue(1.0, 0.0);
        const StaticSolution s = SolveLinearStatic(model);
        double worst = 0.0;
        for (int i = 0; i <= 2000; ++i)
            worst = std::max(worst, std::fabs(s.value(i / 2000.0) - std::sin(kPi * i / 2000.0)));
        if (declared)
        {
            EXPECT_LT(worst, 1e-14);
            EXPECT_EQ(s.accuracy().warning, "");
        }
        else
        {
            EXPECT_GT(worst, 1e-12) << "the rounding shows";
            EXPECT_GE(s.accuracy().errorEstimate, worst);
            EXPECT_NE(s.accuracy().warning.find("does not declare the rigid motions it spares"), std::string::npos)
                << s.accuracy().warning;
        }
    }
}

// -((1 + u) u')' = 0 with u(0) = 0, u(1) = -3 has no solution with a
// positive conductivity (1 + u vanishes at u = -1): Newton's method finds a
// discrete one where it is negative, which must not pass for a result.
TEST(Newton, ACoefficientTurningNegativeOnTheSolutionIsAnError)
{
    for (Arithmetic arithmetic : {Arithmetic::Double, Arithmetic::Extended})
    {
        Model model(Discretisation(Mesh(0.0, 1.0, 20), Interpolation::Lagrange(1)),
                    WeakForm{terms::NonlinearDiffusion(1.0, 1.0)});
        model.fixValue(0.0, 0.0);
        model.fixValue(1.0, -3.0);
        NewtonSettings settings;
        settings.solver.arithmetic = arithmetic;
        try
        {
            SolveNewton(model, settings);
            ADD_FAILURE() << "no CoefficientError";
        }
        catch (const CoefficientError& e)
        {
            EXPECT_EQ(e.term(), "nonlinear diffusion");
            EXPECT_LE(e.value(), 0.0);
            EXPECT_GT(e.x(), 0.5) << "where u passes -1";
        }
    }
}

// The end forces of each element from its own equilibrium: for a
// cantilever under a uniform load q, M = EI w'' = q (L - x)^2 / 2 and
// V = M' = -q (L - x), and K_e u_e - F_e = (V(a), -M(a), -V(b), M(b)) on
// [a, b], exactly at the nodes.
TEST(ElementResidual, GivesTheEndForcesOfACantilever)
{
    const double q = -3.0, L = 2.0;
    Model model(Discretisation(Mesh(0.0, L, 6), Interpolation::Hermite()),
                WeakForm{terms::Bending(2.0), terms::Load(q)});
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    cantilever::ExpectEndForces(model, SolveLinearStatic(model), q, L);
}

// Double precision refined with residuals summed element by element: order
// 3 on 1e5 unknowns (condition 1e10) keeps its digits where a plain double
// solve loses five, and the estimate covers what it loses.
TEST(DoublePrecision, RefinedByElementsKeepsItsDigits)
{
    Diffusion d;
    d.f = [](double x) { return kPi * kPi * std::sin(kPi * x); };
    Model model(Discretisation(Mesh(0.0, 1.0, 33333), Interpolation::Lagrange(3)), d.Make());
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    const StaticSolution s = SolveLinearStatic(model, In(Arithmetic::Double));
    double worst = 0.0;
    const Mesh& mesh = model.discretisation().mesh();
    for (int e = 0; e <= mesh.elementCount(); e += 7)
        worst = std::max(worst, std::fabs(s.value(mesh.node(e)) - std::sin(kPi * mesh.node(e))));
    EXPECT_LT(worst, 1e-11);
    EXPECT_GE(s.accuracy().errorEstimate, worst);
}

// A beam in double: its element matrices' rounding, which refinement with
// those matrices cannot see, moves the nodal values (exact in exact
// arithmetic: the tip is q L^4 / 8 EI) by some (L / h)^2 units; the
// estimate must cover it, and stay near it.
TEST(DoublePrecision, BeamEstimateCoversItsElementsRounding)
{
    for (int n : {100, 3000})
    {
        Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Hermite()),
                    WeakForm{terms::Bending(1.0), terms::Load(1.0)});
        model.fixValue(0.0, 0.0);
        model.fixSlope(0.0, 0.0);
        const StaticSolution s = SolveLinearStatic(model, In(Arithmetic::Double));
        const double error = std::fabs(s.value(1.0) / 0.125 - 1.0);
        EXPECT_GT(error, 1e-14) << n << " elements"; // the rounding shows
        EXPECT_GE(s.accuracy().errorEstimate, error) << n << " elements";
        EXPECT_LT(s.accuracy().errorEstimate, 100 * error) << n << " elements";
    }
}

// Newton's residuals in double, summed element by element on the element's
// values less their constant part, reach the extended solution's digits
// (-((1 + u^2) u')' = f with u = sin(pi x), 1e5 elements).
TEST(DoublePrecision, NewtonResidualsByElements)
{
    const double pi = kPi;
    WeakForm form{terms::Stiffness(
                      "(1 + u^2) u' v'",
                      [](const Point& p, const Shape& u, const Shape& v) { return (1 + p.u * p.u) * u.dx * v.dx; },
                      RigidMotions::Constants)
                      .withTangent([](const Point& p, const Shape& du, const Shape& v)
                                   { return 2 * p.u * du.value * p.dudx * v.dx; }),
                  terms::Source(
                      [pi](const Point& p)
                      {
                          const double s = std::sin(pi * p.x), c = std::cos(pi * p.x);
                          return pi * pi * s * (1 + s * s - 2 * c * c);
                      })};
    Model model(Discretisation(Mesh(0.0, 1.0, 100000), Interpolation::Lagrange(1)), form);
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    NewtonSettings settings;
    settings.solver.arithmetic = Arithmetic::Double;
    const StaticSolution plain = SolveNewton(model, settings);
    settings.solver.arithmetic = Arithmetic::Extended;
    const StaticSolution extended = SolveNewton(model, settings);
    double difference = 0.0;
    for (std::size_t i = 0; i < plain.unknowns().size(); ++i)
        difference = std::max(difference, std::fabs(plain.unknowns()[i] - extended.unknowns()[i]));
    EXPECT_LT(difference, 1e-13);
}

// Each case builds a problem that cannot be solved; the message names the cause.
struct Unsolvable
{
    const char* name;
    std::function<void(const SolverSettings&)> solve;
    const char* message;
};

class UnsolvableProblem : public ::testing::TestWithParam<std::tuple<Unsolvable, Arithmetic>>
{
};

TEST_P(UnsolvableProblem, SaysWhatIsWrong)
{
    const Unsolvable& c = std::get<0>(GetParam());
    ExpectProblemError([&] { c.solve(In(std::get<1>(GetParam()))); }, c.message);
}

void SolveBar(const SolverSettings& settings, std::function<double(double)> a, bool fix, double f = 1.0)
{
    Diffusion d;
    d.a = std::move(a);
    d.f = [=](double) { return f; };
    Model model(Discretisation(Mesh(0.0, 1.0, 6, {0.5}), Interpolation::Lagrange(1)), d.Make());
    if (fix)
        model.fixValue(0.0, 0.0);
    SolveLinearStatic(model, settings);
}

void SolveBeamFixedAt(const SolverSettings& settings, std::vector<double> xs)
{
    Beam b;
    b.q = [](double) { return 1.0; };
    Model model(Discretisation(Mesh(0.0, 1.0, 4, {0.25}), Interpolation::Hermite()), b.Make());
    for (double x : xs)
        model.fixValue(x, 0.0);
    SolveLinearStatic(model, settings);
}

const Unsolvable kUnsolvable[] = {
    {"FreeBar",
     [](const SolverSettings& s)
     {
         SolveBar(
             s, [](double) { return 1.0; }, false);
     },
     "not held: a translation"},
    {"BeamOnOneSupport", [](const SolverSettings& s) { SolveBeamFixedAt(s, {0.25}); },
     "not held: a rotation about x = 0.25"},
    {"FreeBeam", [](const SolverSettings& s) { SolveBeamFixedAt(s, {}); }, "not held"},
    {"ZeroCoefficientOnARegion",
     [](const SolverSettings& s)
     {
         SolveBar(
             s, [](double x) { return x < 0.5 ? 1.0 : 0.0; }, true);
     },
     "the coefficient of the term 'diffusion' is 0 at x = 0.5"},
    {"NegativeCoefficient",
     [](const SolverSettings& s)
     {
         SolveBar(
             s, [](double) { return -1.0; }, true);
     },
     "the coefficient of the term 'diffusion' is -1 at x = "},
    {"ZeroLengthElement",
     [](const SolverSettings&) {
         Mesh({0.0, 0.5, 0.5, 1.0});
     },
     "element 1 has zero or negative length"},
    {"ConditionOffTheNodes",
     [](const SolverSettings&)
     {
         Diffusion d;
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)), d.Make());
         model.fixValue(0.3, 1.0);
     },
     "x = 0.3 is not a node"},
    {"SlopeOnLagrange",
     [](const SolverSettings&)
     {
         Diffusion d;
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(2)), d.Make());
         model.fixSlope(0.0, 1.0);
     },
     "only Hermite interpolation has slope unknowns"},
    {"ValueFixedTwice",
     [](const SolverSettings&)
     {
         Diffusion d;
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)), d.Make());
         model.fixValue(1.0, 1.0);
         model.fixValue(1.0, 2.0);
     },
     "the value at x = 1 is fixed twice"},
    {"SolutionOverflows",
     [](const SolverSettings& s)
     {
         SolveBar(
             s, [](double) { return 1e-20; }, true, 1e300);
     },
     "not finite"},
    // Elements so short that their stiffness 1/h^3 leaves double's range:
    // a message about the units, not "not held".
    {"ElementsBeyondRange",
     [](const SolverSettings& s)
     {
         Model model(Discretisation(Mesh(0.0, 1e-300, 10), Interpolation::Hermite()),
                     WeakForm{terms::Bending(1.0), terms::Load(1.0)});
         model.fixValue(0.0, 0.0);
         model.fixValue(1e-300, 0.0);
         SolveLinearStatic(model, s);
     },
     "the stiffness of the element on [0, 1e-301] is not a finite number"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnsolvableProblem,
                         ::testing::Combine(::testing::ValuesIn(kUnsolvable),
                                            ::testing::Values(Arithmetic::Double, Arithmetic::Extended)),
                         [](const auto& info)
                         { return std::string(std::get<0>(info.param).name) + Name(std::get<1>(info.param)); });

} // namespace
