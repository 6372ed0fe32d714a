// First order in time: the theta method and the adaptive integrator against
// the series of the heated slab, the exact semi-discrete solution from the
// mesh's own modes, the theta method's exact amplification of a discrete
// mode, the surface temperature wave of a long slab, and the balance of the
// reactions with the capacity terms.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "expect_problem_error.h"
#include "transientcases.h"

using namespace fem1d;
using namespace transient;

namespace
{

// The heated slab: u(x, 0) = 1, u(0) = u(1) = 0, a = m = 1, at x = 1/2:
// the sum of 4/(n pi) sin(n pi / 2) exp(-n^2 pi^2 t) over odd n.
struct SeriesValue
{
    double t, u;
};
const SeriesValue kSlab[] = {{0.01, 0.9991860960}, {0.05, 0.7723116069}, {0.1, 0.4744874604}, {0.5, 0.009156990290}};

// The field at x = 1/2 at each of the slab's times, by the scheme given on
// cubic elements. The nodal initial field drops from 1 to 0 within the
// first element: heat of the order of h lost, an error of the order of h.
std::vector<double> SlabAtMiddle(const TimeScheme& scheme, int steps, int elements)
{
    const Model model = Bar(elements, 3);
    TransientSettings s;
    s.endTime = 0.5;
    s.steps = steps;
    s.scheme = scheme;
    s.initial = InitialField::Function([](double) { return 1.0; });
    std::vector<double> values;
    SolveTransient(model, s,
                   [&](const TimeState& state)
                   {
                       for (const SeriesValue& v : kSlab)
                           if (std::fabs(state.time() - v.t) < 1e-12)
                               values.push_back(state.field().value(0.5));
                   });
    return values;
}

// Crank-Nicolson and the adaptive integrator meet the series within the
// discretisation error, which falls as h^2 once the start's steep layers
// have spread (by at least h^1.5 at t = 0.01).
TEST(HeatedSlab, CrankNicolsonAndTheAdaptiveIntegratorMeetTheSeries)
{
    const std::vector<double> coarse = SlabAtMiddle(TimeScheme::Theta(0.5), 5000, 50);
    const std::vector<double> fine = SlabAtMiddle(TimeScheme::Theta(0.5), 5000, 100);
    const std::vector<double> adaptive = SlabAtMiddle(TimeScheme::Adaptive(1e-9), 50, 100);
    ASSERT_EQ(coarse.size(), 4u);
    ASSERT_EQ(fine.size(), 4u);
    ASSERT_EQ(adaptive.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const double coarseError = coarse[i] - kSlab[i].u, fineError = fine[i] - kSlab[i].u;
        EXPECT_LT(std::fabs(fineError), 1.5e-5) << "t = " << kSlab[i].t;
        EXPECT_LT(std::fabs(adaptive[i] - kSlab[i].u), 1.5e-5) << "t = " << kSlab[i].t;
        EXPECT_GT(coarseError / fineError, kSlab[i].t < 0.05 ? 2.8 : 3.8) << "t = " << kSlab[i].t;
    }
}

// The slab on 20 quadratic elements, and its exact semi-discrete solution.
struct SemiDiscreteSlab
{
    Model model = Bar(20, 2);
    ModalSolution modes = AllModes(model);
    LargeVector<double> start = [this]
    {
        LargeVector<double> u(model.discretisation().unknownCount(), 1.0);
        u.front() = u.back() = 0.0; // the prescribed values at t = 0, as the stepping starts
        return u;
    }();

