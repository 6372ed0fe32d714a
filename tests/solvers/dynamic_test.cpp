// Second order in time: Newmark's exact rotation of a discrete mode and its
// energy, the standing wave of a bar, a cantilever released from its first
// mode, the logarithmic decrement of Rayleigh damping, the steady
// amplification of a harmonically driven beam, the energy balance of
// average acceleration with damping, loads and a moving support, the
// stability limit, and the adaptive integrator.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "expect_problem_error.h"
#include "transientcases.h"

using namespace fem1d;
using namespace transient;

namespace
{

// From a discrete mode phi (omega^2 = lambda) at rest, average acceleration
// gives cos(n Omega) phi exactly, tan(Omega / 2) = omega dt / 2, and keeps
// kinetic + strain energy to rounding: over two thousand steps.
TEST(DiscreteMode, AverageAccelerationRotatesItByItsExactAngle)
{
    const Model model = Bar(30, 2);
    const ModalSolution modes = SolveModes(model, 3);
    const LargeVector<double>& phi = modes.shape(2).unknowns();
    const double omega = std::sqrt(modes.eigenvalue(2)), dt = 0.01;
    const double angle = 2.0 * std::atan(omega * dt / 2.0);
    TransientSettings s;
    s.steps = 2000;
    s.endTime = 2000 * dt;
    s.initial = InitialField::Unknowns(phi);
    double largest = 0.0, drift = 0.0, energy0 = 0.0;
    const TransientSummary summary =
        SolveDynamic(model, s,
                     [&](const TimeState& state)
                     {
                         const double c = std::cos(state.index() * angle);
                         for (std::size_t i = 0; i < phi.size(); ++i)
                             largest = std::max(largest, std::fabs(state.unknowns()[i] - c * phi[i]));
                         const EnergyAccount& e = *state.energy();
                         if (state.index() == 0)
                             energy0 = e.kinetic + e.strain;
                         drift = std::max(drift, std::fabs(e.kinetic + e.strain - energy0) / energy0);
                     });
    EXPECT_LT(largest / LargestMagnitude(phi), 5e-12); // some units of rounding a step
    EXPECT_LT(drift, 1e-13);
    EXPECT_NEAR(energy0, 0.5 * modes.eigenvalue(2), 1e-12 * modes.eigenvalue(2)); // phi is M-orthonormal
    EXPECT_LT(summary.largestEnergyDrift, 1e-13);
}

// On a fine Hermite mesh K's entries are some 1e9 times K u for a smooth u:
// the strain energy must come from K u in the steps' arithmetic, or the
// balance drifts by rounding times that factor (1e-7 here, before).
TEST(EnergyAccount, AFineBeamBalancesToRounding)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 1000), Interpolation::Hermite()),
                WeakForm{terms::Bending(1.0), terms::Mass(1.0)});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    TransientSettings s;
    s.endTime = 0.02;
    s.steps = 100;
    s.initial = InitialField::Function([](double x) { return std::sin(kPi * x); },
                                       [](double x) { return kPi * std::cos(kPi * x); });
    const TransientSummary summary = SolveDynamic(model, s, nullptr);
    ASSERT_EQ(summary.accuracy.arithmetic, Arithmetic::Extended);
    EXPECT_LT(summary.largestEnergyDrift, 1e-11); // some units of rounding a step
}

// u = sin(pi x) cos(pi t) in a bar fixed at both ends (a = m = 1), on cubic
// elements fine enough that the error is the scheme's: second order in dt.
TEST(StandingWave, NewmarkMeetsItAtSecondOrder)
{
    const Model model = Bar(40, 3);
    const auto errorAtEnd = [&](int steps)
    {
        TransientSettings s;
        s.endTime = 2.0;
        s.steps = steps;
        s.initial = InitialField::Function([](double x) { return std::sin(kPi * x); });
        double error = 0.0;
        SolveDynamic(model, s,
                     [&](const TimeState& state)
                     {
                         const FieldSolution field = state.field();
                         for (double x : {0.25, 0.5})
                             error = std::max(
                                 error, std::fabs(field.value(x) - std::sin(kPi * x) * std::cos(kPi * state.time())));
                     });
        return error;
    };
    const double coarse = errorAtEnd(200), fine = errorAtEnd(400);
    EXPECT_LT(fine, 1e-4);
    EXPECT_NEAR(std::log2(coarse / fine), 2.0, 0.02);
}

