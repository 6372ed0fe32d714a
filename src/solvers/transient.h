#ifndef FEM1D_SOLVERS_TRANSIENT_H
#define FEM1D_SOLVERS_TRANSIENT_H

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/model.h"
#include "results/accuracy.h"
#include "results/timestate.h"
#include "solvers/settings.h"

namespace fem1d
{

// How a transient problem is integrated in time.
struct TimeScheme
{
    enum class Kind
    {
        Default, // Theta(0.5) for first order, Newmark(0.25, 0.5) for second
        Theta,   // first order: theta = 1 backward Euler, 1/2 Crank-Nicolson, 0 explicit
        Newmark, // second order
        Adaptive // either order: variable steps and orders, local error below the tolerance
    };
    Kind kind = Kind::Default;
    double theta = 0.5;
    double beta = 0.25, gamma = 0.5;
    double tolerance = 1e-6;

    static TimeScheme Theta(double theta);
    static TimeScheme Newmark(double beta = 0.25, double gamma = 0.5);
    // tolerance relative to the largest magnitude of the solution over
    // space and time, 0 < tolerance < 1.
    static TimeScheme Adaptive(double tolerance);
};

// The field at t = 0 (or the velocity, for second order).
class InitialField
{
public:
    enum class Kind
    {
        Zero,
        Function, // value(x) at the nodes, and slope(x) for Hermite unknowns
        Unknowns, // the unknowns as given
        Static    // the static solution with every time function at its value at t = 0
    };

    static InitialField Zero() { return InitialField(Kind::Zero); }
    // Hermite discretisations need the slope too.
    static InitialField Function(std::function<double(double)> value, std::function<double(double)> slope = {});
    static InitialField Unknowns(LargeVector<double> unknowns);
    static InitialField Static() { return InitialField(Kind::Static); }

    Kind kind() const { return kind_; }
    // The unknowns on the discretisation (Zero, Function, Unknowns); a
    // ProblemError where a Hermite slope is missing or the count differs.
    LargeVector<double> unknownsOn(const Discretisation& discretisation) const;

private:
    explicit InitialField(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::function<double(double)> value_, slope_;
    LargeVector<double> unknowns_;
};

// A transient solve: the times t_n = n t_end / N, n = 0 ... N, are the
// steps of the fixed schemes and the output times of every scheme.
struct TransientSettings
{
    double endTime = 1.0;
    int steps = 100; // N
    TimeScheme scheme;
    InitialField initial = InitialField::Zero();
    InitialField velocity = InitialField::Zero(); // second order
    RayleighDamping damping;                      // second order
    // Fixed steps: also integrate with twice the step and estimate the
    // error from the difference (costs half as much again). Adaptive:
    // also integrate at a tenth of the tolerance (the estimate's only source).
    bool estimateTimeError = true;
    // The adaptive integrator's steps allowed in a run: a time function
    // faster than any step the tolerance allows is refused, not followed
    // for hours.
    long mostAdaptiveSteps = 1000000;
    NewtonSettings newton; // per step, where the form depends on the solution
    SolverSettings solver;
};

// What a transient solve did, and what it can vouch for.
struct TransientSummary
{
    TimeScheme scheme; // as resolved (never Default)
    int outputs = 0;   // output times delivered, t_0 included
    int steps = 0;     // steps taken (adaptive: accepted)
    int rejectedSteps = 0;
    double smallestStep = 0.0, largestStep = 0.0;
    int newtonIterations = 0; // over all steps, where the form depends on the solution
    // The estimated error in time of the results at the output times,
    // relative to the largest magnitude of the solution; NaN where none is
    // claimed, timeErrorMethod saying how it was found or why not.
    double timeErrorEstimate = std::numeric_limits<double>::quiet_NaN();
    double timeErrorAtEnd = std::numeric_limits<double>::quiet_NaN(); // the same at t_end alone
    std::string timeErrorMethod;
    double largestMagnitude = 0.0; // of the unknowns over space and time
    // Conditionally stable schemes: the bound of the largest eigenvalue of
    // M^-1 K used and the step limit it gives; infinite otherwise.
    double eigenvalueBound = std::numeric_limits<double>::infinity();
    double stabilityLimit = std::numeric_limits<double>::infinity();
    // Second order, fixed steps: the largest |balance| of the energy
    // account relative to the largest energy met.
    double largestEnergyDrift = std::numeric_limits<double>::quiet_NaN();
    Accuracy accuracy; // the arithmetic's part: round-off, with its warning
    std::vector<std::string> warnings;
};

// Receives the state at every output time, in order, t_0 = 0 first (the
// initial field as given; the stepping starts from it with the prescribed
// unknowns at their values at t = 0). Memory stays O(unknowns): what it
// keeps is its own affair.
using TimeObserver = std::function<void(const TimeState&)>;

// M du/dt + K u = F(t): the first-order problem of the model's stiffness,
// mass ("capacity") and load terms, its conditions and time functions.
// Theta schemes on banded storage (a linear problem: one factorisation,
// then one banded product and one banded solve a step), or the adaptive
// integrator. A ProblemError, before any step, for settings out of range,
// a form without mass, a step above the stability limit of a conditionally
// stable scheme (quoting it), and as the static solvers for a problem that
// cannot be solved.
TransientSummary SolveTransient(const Model& model, const TransientSettings& settings, const TimeObserver& observer);

// M d2u/dt2 + C du/dt + K u = F(t), C = alpha M + beta K: Newmark's
// schemes, or the adaptive integrator on the first-order system of u and
// the velocity. Otherwise as SolveTransient.
TransientSummary SolveDynamic(const Model& model, const TransientSettings& settings, const TimeObserver& observer);

} // namespace fem1d

#endif