    LargeVector<double> exact(double t) const
    {
        return FromModes(model, modes, start, t, [](double lambda, double time) { return std::exp(-lambda * time); });
    }
    // The largest error at the output times, and the summary; the run
    // starting at the time shift.
    double largestError(const TransientSettings& s, TransientSummary* summary = nullptr, double shift = 0.0) const
    {
        double largest = 0.0;
        const TransientSummary done = SolveTransient(
            model, s,
            [&](const TimeState& state)
            {
                if (state.index() > 0)
                    largest = std::max(largest, LargestDifference(state.unknowns(), exact(state.time() + shift)));
            });
        if (summary != nullptr)
            *summary = done;
        return largest;
    }
    TransientSettings settings(const TimeScheme& scheme, int steps, double end = 0.1) const
    {
        TransientSettings s;
        s.endTime = end;
        s.steps = steps;
        s.scheme = scheme;
        s.initial = InitialField::Function([](double) { return 1.0; });
        return s;
    }
};

// The error at t = 0.1, the discretisation in space taken out: backward
// Euler halves it with the step, Crank-Nicolson quarters it (the prescribed
// values set at t = 0 keep its order).
TEST(ObservedOrder, OneForBackwardEulerTwoForCrankNicolson)
{
    const SemiDiscreteSlab slab;
    const auto errorAtEnd = [&](double theta, int steps)
    {
        LargeVector<double> last;
        SolveTransient(slab.model, slab.settings(TimeScheme::Theta(theta), steps),
                       [&](const TimeState& s)
                       {
                           if (s.index() == steps)
                               last = s.unknowns();
                       });
        return LargestDifference(last, slab.exact(0.1));
    };
    for (const auto& [theta, order] : {std::pair<double, double>{1.0, 1.0}, {0.5, 2.0}})
    {
        const double coarse = errorAtEnd(theta, 400), fine = errorAtEnd(theta, 800), finer = errorAtEnd(theta, 1600);
        EXPECT_NEAR(std::log2(coarse / fine), order, 0.05) << "theta = " << theta;
        EXPECT_NEAR(std::log2(fine / finer), order, 0.05) << "theta = " << theta;
    }
}

// The adaptive integrator's error over every output time stays near its
// tolerance, and its estimate is not below the error it estimates.
TEST(AdaptiveIntegrator, ErrorWithinTenTimesTheToleranceAndEstimated)
{
    const SemiDiscreteSlab slab;
    for (double tolerance : {1e-4, 1e-6, 1e-8, 1e-10})
    {
        TransientSummary summary;
        const double error = slab.largestError(slab.settings(TimeScheme::Adaptive(tolerance), 20), &summary);
        EXPECT_LE(error, 10 * tolerance) << "tol = " << tolerance;
        EXPECT_GE(summary.timeErrorEstimate, 0.5 * error) << "tol = " << tolerance;
        EXPECT_GT(summary.steps, 0);
        EXPECT_LE(summary.smallestStep, summary.largestStep);
    }
}

// A source of frequency 1e12 is faster than any step the tolerance allows:
// the integrator stops at its budget of steps and says why, where it once
// stepped on for hours.
TEST(AdaptiveIntegrator, ATimeFunctionFasterThanAnyStepIsRefusedAtTheBudget)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 10), Interpolation::Lagrange(1)),
                WeakForm{terms::Diffusion(1.0), terms::Mass(1.0), terms::Source(1.0, TimeFunction::Sine(1e12))});
    model.fixValue(0.0, 0.0);
    TransientSettings s;
    s.scheme = TimeScheme::Adaptive(1e-6);
    s.steps = 10;
    s.mostAdaptiveSteps = 2000;
    ExpectProblemError([&] { SolveTransient(model, s, nullptr); },
                       "the adaptive integrator took 2000 steps and reached t = ");
}

// The fixed-step estimate, from twice the step, against the error it
// estimates on the smooth part of the slab's history (from t = 0.02 on).
TEST(FixedSteps, TheEstimateFromTwiceTheStepMeetsTheError)
{
    const SemiDiscreteSlab slab;
    for (double theta : {1.0, 0.5})
    {
        TransientSettings s = slab.settings(TimeScheme::Theta(theta), 200);
        s.initial = InitialField::Unknowns(slab.exact(0.02));
        TransientSummary summary;
        const double error = slab.largestError(s, &summary, 0.02);
        EXPECT_GT(summary.timeErrorEstimate, 0.7 * error / summary.largestMagnitude) << theta;
        EXPECT_LT(summary.timeErrorEstimate, 1.5 * error / summary.largestMagnitude) << theta;
    }
}

