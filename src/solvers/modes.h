#ifndef FEM1D_SOLVERS_MODES_H
#define FEM1D_SOLVERS_MODES_H

#include "model/model.h"
#include "results/modalsolution.h"
#include "solvers/settings.h"

namespace fem1d
{

// The modes lowest modes of a linear problem with symmetric K and M (the
// stiffness and mass terms; springs and Robin terms add to K, loads play no
// part). Shift-invert Lanczos (ARPACK) on K - sigma M, with sigma = 0 for a
// held problem and a small negative shift otherwise, so that rigid motions
// come out as modes of frequency zero; its solves by a banded Cholesky
// factorisation (Double) or by refinement on K assembled in extended
// precision (Extended). Problems with no more free unknowns than twice the
// modes plus one (or 20) are solved whole by LAPACK's banded generalised
// solver dsbgv instead: Lanczos needs more free unknowns than modes. A
// ProblemError for a count of modes outside 1 to the number of free
// unknowns, a form without stiffness or mass or depending on the solution,
// a matrix that is not symmetric, a mass that is not positive definite or a
// stiffness that is not positive semi-definite.
ModalSolution SolveModes(const Model& model, int modes, const SolverSettings& settings = SolverSettings());

} // namespace fem1d

#endif
