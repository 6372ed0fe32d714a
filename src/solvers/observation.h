#ifndef FEM1D_SOLVERS_OBSERVATION_H
#define FEM1D_SOLVERS_OBSERVATION_H

#include <memory>

#include "solvers/prescribedsolve.h"
#include "solvers/timesystem.h"
#include "solvers/transient.h"

namespace fem1d
{

// Hands the observer the state at an output time, with the rates and
// reactions computed only where it asks for them, and keeps the largest
// magnitude of the unknowns met.
class Observation
{
public:
    Observation(TimeSystem& system, const TimeObserver& observer) : system_(system), observer_(observer) {}

    // First order: shown is what the observer sees (the initial field as
    // given at t = 0), state what the stepping holds; the rate solves
    // M u' = F(t) - K u with the prescribed unknowns' rates those of g.
    void firstOrder(int index, double t, const LargeVector<double>& shown, const LargeVector<double>& state);
    void secondOrder(int index, double t, const LargeVector<double>& shown, const LargeVector<double>& u,
                     const LargeVector<double>& v, const LargeVector<double>& a, const EnergyAccount* energy);
    double largestMagnitude() const { return largest_; }
    // Second order: the acceleration that the equation gives at t, M a =
    // F(t) - K u - C v with the prescribed unknowns' that of g, into a: what
    // the adaptive integrator reports, so that the reactions and end forces
    // balance to rounding rather than to its tolerance.
    void accelerationOf(double t, const LargeVector<double>& u, const LargeVector<double>& v, LargeVector<double>& a);

private:
    TimeSystem& system_;
    const TimeObserver& observer_;
    std::unique_ptr<PrescribedSolve> mass_;
    double largest_ = 0.0;

    void note(const LargeVector<double>& shown);
    const PrescribedSolve& massSolve();
};

} // namespace fem1d

#endif
