#ifndef FEM1D_SOLVERS_LINEARSTATIC_H
#define FEM1D_SOLVERS_LINEARSTATIC_H

#include "model/model.h"
#include "results/staticsolution.h"
#include "solvers/settings.h"

namespace fem1d
{

// K U = F for a linear problem (no term depends on the solution): banded
// Cholesky where K is symmetric, banded LU otherwise, in the settings'
// arithmetic. A ProblemError, and no result, where the form has no
// stiffness or depends on the solution, the problem is not held, the matrix
// is singular or not positive definite where Cholesky was chosen, or the
// result would not be finite.
StaticSolution SolveLinearStatic(const Model& model, const SolverSettings& settings = SolverSettings());

} // namespace fem1d

#endif