// A cantilever (EI = rho A = L = 1) released from its first mode shape of
// the beam equation swings with the period 2 pi / omega_1, omega_1 =
// 1.8751040687^2: its tip crosses zero at T/4, 3T/4, 5T/4.
TEST(Cantilever, ReleasedFromItsFirstModeSwingsWithItsPeriod)
{
    const double b = 1.8751040687119611, omega = b * b, period = 2 * kPi / omega;
    const double sigma = (std::cosh(b) + std::cos(b)) / (std::sinh(b) + std::sin(b));
    const auto shape = [=](double x)
    { return std::cosh(b * x) - std::cos(b * x) - sigma * (std::sinh(b * x) - std::sin(b * x)); };
    const auto slope = [=](double x)
    { return b * (std::sinh(b * x) + std::sin(b * x) - sigma * (std::cosh(b * x) - std::cos(b * x))); };
    Model model(Discretisation(Mesh(0.0, 1.0, 20), Interpolation::Hermite()),
                WeakForm{terms::Bending(1.0), terms::Mass(1.0)});
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    TransientSettings s;
    s.steps = 3000;
    s.endTime = 1.5 * period;
    s.initial = InitialField::Function(shape, slope);
    const int tip = model.discretisation().valueUnknownAt(1.0);
    std::vector<double> crossings;
    double previous = 0.0, previousTime = 0.0;
    SolveDynamic(model, s,
                 [&](const TimeState& state)
                 {
                     const double w = state.unknowns()[tip];
                     if (state.index() > 0 && (previous > 0.0) != (w > 0.0))
                         crossings.push_back(previousTime + (state.time() - previousTime) * previous / (previous - w));
                     previous = w;
                     previousTime = state.time();
                 });
    ASSERT_EQ(crossings.size(), 3u);
    EXPECT_NEAR(crossings[0] / period, 0.25, 1e-4);
    EXPECT_NEAR(crossings[1] / period, 0.75, 1e-4);
    EXPECT_NEAR(crossings[2] / period, 1.25, 1e-4);
}

// Rayleigh damping C = alpha M + beta K keeps a discrete mode alone and
// damps it with zeta = alpha / (2 omega) + beta omega / 2: one damped period
// later the field is exp(-delta) times what it was, the logarithmic
// decrement delta = 2 pi zeta / (1 - zeta^2)^(1/2).
TEST(RayleighDamping, SingleModeDecaysByItsLogarithmicDecrement)
{
    const Model model = Bar(10, 2);
    const ModalSolution modes = SolveModes(model, 1);
    const double omega = std::sqrt(modes.eigenvalue(0));
    const RayleighDamping damping{0.2, 0.002};
    const double zeta = damping.alpha / (2 * omega) + damping.beta * omega / 2;
    const double dampedPeriod = 2 * kPi / (omega * std::sqrt(1 - zeta * zeta));
    const double decrement = 2 * kPi * zeta / std::sqrt(1 - zeta * zeta);
    TransientSettings s;
    s.steps = 8000; // the discrete decrement differs by O(omega^2 dt^2)
    s.endTime = 2 * dampedPeriod;
    s.damping = damping;
    s.initial = InitialField::Unknowns(modes.shape(0).unknowns());
    // A mode at rest starts at a peak of the undamped motion; the damped one
    // starts with a phase, so compare the same phase one period later.
    std::vector<double> middle;
    const int centre = model.discretisation().valueUnknownAt(0.5);
    SolveDynamic(model, s, [&](const TimeState& state) { middle.push_back(state.unknowns()[centre]); });
    ASSERT_EQ(middle.size(), 8001u);
    for (int n : {0, 1000, 2600})
        EXPECT_NEAR(middle[n + 4000] / middle[n], std::exp(-decrement), 4e-5) << "step " << n;
}

// A simply supported beam (EI = rho A = L = 1, omega_1 = pi^2) under
// q = sin(pi x) sin(Omega t), which excites its first mode alone, with mass
// damping alpha = 2 zeta omega_1: once the start has died away its middle
// swings at the modal amplification 1 / ((1 - r^2)^2 + (2 zeta r)^2)^(1/2)
// times the static 1 / omega_1^2.
TEST(HarmonicResponse, DampedBeamSwingsAtTheModalAmplification)
{
    const double omega1 = kPi * kPi, zeta = 0.05, r = 0.8, Omega = r * omega1;
    Model model(Discretisation(Mesh(0.0, 1.0, 10), Interpolation::Hermite()),
                WeakForm{terms::Bending(1.0), terms::Mass(1.0),
                         terms::Load([](const Point& p) { return std::sin(kPi * p.x); }, TimeFunction::Sine(Omega))});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    const double forcingPeriod = 2 * kPi / Omega;
    TransientSettings s;
    s.steps = 200 * 50;
    s.endTime = 50 * forcingPeriod;
    s.damping = {2 * zeta * omega1, 0.0};
    s.estimateTimeError = false;
    double amplitude = 0.0;
    const int middle = model.discretisation().valueUnknownAt(0.5);
    SolveDynamic(model, s,
                 [&](const TimeState& state)
                 {
                     if (state.time() > s.endTime - forcingPeriod)
                         amplitude = std::max(amplitude, std::fabs(state.unknowns()[middle]));
                 });
    const double amplification = 1.0 / std::sqrt(std::pow(1 - r * r, 2) + std::pow(2 * zeta * r, 2));
    EXPECT_NEAR(amplitude * omega1 * omega1 / amplification, 1.0, 2e-3);
}