// From a discrete mode phi (eigenvalue lambda) the theta method gives
// r^n phi exactly, r = (1 - (1 - theta) lambda dt) / (1 + theta lambda dt):
// to rounding over a thousand steps, for the explicit method too below its
// limit, and for Crank-Nicolson on the highest mode with lambda dt = 540,
// where r is -0.9926. (Each mode is the slowest to decay among those that
// rounding adds, so that it stays the largest.)
TEST(DiscreteMode, ThetaMethodMultipliesItByItsAmplificationEachStep)
{
    const Model model = Bar(30, 2);
    const ModalSolution modes = AllModes(model);
    struct Case
    {
        double theta, dt;
        int mode;
    };
    for (const Case& c : {Case{0.0, 2e-5, 3}, Case{0.3, 2e-5, 3}, Case{0.5, 2e-5, 3}, Case{1.0, 2e-5, 3},
                          Case{0.5, 1e-2, modes.modeCount() - 1}})
    {
        const double theta = c.theta, dt = c.dt;
        const LargeVector<double>& phi = modes.shape(c.mode).unknowns();
        const double lambda = modes.eigenvalue(c.mode);
        TransientSettings s;
        s.steps = 1000;
        s.endTime = 1000 * dt;
        s.scheme = TimeScheme::Theta(theta);
        s.initial = InitialField::Unknowns(phi);
        const double r = (1.0 - (1.0 - theta) * lambda * dt) / (1.0 + theta * lambda * dt);
        double largest = 0.0;
        SolveTransient(model, s,
                       [&](const TimeState& state)
                       {
                           const double rn = std::pow(r, state.index());
                           for (std::size_t i = 0; i < phi.size(); ++i)
                               largest = std::max(largest, std::fabs(state.unknowns()[i] - rn * phi[i]) /
                                                               (std::fabs(rn) * LargestMagnitude(phi)));
                       });
        EXPECT_LT(largest, 1e-12) << "theta = " << theta;
    }
}

// Explicit steps: the bound of the largest eigenvalue is above the true one
// and within a percent of it on a uniform linear mesh; a step above the
// limit 2 / lambda is refused, quoting it, and one below it taken.
TEST(StabilityLimit, ExplicitStepAboveTheLimitIsRefusedBelowItTaken)
{
    const Model model = Bar(40, 1);
    const ModalSolution modes = AllModes(model);
    const double largest = modes.eigenvalue(modes.modeCount() - 1);
    TransientSettings s;
    s.scheme = TimeScheme::Theta(0.0);
    s.steps = 100;
    s.endTime = 100 * 1.001 * 2.0 / (12.0 * 40 * 40); // just above 2 / (12 / h^2)
    ExpectProblemError([&] { SolveTransient(model, s, nullptr); },
                       "is above the stability limit 0.000104167 of theta = 0");
    s.endTime = 100 * 0.999 * 2.0 / (12.0 * 40 * 40);
    const TransientSummary summary = SolveTransient(model, s, nullptr);
    EXPECT_GE(summary.eigenvalueBound, largest);
    EXPECT_LT(summary.eigenvalueBound, 1.01 * largest);
    EXPECT_DOUBLE_EQ(summary.stabilityLimit, 2.0 / summary.eigenvalueBound);
}

// A long slab whose surface follows A sin(omega t): the amplitude at depth
// x is A exp(-k x), k = (omega / 2 a)^(1/2), once the start has died away
// (here it starts from the periodic solution, which the slowest modes of a
// long slab would take long to forget).
TEST(SurfaceWave, AmplitudeDecaysWithDepthAsTheClosedForm)
{
    const double omega = 2 * kPi, k = std::sqrt(omega / 2.0);
    // The periodic solution exp(-k x) sin(omega t - k x) from its value at t = 0 on.
    const auto periodic = [k](double x) { return std::exp(-k * x) * std::sin(-k * x); };
    Model model(Discretisation(Mesh(0.0, 8.0, 400), Interpolation::Lagrange(2)),
                WeakForm{terms::Diffusion(1.0), terms::Mass(1.0)});
    model.fixValue(0.0, 1.0, TimeFunction::Sine(omega));
    model.fixValue(8.0, 0.0);
    TransientSettings s;
    s.endTime = 2.0;
    s.steps = 400;
    s.initial = InitialField::Function(periodic);
    double high05 = 0.0, high1 = 0.0;
    SolveTransient(model, s,
                   [&](const TimeState& state)
                   {
                       if (state.time() < 1.0 - 1e-9) // the second period
                           return;
                       const FieldSolution field = state.field();
                       high05 = std::max(high05, std::fabs(field.value(0.5)));
                       high1 = std::max(high1, std::fabs(field.value(1.0)));
                   });
    EXPECT_NEAR(high05 / std::exp(-k * 0.5), 1.0, 2e-3);
    EXPECT_NEAR(high1 / std::exp(-k * 1.0), 1.0, 2e-3);
}

