/*
 * Runs first- and second-order transient solves. Integrate checks the settings and builds a
 * TimeSystem. It then forms the initial unknowns (and, for second order, velocities) with the
 * prescribed values set at t = 0. From there it either hands over to adaptive integration or
 * checks stability and runs a fixed-step ThetaStepper or NewmarkStepper. A twin at half as many
 * steps can run alongside, and its difference gives a Richardson estimate of the error in time. An
 * Observation records each step, and the summary gathers steps, iterations, energy drift, error
 * estimates relative to the largest magnitude, and warnings.
 */
#include "solvers/transient.h"

#include <cfloat>
#include <cstdio>
#include <cmath>
#include <memory>

#include "linalg/vectornorms.h"
#include "solvers/adaptiveintegration.h"
#include "solvers/energybook.h"
#include "solvers/linearstatic.h"
#include "solvers/newmarkstepper.h"
#include "solvers/newton.h"
#include "solvers/observation.h"
#include "solvers/stabilitylimit.h"
#include "solvers/thetastepper.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

std::string ShortNumber(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", x);
    // The result has three significant figures in exponent form: 12345 prints as "1.23e+04".
    return text;
}

// Six figures, for the numbers of a message.
std::string Figures(double x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", x);
    return text;
}

TimeScheme Resolved(const TimeScheme& scheme, bool second)
{
    if (scheme.kind != TimeScheme::Kind::Default)
        return scheme;
    // Default becomes Newmark with beta 1/4 and gamma 1/2 for second order, and theta 1/2 for
    // first order.
    return second ? TimeScheme::Newmark(0.25, 0.5) : TimeScheme::Theta(0.5);
}

void CheckScheme(const TimeScheme& scheme, bool second)
{
    using Kind = TimeScheme::Kind;
    if (scheme.kind == Kind::Theta && second)
        throw ProblemError("the theta method is for first-order problems: use Newmark's method for SolveDynamic");
    if (scheme.kind == Kind::Newmark && !second)
        throw ProblemError("Newmark's method is for second-order problems: use the theta method for SolveTransient");
    // Each range test is negated so that a NaN parameter is also rejected.
    if (scheme.kind == Kind::Theta && !(scheme.theta >= 0.0 && scheme.theta <= 1.0))
        throw ProblemError("theta must lie from 0 to 1, not " + NumberText(scheme.theta));
    if (scheme.kind == Kind::Newmark && !(scheme.beta > 0.0 && scheme.beta <= 1.0))
        throw ProblemError("Newmark's beta must lie above 0 (and at most 1), not " + NumberText(scheme.beta));
    if (scheme.kind == Kind::Newmark && !(scheme.gamma >= 0.5 && scheme.gamma <= 1.0))
        throw ProblemError("Newmark's gamma must lie from 1/2 to 1, not " + NumberText(scheme.gamma));
    if (scheme.kind == Kind::Adaptive && !(scheme.tolerance > 0.0 && scheme.tolerance < 1.0))
        throw ProblemError("the tolerance must lie above 0 and below 1, not " + NumberText(scheme.tolerance));
}

void CheckSettings(const TransientSettings& settings, bool second)
{
    if (!(settings.endTime > 0.0) || !std::isfinite(settings.endTime))
        throw ProblemError("the end time must be a positive finite number, not " + NumberText(settings.endTime));
    if (settings.steps < 1)
        throw ProblemError("the number of steps must be at least 1, not " + std::to_string(settings.steps));
    // The resolved scheme is checked, so Default is mapped to a concrete kind before the checks.
    CheckScheme(Resolved(settings.scheme, second), second);
    if (!second && (settings.damping.alpha != 0.0 || settings.damping.beta != 0.0))
        throw ProblemError("damping belongs to second-order problems (SolveDynamic)");
    if (!second && settings.velocity.kind() != InitialField::Kind::Zero)
        throw ProblemError("an initial velocity belongs to second-order problems (SolveDynamic)");
    // This check holds for both orders; for first order, any non-zero velocity has already been
    // rejected above.
    if (settings.velocity.kind() == InitialField::Kind::Static)
        throw ProblemError("the initial velocity cannot be a static solution: give a field, or zero");
}

// The initial field as given: Static is the static solution of the model at t = 0.
LargeVector<double> InitialUnknowns(const Model& model, const TransientSettings& settings, const TimeSystem& system)
{
    // A non-static field is read onto the discretisation. A static one is solved at t = 0, by the
    // linear solver or by Newton according to isLinear.
    if (settings.initial.kind() != InitialField::Kind::Static)
        return settings.initial.unknownsOn(model.discretisation());
    const Model atStart = model.atTime(0.0);
    if (system.isLinear())
        return SolveLinearStatic(atStart, settings.solver).unknowns();
    return SolveNewton(atStart, settings.newton).unknowns();
}