// Average acceleration balances its account to rounding with Rayleigh
// damping, a load that varies in time and a support that moves (whose
// reaction works).
TEST(EnergyAccount, AverageAccelerationBalancesWithDampingLoadsAndAMovingSupport)
{
    Model model(Discretisation(Mesh(0.0, 2.0, 24), Interpolation::Lagrange(2)),
                WeakForm{terms::Diffusion(3.0), terms::Mass(0.5),
                         terms::Source([](const Point& p) { return 1.0 + p.x; }, TimeFunction::Cosine(4.0))});
    model.fixValue(0.0, 0.02, TimeFunction::Sine(7.0));
    model.addSpring(2.0, 5.0);
    model.addPointLoad(1.0, -2.0, TimeFunction::Pulse(0.1, 0.3));
    TransientSettings s;
    s.endTime = 1.0;
    s.steps = 500;
    s.damping = {0.3, 0.001};
    double balance = 0.0, scale = 0.0, initial = 0.0, work = 0.0, dissipated = 0.0;
    SolveDynamic(model, s,
                 [&](const TimeState& state)
                 {
                     const EnergyAccount& e = *state.energy();
                     if (state.index() == 0)
                         initial = e.kinetic + e.strain;
                     balance = std::max(balance, std::fabs(e.kinetic + e.strain - initial - e.work + e.dissipated));
                     scale = std::max(scale, e.kinetic + e.strain);
                     work = e.work;
                     dissipated = e.dissipated;
                 });
    EXPECT_GT(dissipated, 0.0);
    EXPECT_GT(std::fabs(work), 1e-3 * scale); // the loads and the support worked
    EXPECT_LT(balance / scale, 1e-11);        // the rounding of 500 steps' sums
}

// Newmark with 2 beta < gamma is stable below Omega = (gamma / 2 - beta)^(-1/2)
// / omega_max: refused above it, quoting the limit.
TEST(StabilityLimit, ConditionalNewmarkRefusesAStepAboveItsLimit)
{
    const Model model = Bar(20, 1);
    TransientSettings s;
    s.scheme = TimeScheme::Newmark(0.1, 0.5);
    s.steps = 100;
    const double limit = 1.0 / std::sqrt((0.25 - 0.1) * 12.0 * 400.0);
    s.endTime = 100 * 1.001 * limit;
    ExpectProblemError([&] { SolveDynamic(model, s, nullptr); }, "is above the stability limit 0.0372678 of Newmark");
    s.endTime = 100 * 0.999 * limit;
    EXPECT_NEAR(SolveDynamic(model, s, nullptr).stabilityLimit, limit, 1e-12 * limit);
}

// IDA on the first-order system of u and the velocity: the standing wave
// within ten times its tolerance, and an estimate not below the error.
TEST(AdaptiveIntegrator, StandingWaveWithinItsToleranceAndEstimated)
{
    const Model model = Bar(40, 3);
    TransientSettings s;
    s.endTime = 2.0;
    s.steps = 40;
    s.scheme = TimeScheme::Adaptive(1e-8);
    s.initial = InitialField::Function([](double x) { return std::sin(kPi * x); });
    double error = 0.0;
    const TransientSummary summary =
        SolveDynamic(model, s,
                     [&](const TimeState& state)
                     {
                         const double exact = std::cos(kPi * state.time());
                         error = std::max(error, std::fabs(state.field().value(0.5) - exact));
                         // The velocity too, -pi sin(pi t) at the middle (its own tolerance
                         // is relative to its own size, and its error adds up faster).
                         EXPECT_NEAR(state.rate()[model.discretisation().valueUnknownAt(0.5)],
                                     -kPi * std::sin(kPi * state.time()), 1e-5);
                     });
    EXPECT_LT(error, 1e-7);
    EXPECT_GE(summary.timeErrorEstimate, 0.5 * error);
    EXPECT_LT(summary.largestEnergyDrift, 1e-6);
}

TEST(Settings, DynamicRefusesTheThetaMethodAndAStaticVelocity)
{
    const Model model = Bar(4, 1);
    TransientSettings s;
    s.scheme = TimeScheme::Theta(0.5);
    ExpectProblemError([&] { SolveDynamic(model, s, nullptr); }, "the theta method is for first-order problems");
    s.scheme = TimeScheme::Newmark(0.25, 0.4);
    ExpectProblemError([&] { SolveDynamic(model, s, nullptr); }, "gamma must lie from 1/2 to 1");
    s.scheme = TimeScheme();
    s.velocity = InitialField::Static();
    ExpectProblemError([&] { SolveDynamic(model, s, nullptr); }, "the initial velocity cannot be a static solution");
    s.velocity = InitialField::Zero();
    s.damping = {-1.0, 0.0};
    ExpectProblemError([&] { SolveDynamic(model, s, nullptr); }, "Rayleigh damping needs alpha >= 0");
}

} // namespace
