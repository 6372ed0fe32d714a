/*
 * Runs one level of a Transient or Dynamic problem and records what the output needs. SettingsOf
 * turns the problem's choices into solver settings, with the initial fields evaluated region by
 * region. SolveTimeLevel hands a Recorder to the solver as its observer. The solver calls it once
 * per time state, and it appends times, histories, snapshots, energies and extremes to a
 * TransientRecord. At the final step it stores the field as the level's static solution with its
 * derived quantities, and the record is then moved into the results.
 */
#include "study/transientstudy.h"

#include <algorithm>
#include <functional>

namespace fem1d::app
{

namespace
{

// The region whose coefficients hold at x: the last one that holds it.
const Coefficients& CoefficientsAt(const Problem& problem, double x)
{
    // Scans from the last region down and stops before region 0, which serves as the fallback for
    // any x that no later region holds.
    for (std::size_t r = problem.regions.size(); r-- > 1;)
        if (x >= problem.regions[r].start && x <= problem.regions[r].end)
            return problem.regions[r].coefficients;
    return problem.regions.front().coefficients;
}

// Initial or Velocity by the region rules: the value at x, and the slope
// for Hermite unknowns.
InitialField RegionalField(const Problem& problem, LinearFunction Coefficients::*member)
{
    // The lambdas keep a pointer to problem, so problem must outlive the returned field.
    const Problem* p = &problem;
    return InitialField::Function([p, member](double x) { return (CoefficientsAt(*p, x).*member)(x); },
                                  [p, member](double x) { return (CoefficientsAt(*p, x).*member).slope(); });
}

TimeScheme SchemeOf(const SchemeChoice& choice)
{
    switch (choice.kind)
    {
    case SchemeChoice::Kind::Theta: return TimeScheme::Theta(choice.theta);
    case SchemeChoice::Kind::Newmark: return TimeScheme::Newmark(choice.beta, choice.gamma);
    case SchemeChoice::Kind::Adaptive: return TimeScheme::Adaptive(choice.tolerance);
    case SchemeChoice::Kind::Default: break;
    }
    return TimeScheme();
}

TransientSettings SettingsOf(const Problem& problem, long long steps)
{
    TransientSettings s;
    s.endTime = problem.endTime;
    s.steps = static_cast<int>(steps);
    s.scheme = SchemeOf(problem.scheme);
    s.initial = problem.initialStatic ? InitialField::Static() : RegionalField(problem, &Coefficients::u0);
    // Velocity and damping are set only for Dynamic problems; a Transient problem leaves them at
    // their defaults.
    if (problem.analysis == Analysis::Dynamic)
    {
        s.velocity = RegionalField(problem, &Coefficients::v0);
        s.damping = {problem.dampingAlpha, problem.dampingBeta};
    }
    s.newton.tolerance = problem.newtonTolerance;
    s.newton.maximumIterations = problem.newtonIterations;
    return s;
}

// The value unknown of each point, in ascending x.
std::vector<int> PointUnknowns(const Discretisation& d)
{
    std::vector<int> unknowns;
    for (int i = 0; i < d.pointCount(); ++i)
        unknowns.push_back(d.interpolation().isHermite() ? 2 * i : i);
    return unknowns;
}

// The observer of a level: what the output needs, kept as the states pass.
class Recorder
{
public:
    Recorder(const Model& model, long long steps, Results& results, TransientRecord& record)
        : model_(model), results_(results), record_(record), steps_(steps),
          points_(PointUnknowns(model.discretisation()))
    {
        const Problem& p = *results.problem;
        for (double x : p.histories)
            historyUnknowns_.push_back(model.discretisation().valueUnknownAt(x));
        record.histories.assign(p.histories.size(), {});
        snapshots_ = SnapshotCount(p, steps);
        // For example, 100 steps and 10 snapshots keep every 10th state, indices 0, 10, ..., 100,
        // which gives 11 snapshots including t = 0.
        every_ = steps / snapshots_;
    }

    void operator()(const TimeState& state)
    {
        const LargeVector<double>& U = state.unknowns();
        record_.times.push_back(state.time());
        noteExtremes(state);
        for (std::size_t h = 0; h < historyUnknowns_.size(); ++h)
            record_.histories[h].push_back(U[historyUnknowns_[h]]);
        if (state.index() % every_ == 0)
        {
            // t = (j t_end) / k, as the snapshot's time is named.
            const long long j = state.index() / every_;
            // The last snapshot takes endTime itself rather than (k endTime) / k, so its time
            // equals t_end exactly. For example, k = 10, j = 3 and endTime 1 give 0.3.
            record_.snapshotTimes.push_back(j == snapshots_ ? record_.endTime : (j * record_.endTime) / snapshots_);
            record_.snapshots.push_back(U);
        }
        if (state.energy() != nullptr)
            record_.energy.push_back(*state.energy());
        if (state.index() == steps_)
            keepFinal(state);
    }

private:
    const Model& model_;
    Results& results_;
    TransientRecord& record_;
    long long steps_, every_, snapshots_;
    std::vector<int> points_, historyUnknowns_;

    void noteExtremes(const TimeState& state)
    {
        const Discretisation& d = model_.discretisation();
        for (std::size_t i = 0; i < points_.size(); ++i)
        {
            const double u = state.unknowns()[points_[i]];
            // The first point of state 0 seeds both extremes, so the record's earlier lowest and
            // highest values never count. This needs state 0 to be observed first.
            const bool first = state.index() == 0 && i == 0;
            if (first || u < record_.lowest.value)
                record_.lowest = {u, d.pointPosition(static_cast<int>(i)), state.time()};
            if (first || u > record_.highest.value)
                record_.highest = {u, d.pointPosition(static_cast<int>(i)), state.time()};
        }
    }

    // The field at t_end as a static solution with its reactions, and its end forces.
    void keepFinal(const TimeState& state)
    {
        record_.rate = state.rate();
        if (state.isSecondOrder())
            record_.acceleration = state.acceleration();
        // The end forces are built from the state before the static solution is made, then moved
        // into the derived quantities.
        ElementEndForces forces(model_, state);
        results_.staticSolution =
            std::make_unique<StaticSolution>(state.field(), state.reactions(), FactorisationMethod::Automatic,
                                             Accuracy(), std::vector<double>(), Convergence::Linear);
        results_.derived =
            std::make_unique<DerivedQuantities>(*results_.problem, *results_.staticSolution, std::move(forces));
    }
};

} // namespace

int SnapshotCount(const Problem& problem, long long steps)
{
    // For example, 50 steps give 10 snapshots and 55 steps give 1.
    if (problem.snapshots != 0)
        return problem.snapshots;
    return steps % 10 == 0 ? 10 : 1;
}

std::vector<std::string> SolveTimeLevel(const Model& model, long long steps, Results& results)
{
    const Problem& problem = *results.problem;
    auto record = std::make_unique<TransientRecord>();
    record->endTime = problem.endTime;
    Recorder recorder(model, steps, results, *record);
    const TransientSettings settings = SettingsOf(problem, steps);
    // std::ref makes the observer call this recorder rather than a copy of it, so its appends
    // reach *record.
    const TimeObserver observer = std::ref(recorder);
    record->summary = problem.analysis == Analysis::Dynamic ? SolveDynamic(model, settings, observer)
                                                            : SolveTransient(model, settings, observer);
    // The warnings are copied before record is moved out and becomes null.
    std::vector<std::string> warnings = record->summary.warnings;
    results.transient = std::move(record);
    return warnings;
}

} // namespace fem1d::app