// The conditionally stable schemes' limit from the element bound; a
// ProblemError for a step above it, or for a problem the bound cannot guard.
void CheckStability(const TimeScheme& scheme, const TimeSystem& system, double step, TransientSummary& summary)
{
    const bool theta = scheme.kind == TimeScheme::Kind::Theta;
    // Theta >= 1/2, or 2 beta >= gamma, is unconditionally stable. Here the function returns
    // before the summary's bound and limit are set.
    if (theta ? scheme.theta >= 0.5 : 2.0 * scheme.beta >= scheme.gamma)
        return;
    const std::string what =
        theta ? "theta = " + NumberText(scheme.theta)
              : "Newmark's beta = " + NumberText(scheme.beta) + ", gamma = " + NumberText(scheme.gamma);
    if (!system.isLinear() || !system.isSymmetric())
        throw ProblemError(what + " is only conditionally stable, and its stability limit is known here for a "
                                  "linear, symmetric problem only (no convection, nothing depending on the "
                                  "solution or the time): choose an unconditionally stable scheme");
    summary.eigenvalueBound = LargestEigenvalueBound(system.model());
    summary.stabilityLimit = theta ? ThetaStabilityLimit(scheme.theta, summary.eigenvalueBound)
                                   : NewmarkStabilityLimit(scheme.beta, scheme.gamma, summary.eigenvalueBound);
    if (step > summary.stabilityLimit)
        throw ProblemError(
            "the step " + NumberText(step) + " is above the stability limit " + Figures(summary.stabilityLimit) +
            " of " + what + " (from the largest eigenvalue of M^-1 K, at most " + Figures(summary.eigenvalueBound) +
            "): take at least " +
            std::to_string(static_cast<long long>(std::ceil(step / summary.stabilityLimit * 1.0000001))) +
            " times as many steps, or an unconditionally stable scheme");
}

std::unique_ptr<FixedStepper> MakeStepper(TimeSystem& system, const TimeScheme& scheme, const TransientSettings& s,
                                          int steps, const LargeVector<double>& u0, const LargeVector<double>& v0)
{
    if (scheme.kind == TimeScheme::Kind::Theta)
        return std::make_unique<ThetaStepper>(system, scheme.theta, s.endTime, steps, u0, s.newton, s.solver);
    return std::make_unique<NewmarkStepper>(system, scheme.beta, scheme.gamma, s.endTime, steps, u0, v0, s.newton,
                                            s.solver);
}

// The order of the scheme's error in time: 2 for Crank-Nicolson and
// Newmark with gamma = 1/2, 1 otherwise.
int SchemeOrder(const TimeScheme& scheme)
{
    // The tests against 0.5 are exact comparisons, so a theta of 0.5000001 counts as first order.
    return scheme.kind == TimeScheme::Kind::Theta ? (scheme.theta == 0.5 ? 2 : 1) : (scheme.gamma == 0.5 ? 2 : 1);
}

// The same scheme at twice the step, whose difference from the results
// estimates their error (Richardson: the difference over 2^p - 1); null,
// with the reason, where there is none.
std::unique_ptr<FixedStepper> MakeTwin(TimeSystem& system, const TimeScheme& scheme, const TransientSettings& s,
                                       const LargeVector<double>& u0, const LargeVector<double>& v0, double limit,
                                       std::string& reason)
{
    // The first reason that applies wins. With endTime 1 and 10 steps, the twin takes 5 steps of
    // 0.2, and that step is checked against the limit.
    if (!s.estimateTimeError)
        reason = "no estimate asked for";
    else if (s.steps % 2 != 0)
        reason = "none: an odd number of steps (the estimate compares with half as many)";
    else if (2.0 * s.endTime / s.steps > limit)
        reason = "none: twice the step, with which the estimate compares, is above the stability limit";
    else
    {
        reason = "from the same scheme at twice the step (Richardson)";
        // The twin starts from the same u0 and v0 as the main stepper.
        return MakeStepper(system, scheme, s, s.steps / 2, u0, v0);
    }
    return nullptr;
}

double LargestDifference(const LargeVector<double>& x, const LargeVector<double>& y)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        largest = std::max(largest, std::fabs(x[i] - y[i]));
    return largest;
}

void Observe(Observation& observation, const FixedStepper& stepper, bool second, const LargeVector<double>& shown)
{
    const int n = stepper.step();
    // At step 0 the observation shows the initial field as given, before the prescribed values
    // were written into u0; after that it shows the stepper's unknowns. The stepper's unknowns are
    // always passed as well.
    const LargeVector<double>& seen = n == 0 ? shown : stepper.unknowns();
    if (second)
        observation.secondOrder(n, stepper.time(), seen, stepper.unknowns(), stepper.velocity(), stepper.acceleration(),
                                stepper.energy());
    else
        observation.firstOrder(n, stepper.time(), seen, stepper.unknowns());
}

