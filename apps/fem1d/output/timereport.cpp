/*
 * Builds the report text of a time-dependent solve from the results' transient record and its
 * summary. TimeLines returns nothing without a transient record; otherwise it joins, in this
 * order, the scheme and step lines, the time-error line, the energy line, the extremes of the
 * field and a heading for the end time. Every number passes through G (six significant digits) or
 * E (two significant digits in exponent form). TimeShapeText formats a time function's name and
 * numbers on its own.
 */
#include "output/timereport.h"

#include <cmath>
#include <cstdio>

#include "language/timeshapes.h"

namespace fem1d::app
{

namespace
{

std::string G(double x)
{
    char text[32];
    // A negative zero compares equal to 0.0 and is replaced by a positive zero, so it prints as
    // "0" and not "-0".
    std::snprintf(text, sizeof text, "%.6g", x == 0.0 ? 0.0 : x);
    return text;
}

std::string E(double x)
{
    char text[32];
    // One digit after the point, e.g. 0.000123 prints as "1.2e-04".
    std::snprintf(text, sizeof text, "%.1e", x);
    return text;
}

std::string SchemeName(const TimeScheme& s)
{
    switch (s.kind)
    {
    case TimeScheme::Kind::Theta:
        // The comparisons are exact, so any other theta, e.g. 0.7, falls through to "theta method,
        // theta = 0.7".
        if (s.theta == 0.5)
            return "Crank-Nicolson (theta = 0.5)";
        if (s.theta == 1.0)
            return "backward Euler (theta = 1)";
        return s.theta == 0.0 ? "explicit Euler (theta = 0)" : "theta method, theta = " + G(s.theta);
    case TimeScheme::Kind::Newmark:
        if (s.beta == 0.25 && s.gamma == 0.5)
            return "Newmark, average acceleration (beta = 0.25, gamma = 0.5)";
        return "Newmark, beta = " + G(s.beta) + ", gamma = " + G(s.gamma);
    case TimeScheme::Kind::Adaptive:
        return "adaptive (SUNDIALS IDA: variable-order BDF with error control), tol = " + G(s.tolerance);
    case TimeScheme::Kind::Default: break;
    }
    // The Default kind has no name and gives an empty string.
    return "";
}

std::string StepLines(const Results& r)
{
    const TransientSummary& s = r.transient->summary;
    const Problem& p = *r.problem;
    std::string lines = "Scheme:   " + SchemeName(s.scheme) + "\n";
    // The output spacing splits the end time into outputs - 1 intervals, counting both ends as
    // outputs: an end time of 2 with 5 outputs reads "every 0.5".
    if (s.scheme.kind == TimeScheme::Kind::Adaptive)
        lines += "Steps:    " + std::to_string(s.steps) + " accepted, " + std::to_string(s.rejectedSteps) +
                 " rejected, from " + G(s.smallestStep) + " to " + G(s.largestStep) + "; results at " +
                 std::to_string(s.outputs) + " times, every " + G(p.endTime / (s.outputs - 1)) + "\n";
    else
        lines += "Steps:    " + std::to_string(s.steps) + " steps of " + G(s.smallestStep) + " to t = " + G(p.endTime) +
                 "\n";
    if (s.newtonIterations > 0)
        lines += "Newton:   " + std::to_string(s.newtonIterations) + " iterations over the steps\n";
    // The stability line appears only for a finite limit; an infinite or NaN limit leaves it out.
    if (std::isfinite(s.stabilityLimit))
        lines += "Stable:   the step limit is " + G(s.stabilityLimit) +
                 " (the largest eigenvalue of M^-1 K is at most " + G(s.eigenvalueBound) +
                 ", bounded element by element)\n";
    return lines;
}

std::string ErrorLine(const TransientSummary& s)
{
    // A NaN estimate means no number is reported, only the method text.
    if (std::isnan(s.timeErrorEstimate))
        return "Error in time: " + s.timeErrorMethod + "\n";
    return "Error in time: estimated " + E(s.timeErrorEstimate) + " of the largest |u| over space and time (" +
           E(s.timeErrorAtEnd) + " at t_end), " + s.timeErrorMethod + "\n";
}

std::string ExtremeLines(const Results& r)
{
    const TransientRecord& t = *r.transient;
    // Beams name their field w; every other physics names it u.
    const char* u = r.problem->physics == Physics::Beam ? "w" : "u";
    std::string lines = std::string("Extremes of ") + u + " over space and time:\n";
    lines += "  minimum " + G(t.lowest.value) + " at x = " + G(t.lowest.x) + ", t = " + G(t.lowest.t) + "\n";
    lines += "  maximum " + G(t.highest.value) + " at x = " + G(t.highest.x) + ", t = " + G(t.highest.t) + "\n";
    return lines;
}

std::string EnergyLine(const TransientSummary& s)
{
    // A NaN drift gives an empty line, which adds nothing when TimeLines joins the parts.
    if (std::isnan(s.largestEnergyDrift))
        return "";
    return "Energy:   the largest drift of the balance (kinetic + strain - initial - work + dissipated) is " +
           E(s.largestEnergyDrift) + " of the largest energy" +
           (s.scheme.kind == TimeScheme::Kind::Adaptive ? " (work and dissipation summed between output times)" : "") +
           "\n";
}

} // namespace

std::string TimeShapeText(const TimeShape& shape)
{
    // An absent shape or a Step shape adds nothing after the value.
    if (!shape.given() || shape.kind == TimeShape::Kind::Step)
        return "";
    std::string text = std::string(" x ") + TimeShapeName(shape.kind) + "(";
    for (std::size_t i = 0; i < shape.numbers.size(); ++i)
        text += (i == 0 ? "" : ", ") + G(shape.numbers[i]);
    return text + ")";
}

std::string TimeLines(const Results& results)
{
    // Analyses without a transient record get no time lines.
    if (!results.transient)
        return "";
    const TransientSummary& s = results.transient->summary;
    return StepLines(results) + ErrorLine(s) + EnergyLine(s) + ExtremeLines(results) +
           "At t = " + G(results.transient->endTime) + ":\n";
}

} // namespace fem1d::app
