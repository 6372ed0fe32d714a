#ifndef FEM1D_SOLVERS_STEPNEWTON_H
#define FEM1D_SOLVERS_STEPNEWTON_H

#include <functional>

#include "linalg/bandmatrix.h"
#include "model/model.h"
#include "solvers/settings.h"
#include "support/largevector.h"

namespace fem1d
{

// The equations of one implicit step, G(u) = 0 at the unknowns that are
// not prescribed: evaluate fills G on every row (overwriting it) and adds
// its Jacobian into J (zeroed before each call).
using StepEquations = std::function<void(const double* u, double* G, BandMatrix<double>& J)>;

// What a step's Newton iteration took, and the error it leaves relative to
// the largest unknown: the last update times the rate of the last two over
// one less it (at least the unit roundoff).
struct StepNewtonOutcome
{
    int iterations = 0;
    double lastUpdate = 0.0;
};

// Newton's method on one step from u, whose prescribed entries are taken as
// they are and kept: converged when an update is below the tolerance times
// the largest unknown. A ProblemError naming the time t where the Jacobian
// is singular, an unknown is not finite, or the iteration limit is reached.
StepNewtonOutcome SolveStepByNewton(const Model& model, const NewtonSettings& settings, double t,
                                    LargeVector<double>& u, const StepEquations& evaluate);

} // namespace fem1d

#endif
