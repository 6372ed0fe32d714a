/*
 * Implements TimeFunction as a tagged value. Each factory checks its arguments and throws a
 * ProblemError on bad input, then sets kind_ and the parameters a_ and b_, or shares a table or
 * callable. value dispatches on kind_ to give the function or its first or second derivative; a
 * table goes to tableValue and a callable to callableValue. breakpoints lists the times where the
 * function or a derivative jumps. A default-constructed object is Constant, which Step returns.
 */
#include "physics/timefunction.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

void RequireFinite(const char* what, double value)
{
    // This rejects NaN and both infinities and names the parameter in the message.
    if (!std::isfinite(value))
        throw ProblemError(std::string("the time function's ") + what + " is " + NumberText(value) +
                           ": it must be a finite number");
}

} // namespace

TimeFunction::TimeFunction() = default;

TimeFunction TimeFunction::Step() { return TimeFunction(); }

TimeFunction TimeFunction::Ramp(double t1)
{
    RequireFinite("ramp time t1", t1);
    // The negated test rejects 0, which would make value divide by zero.
    if (!(t1 > 0.0))
        throw ProblemError("a ramp's time t1 must be positive, not " + NumberText(t1));
    TimeFunction f;
    f.kind_ = Kind::Ramp;
    f.a_ = t1;
    return f;
}

TimeFunction TimeFunction::Sine(double omega, double phase)
{
    RequireFinite("angular frequency", omega);
    RequireFinite("phase", phase);
    TimeFunction f;
    f.kind_ = Kind::Sine;
    f.a_ = omega;
    f.b_ = phase;
    return f;
}

TimeFunction TimeFunction::Cosine(double omega, double phase)
{
    // The cosine reuses the sine's checks and parameters and changes only the kind.
    TimeFunction f = Sine(omega, phase);
    f.kind_ = Kind::Cosine;
    return f;
}

TimeFunction TimeFunction::Pulse(double t1, double t2)
{
    RequireFinite("pulse start t1", t1);
    RequireFinite("pulse end t2", t2);
    // Equal times are rejected, so a pulse is never empty.
    if (!(t1 < t2))
        throw ProblemError("a pulse must start before it ends: t1 = " + NumberText(t1) + ", t2 = " + NumberText(t2));
    TimeFunction f;
    f.kind_ = Kind::Pulse;
    f.a_ = t1;
    f.b_ = t2;
    return f;
}

TimeFunction TimeFunction::Table(std::vector<std::pair<double, double>> points)
{
    if (points.size() < 2)
        throw ProblemError("a table needs at least two points (t, f), not " + std::to_string(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        RequireFinite("table time", points[i].first);
        RequireFinite("table value", points[i].second);
        // Strictly ascending times make every segment width in tableValue nonzero and let
        // upper_bound find a unique segment.
        if (i > 0 && !(points[i - 1].first < points[i].first))
            throw ProblemError("a table's times must ascend strictly: " + NumberText(points[i].first) + " follows " +
                               NumberText(points[i - 1].first));
    }
    TimeFunction f;
    f.kind_ = Kind::Table;
    f.points_ = std::make_shared<const std::vector<std::pair<double, double>>>(std::move(points));
    return f;
}

TimeFunction TimeFunction::Callable(std::function<double(double)> function)
{
    if (!function)
        throw ProblemError("a time function needs a callable, not an empty one");
    TimeFunction f;
    f.kind_ = Kind::Callable;
    f.function_ = std::make_shared<const std::function<double(double)>>(std::move(function));
    return f;
}

std::vector<double> TimeFunction::breakpoints() const
{
    switch (kind_)
    {
    // Sine, cosine, constant and callable functions are taken as smooth and have no breakpoints.
    case Kind::Ramp: return {a_};
    case Kind::Pulse: return {a_, b_};
    case Kind::Table:
    {
        std::vector<double> times;
        for (const auto& point : *points_)
            times.push_back(point.first);
        return times;
    }
    default: return {};
    }
}

double TimeFunction::value(double t, int order) const
{
    switch (kind_)
    {
    case Kind::Constant: return order == 0 ? 1.0 : 0.0;
    case Kind::Ramp:
        // At t1 itself the held value is used, so the slope there is the one from the right, 0.
        if (t >= a_)
            return order == 0 ? 1.0 : 0.0;
        // Example: with t1 = 2 and t = 0.5, this gives 0.25, first derivative 0.5, second
        // derivative 0.
        return order == 0 ? t / a_ : (order == 1 ? 1.0 / a_ : 0.0);
    case Kind::Sine:
    case Kind::Cosine:
    {
        // Each derivative turns the sine a quarter further, as the cosine is
        // turned (evaluated as cos, not as sin(x + pi/2), which would round).
        const int turns = order + (kind_ == Kind::Cosine ? 1 : 0);
        const double x = a_ * t + b_;
        const double base = turns % 2 == 0 ? std::sin(x) : std::cos(x);
        const double sign = (turns % 4 == 2 || turns % 4 == 3) ? -1.0 : 1.0;
        // At order 0, pow gives 1, which leaves the plain sine or cosine.
        return sign * base * std::pow(a_, order);
    }
    // The derivatives are 0 everywhere, including at the jumps.
    case Kind::Pulse: return order == 0 && t >= a_ && t < b_ ? 1.0 : 0.0;
    case Kind::Table: return tableValue(t, order);
    case Kind::Callable: return callableValue(t, order);
    }
    return 0.0;
}

double TimeFunction::tableValue(double t, int order) const
{
    const std::vector<std::pair<double, double>>& p = *points_;
    // At or past the last time this returns the last value, which also keeps upper_bound below
    // end().
    if (t < p.front().first || t >= p.back().first)
        return order == 0 ? (t < p.front().first ? p.front().second : p.back().second) : 0.0;
    // The segment [t_i, t_i+1) that holds t.
    const auto after = std::upper_bound(p.begin(), p.end(), t,
                                        [](double time, const std::pair<double, double>& q) { return time < q.first; });
    // Example: with points (0,0), (1,2), (3,2) and t = 0.5, after is (1,2), the slope is 2 and the
    // value is 1.
    const auto& [t0, f0] = *(after - 1);
    const auto& [t1, f1] = *after;
    const double slope = (f1 - f0) / (t1 - t0);
    if (order > 0)
        return order == 1 ? slope : 0.0;
    return f0 + (t - t0) * slope;
}

// Central differences of steps near the optimum for each order: the cube
// and fourth root of the unit roundoff, relative to the time's size.
double TimeFunction::callableValue(double t, int order) const
{
    const std::function<double(double)>& g = *function_;
    if (order == 0)
        return g(t);
    // Scaling by max(1, |t|) keeps the steps absolute near t = 0. With DBL_EPSILON about 2.2e-16,
    // h is about 6e-6 for order 1 and about 1.2e-4 for order 2 at small t.
    const double scale = std::max(1.0, std::fabs(t));
    if (order == 1)
    {
        const double h = std::cbrt(DBL_EPSILON) * scale;
        return (g(t + h) - g(t - h)) / (2.0 * h);
    }
    const double h = std::sqrt(std::sqrt(DBL_EPSILON)) * scale;
    return (g(t + h) - 2.0 * g(t) + g(t - h)) / (h * h);
}

} // namespace fem1d