void RunFixed(TimeSystem& system, const TimeScheme& scheme, const TransientSettings& s,
              const LargeVector<double>& shown, const LargeVector<double>& u0, const LargeVector<double>& v0,
              Observation& observation, TransientSummary& summary)
{
    const bool second = system.isSecondOrder();
    const std::unique_ptr<FixedStepper> stepper = MakeStepper(system, scheme, s, s.steps, u0, v0);
    const std::unique_ptr<FixedStepper> twin =
        MakeTwin(system, scheme, s, u0, v0, summary.stabilityLimit, summary.timeErrorMethod);
    EnergyDrift drift;
    double difference = 0.0, atEnd = 0.0;
    Observe(observation, *stepper, second, shown);
    if (stepper->energy())
        drift.note(*stepper->energy(), true);
    for (int n = 1; n <= s.steps; ++n)
    {
        stepper->advance();
        // The twin advances after every second main step, so both stand at the same time when
        // compared. At the final even n, atEnd is the difference at the end time.
        if (twin && n % 2 == 0)
        {
            twin->advance();
            atEnd = LargestDifference(stepper->unknowns(), twin->unknowns());
            difference = std::max(difference, atEnd);
        }
        Observe(observation, *stepper, second, shown);
        if (stepper->energy())
            drift.note(*stepper->energy(), false);
    }
    summary.steps = s.steps;
    // The step is fixed, so the smallest and largest steps are the same: endTime / steps.
    summary.smallestStep = summary.largestStep = s.endTime / s.steps;
    summary.newtonIterations = stepper->newtonIterations();
    if (twin)
    {
        // Richardson divides by 2^p - 1: by 3 for a second-order scheme and by 1 for a first-order
        // one.
        summary.timeErrorEstimate = difference / ((1 << SchemeOrder(scheme)) - 1);
        summary.timeErrorAtEnd = atEnd / ((1 << SchemeOrder(scheme)) - 1);
    }
    if (stepper->energy())
        summary.largestEnergyDrift = drift.drift();
    summary.accuracy = stepper->accuracy(s.solver);
}

TransientSummary Integrate(const Model& model, const TransientSettings& settings, const TimeObserver& observer,
                           bool second)
{
    CheckSettings(settings, second);
    TransientSummary summary;
    summary.scheme = Resolved(settings.scheme, second);
    TimeSystem system(model, second, settings.damping);
    const LargeVector<double> shown = InitialUnknowns(model, settings, system);
    LargeVector<double> u0 = shown, v0;
    system.prescribe(0.0, u0.data());
    if (second)
    {
        v0 = settings.velocity.unknownsOn(model.discretisation());
        system.prescribe(0.0, v0.data(), 1);
    }
    Observation observation(system, observer);
    if (summary.scheme.kind == TimeScheme::Kind::Adaptive)
        IntegrateAdaptively(system, settings, summary.scheme.tolerance, shown, u0, v0, observation, summary);
    else
    {
        // Stability is checked before stepping, and it sets summary.stabilityLimit, which MakeTwin
        // then compares against.
        CheckStability(summary.scheme, system, settings.endTime / settings.steps, summary);
        RunFixed(system, summary.scheme, settings, shown, u0, v0, observation, summary);
    }
    // The count includes the state at t = 0, so there are steps + 1 outputs.
    summary.outputs = settings.steps + 1;
    summary.largestMagnitude = observation.largestMagnitude();
    // The estimates are made relative to the largest magnitude; when that magnitude is zero, they
    // are left absolute to avoid dividing by zero.
    if (summary.largestMagnitude > 0.0)
    {
        summary.timeErrorEstimate /= summary.largestMagnitude;
        summary.timeErrorAtEnd /= summary.largestMagnitude;
    }
    // Only the adaptive scheme has a tolerance to compare with, so fixed schemes get no such
    // warning.
    if (summary.timeErrorEstimate > summary.scheme.tolerance && summary.scheme.kind == TimeScheme::Kind::Adaptive)
        summary.warnings.push_back("the error in time is estimated at " + ShortNumber(summary.timeErrorEstimate) +
                                   " of the largest magnitude, above the tolerance " +
                                   ShortNumber(summary.scheme.tolerance) +
                                   " (the integrator controls each step's error, not their sum)");
    if (!summary.accuracy.warning.empty())
        summary.warnings.push_back(summary.accuracy.warning);
    return summary;
}

} // namespace

TransientSummary SolveTransient(const Model& model, const TransientSettings& settings, const TimeObserver& observer)
{
    // First order: the theta method or the adaptive scheme; damping and an initial velocity are
    // rejected.
    return Integrate(model, settings, observer, false);
}

TransientSummary SolveDynamic(const Model& model, const TransientSettings& settings, const TimeObserver& observer)
{
    // Second order: Newmark or the adaptive scheme, with damping and an initial velocity allowed.
    return Integrate(model, settings, observer, true);
}

} // namespace fem1d
