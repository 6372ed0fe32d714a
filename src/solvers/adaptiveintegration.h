#ifndef FEM1D_SOLVERS_ADAPTIVEINTEGRATION_H
#define FEM1D_SOLVERS_ADAPTIVEINTEGRATION_H

#include "solvers/observation.h"
#include "solvers/timesystem.h"
#include "solvers/transient.h"

namespace fem1d
{

// The adaptive path (IdaIntegrator) to the output times t_n = n t_end / N.
// Its absolute tolerance is the tolerance times the largest magnitude of
// the solution over space and time, which a first run at a looser
// tolerance measures (its results go nowhere). The error estimate: the
// largest difference at the output times from a run at a tenth of the
// tolerance, since IDA controls each step's local error, not the error at
// the end. Second order on a linear system keeps the energy account
// between the output times (trapezoidal sums: a quadrature, not an
// identity of the integrator).
void IntegrateAdaptively(TimeSystem& system, const TransientSettings& settings, double tolerance,
                         const LargeVector<double>& shown, const LargeVector<double>& u0, const LargeVector<double>& v0,
                         Observation& observation, TransientSummary& summary);

} // namespace fem1d

#endif
