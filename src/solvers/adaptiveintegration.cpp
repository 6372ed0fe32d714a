/*
 * Drives adaptive time integration to the evenly spaced output times. MeasureScales first runs a
 * throwaway IdaIntegrator at a looser tolerance to find the largest magnitudes of u and v, and
 * these set the absolute tolerances of the real run. IntegrateAdaptively advances that run and,
 * when asked, a twin at a tenth of the tolerance; the largest difference between the two becomes
 * the time-error estimate. For a linear second-order system an EnergyBook keeps the energy account
 * and EnergyDrift tracks its drift. Each output time goes to the Observation, and Summarise copies
 * IDA's step statistics into the summary.
 */
#include "solvers/adaptiveintegration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "linalg/vectornorms.h"
#include "solvers/energybook.h"
#include "solvers/idaintegrator.h"

namespace fem1d
{

namespace
{

struct Scales
{
    double u = 0.0, v = 0.0;
};

// The last output time is endTime itself rather than n * endTime / steps, so rounding in the
// product and the division cannot leave the run short of, or past, the end.
double TimeOf(int n, const TransientSettings& s) { return n == s.steps ? s.endTime : (n * s.endTime) / s.steps; }

// The largest magnitudes of u (and v) over the output times, from a run
// at a looser tolerance whose absolute part starts from what the start
// and the prescribed values show (at most the largest magnitude).
Scales MeasureScales(TimeSystem& system, const TransientSettings& s, double tolerance, const LargeVector<double>& u0,
                     const LargeVector<double>& v0)
{
    double guess = MaximumMagnitude(u0.data(), u0.size());
    for (const Conditions::Prescribed& p : system.prescribed())
        guess = std::max(guess, std::fabs(p.value));
    // The loose tolerance is 100 times the tolerance, capped at 1e-3 but never below the tolerance
    // itself: 1e-6 gives 1e-4, 1e-4 gives 1e-3, and 1e-2 stays 1e-2.
    const double loose = std::max(tolerance, std::min(1e-3, 100.0 * tolerance));
    Scales guessed{guess > 0.0 ? guess : 1.0, 0.0};
    guessed.v = v0.empty() ? 0.0 : MaximumMagnitude(v0.data(), v0.size());
    // With a zero or absent start velocity, the velocity scale falls back to the displacement
    // scale over the whole time: a u scale of 2 over endTime 4 gives 0.5.
    guessed.v = guessed.v > 0.0 ? guessed.v : guessed.u / s.endTime;
    IdaIntegrator dry(system, loose, guessed.u, guessed.v, u0, v0, s.endTime, s.mostAdaptiveSteps);
    // Measurement starts from the actual start rather than the guess, so the fallback of 1 applies
    // only when the whole run stays zero.
    Scales measured{MaximumMagnitude(u0.data(), u0.size()), 0.0};
    for (int n = 1; n <= s.steps; ++n)
    {
        dry.advanceTo(TimeOf(n, s));
        measured.u = std::max(measured.u, MaximumMagnitude(dry.unknowns().data(), dry.unknowns().size()));
        if (system.isSecondOrder())
            measured.v = std::max(measured.v, MaximumMagnitude(dry.velocity().data(), dry.velocity().size()));
    }
    // A solution that stays zero: any scale will do.
    measured.u = measured.u > 0.0 ? measured.u : 1.0;
    measured.v = measured.v > 0.0 ? measured.v : measured.u / s.endTime;
    return measured;
}

// IDA's steps, and the estimate from the run at a tenth of the tolerance.
void Summarise(const IdaIntegrator::Statistics& statistics, bool twin, double difference, double atEnd,
               TransientSummary& summary)
{
    summary.steps = static_cast<int>(statistics.steps);
    summary.rejectedSteps = static_cast<int>(statistics.rejected);
    summary.smallestStep = statistics.smallest;
    summary.largestStep = statistics.largest;
    summary.timeErrorMethod = twin ? "from a second run at a tenth of the tolerance" : "no estimate asked for";
    if (twin)
    {
        summary.timeErrorEstimate = difference;
        summary.timeErrorAtEnd = atEnd;
    }
    // The rounding estimate grows as the square root of the step count, taken as at least one: 400
    // steps give 20 times DBL_EPSILON.
    summary.accuracy.errorEstimate = DBL_EPSILON * std::sqrt(static_cast<double>(std::max(1L, statistics.steps)));
}

} // namespace

void IntegrateAdaptively(TimeSystem& system, const TransientSettings& s, double tolerance,
                         const LargeVector<double>& shown, const LargeVector<double>& u0, const LargeVector<double>& v0,
                         Observation& observation, TransientSummary& summary)
{
    const bool second = system.isSecondOrder();
    const Scales scales = MeasureScales(system, s, tolerance, u0, v0);
    IdaIntegrator ida(system, tolerance, scales.u, scales.v, u0, v0, s.endTime, s.mostAdaptiveSteps);
    std::unique_ptr<IdaIntegrator> twin;
    if (s.estimateTimeError)
        twin = std::make_unique<IdaIntegrator>(system, tolerance / 10.0, scales.u, scales.v, u0, v0, s.endTime,
                                               s.mostAdaptiveSteps);
    LargeVector<double> acceleration;
    if (second)
        observation.accelerationOf(0.0, ida.unknowns(), ida.velocity(), acceleration);
    std::unique_ptr<EnergyBook> book;
    if (second && system.isLinear())
    {
        book = std::make_unique<EnergyBook>(system);
        book->start(0.0, ida.unknowns(), ida.velocity(), acceleration);
    }
    double difference = 0.0, atEnd = 0.0;
    EnergyDrift drift;
    for (int n = 0; n <= s.steps; ++n)
    {
        const double t = TimeOf(n, s);
        if (n > 0)
        {
            ida.advanceTo(t);
            if (second)
                observation.accelerationOf(t, ida.unknowns(), ida.velocity(), acceleration);
            if (book)
                book->advance(t, ida.unknowns(), ida.velocity(), acceleration);
            if (twin)
            {
                twin->advanceTo(t);
                // The reset makes atEnd hold the difference at the latest output time, so after
                // the loop it is the difference at the end, while difference keeps the largest
                // over all times.
                atEnd = 0.0;
                for (std::size_t i = 0; i < ida.unknowns().size(); ++i)
                    atEnd = std::max(atEnd, std::fabs(ida.unknowns()[i] - twin->unknowns()[i]));
                difference = std::max(difference, atEnd);
            }
        }
        if (book)
            drift.note(book->account(), n == 0);
        // At n = 0 the observer sees shown in place of IDA's starting unknowns; the rate and
        // acceleration still come from IDA.
        const LargeVector<double>& seen = n == 0 ? shown : ida.unknowns();
        if (second)
            observation.secondOrder(n, t, seen, ida.unknowns(), ida.velocity(), acceleration,
                                    book ? &book->account() : nullptr);
        else
            observation.firstOrder(n, t, seen, ida.unknowns());
    }
    if (book)
        summary.largestEnergyDrift = drift.drift();
    Summarise(ida.statistics(), twin != nullptr, difference, atEnd, summary);
}

} // namespace fem1d
