#ifndef FEM1D_SOLVERS_BUCKLING_H
#define FEM1D_SOLVERS_BUCKLING_H

#include "model/model.h"
#include "results/bucklingsolution.h"
#include "solvers/settings.h"

namespace fem1d
{

// The modes lowest buckling factors of a linear problem and their shapes:
// K is the stiffness of every stiffness term but the axial force's (with
// the springs), K_G that of its terms::AxialForce; loads and masses play
// no part. Shift-invert Lanczos at 0 (ARPACK) on the band, its solves with
// K as the modal solver's (banded Cholesky, or refinement on K assembled in
// extended precision); problems with no more free unknowns than twice the
// modes plus one (or 20) are solved whole by LAPACK's dsbgv. A ProblemError
// where the form has no axial force, or it compresses nowhere, where the
// problem is not held (K has a free rigid motion), where K is not symmetric
// positive definite, for a count of modes outside 1 to the free unknowns
// (a quarter of them beyond 200), or where fewer modes buckle than asked
// for (compression on too little of the beam).
BucklingSolution SolveBuckling(const Model& model, int modes, const SolverSettings& settings = SolverSettings());

} // namespace fem1d

#endif