// A source switched on and a capacity: at t_end the reactions of the fixed
// ends balance the source and the capacity terms m u_t, element by element.
TEST(Reactions, BalanceTheLoadsWithTheCapacityTerms)
{
    Model model(Discretisation(Mesh(0.0, 2.0, 16), Interpolation::Lagrange(2)),
                WeakForm{terms::Diffusion(1.5), terms::Mass(3.0), terms::Source(4.0, TimeFunction::Ramp(0.2))});
    model.fixValue(0.0, 0.0);
    model.fixValue(2.0, 1.0, TimeFunction::Sine(2.0));
    TransientSettings s;
    s.endTime = 0.5;
    s.steps = 50;
    bool checked = false;
    SolveTransient(model, s,
                   [&](const TimeState& state)
                   {
                       if (state.index() != s.steps)
                           return;
                       const ElementEndForces forces(model, state);
                       double reactions = 0.0;
                       for (const Reaction& r : state.reactions())
                           reactions += r.value;
                       EXPECT_NEAR(forces.distributedLoad().force, 4.0 * 2.0, 1e-12); // the ramp is over
                       const double capacity = forces.distributedInertia().force;
                       EXPECT_GT(std::fabs(capacity), 0.1); // still heating: a real part of the balance
                       EXPECT_NEAR(reactions + forces.distributedLoad().force + capacity, 0.0, 1e-11);
                       EXPECT_NEAR(forces.flux(0, ElementEnd::Start), state.reactions()[0].value, 1e-11);
                       EXPECT_LT(forces.imbalance(), 1e-12);
                       checked = true;
                   });
    EXPECT_TRUE(checked);
}

// -(a (1 + beta u) u')' + u_t = f with u = exp(-t) sin(pi x) as solution:
// Newton at each Crank-Nicolson step, second order in time.
TEST(NonlinearSteps, ManufacturedSolutionConvergesAtSecondOrder)
{
    const double beta = 0.5;
    const auto exact = [](double x, double t) { return std::exp(-t) * std::sin(kPi * x); };
    const Coefficient f = [beta](const Point& p)
    {
        const double u = std::exp(-p.t) * std::sin(kPi * p.x), ux = std::exp(-p.t) * kPi * std::cos(kPi * p.x);
        const double uxx = -kPi * kPi * u;
        return -u - ((1.0 + beta * u) * uxx + beta * ux * ux);
    };
    Model model(Discretisation(Mesh(0.0, 1.0, 60), Interpolation::Lagrange(3)),
                WeakForm{terms::NonlinearDiffusion(1.0, beta), terms::Mass(1.0), terms::Source(f)});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    const auto errorAtEnd = [&](int steps)
    {
        TransientSettings s;
        s.endTime = 0.5;
        s.steps = steps;
        s.initial = InitialField::Function([&](double x) { return exact(x, 0.0); });
        double error = 0.0;
        const TransientSummary summary =
            SolveTransient(model, s,
                           [&](const TimeState& state)
                           {
                               if (state.index() == steps)
                                   error = std::fabs(state.field().value(0.5) - exact(0.5, 0.5));
                           });
        EXPECT_GE(summary.newtonIterations, steps); // at least one iteration a step
        return error;
    };
    const double coarse = errorAtEnd(20), fine = errorAtEnd(40);
    EXPECT_LT(coarse, 1e-4);
    EXPECT_NEAR(std::log2(coarse / fine), 2.0, 0.1);
}

// -u'' + u_t = f with u = exp(-t) sin(pi x): a source of the user's that
// reads Point::t, assembled again at each time, by the theta method and by
// the adaptive integrator (whose residual forms the load at every call).
TEST(LinearSteps, ASourceThatReadsTheTimeMeetsTheManufacturedSolution)
{
    const Coefficient f = [](const Point& p) { return (kPi * kPi - 1.0) * std::exp(-p.t) * std::sin(kPi * p.x); };
    Model model(Discretisation(Mesh(0.0, 1.0, 40), Interpolation::Lagrange(3)),
                WeakForm{terms::Diffusion(1.0), terms::Mass(1.0), terms::Source(f)});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    for (const TimeScheme& scheme : {TimeScheme::Theta(0.5), TimeScheme::Adaptive(1e-8)})
    {
        TransientSettings s;
        s.endTime = 0.5;
        s.steps = 200;
        s.scheme = scheme;
        s.initial = InitialField::Function([](double x) { return std::sin(kPi * x); });
        double error = 0.0, rateError = 0.0;
        SolveTransient(model, s,
                       [&](const TimeState& state)
                       {
                           const double decay = std::exp(-state.time());
                           error = std::max(error, std::fabs(state.field().value(0.5) - decay));
                           // du/dt from the equation at that time, -exp(-t) sin(pi x) to the
                           // space discretisation's error of a second difference (h^2).
                           rateError = std::max(rateError, std::fabs(state.rate()[60] + decay));
                       });
        EXPECT_LT(error, 2e-6) << static_cast<int>(scheme.kind);
        EXPECT_LT(rateError, 1e-3) << static_cast<int>(scheme.kind);
    }
}

// Loads that vary in time are for the transient solvers; a static solve
// takes the model at a time.
TEST(TimeFunctions, StaticSolversRefuseThemAndTakeTheModelAtATime)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)),
                WeakForm{terms::Diffusion(2.0), terms::Mass(1.0)});
    model.fixValue(0.0, 0.0);
    model.addPointLoad(1.0, 3.0, TimeFunction::Ramp(4.0));
    ExpectProblemError([&] { SolveLinearStatic(model); }, "vary in time");
    // u(1) = P g(t) / a, g(1) = 1/4.
    EXPECT_NEAR(SolveLinearStatic(model.atTime(1.0)).value(1.0), 3.0 * 0.25 / 2.0, 1e-14);
}

TEST(Settings, RefusedBeforeAnyStep)
{
    const Model model = Bar(4, 1);
    const auto refused = [&](const std::function<void(TransientSettings&)>& change, const char* message)
    {
        TransientSettings s;
        change(s);
        ExpectProblemError([&] { SolveTransient(model, s, nullptr); }, message);
    };
    refused([](TransientSettings& s) { s.endTime = 0.0; }, "the end time must be a positive finite number");
    refused([](TransientSettings& s) { s.steps = 0; }, "the number of steps must be at least 1");
    refused([](TransientSettings& s) { s.scheme = TimeScheme::Theta(1.5); }, "theta must lie from 0 to 1");
    refused([](TransientSettings& s) { s.scheme = TimeScheme::Newmark(); }, "Newmark's method is for second-order");
    refused([](TransientSettings& s) { s.scheme = TimeScheme::Adaptive(1.0); }, "the tolerance must lie above 0");
    refused([](TransientSettings& s) { s.damping.alpha = 1.0; }, "damping belongs to second-order problems");
    refused([](TransientSettings& s) { s.initial = InitialField::Unknowns(LargeVector<double>(3, 0.0)); },
            "the initial unknowns are 3 numbers, but the discretisation has 5");
    Model noMass(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)), WeakForm{terms::Diffusion(1.0)});
    noMass.fixValue(0.0, 0.0);
    ExpectProblemError([&] { SolveTransient(noMass, TransientSettings(), nullptr); }, "has no mass term");
}

} // namespace
