#ifndef FEM1D_SOLVERS_BUCKLINGCHECK_H
#define FEM1D_SOLVERS_BUCKLINGCHECK_H

#include "model/model.h"
#include "solvers/settings.h"

namespace fem1d
{

// A beam compressed beyond its first buckling load has a stiffness
// K + K_G that is not positive definite: a static solve would fail with a
// factorisation's breakdown, or with LU give a solution of no meaning. Where
// the form's axial force compresses the beam somewhere, this factorises
// K + K_G with the conditions by Cholesky, and where that breaks down finds
// the first buckling factor: below 1, a ProblemError that says so. Nothing
// for a form without compression, one that depends on the solution or is
// not symmetric, or where no factor can be found (the solve then reports
// what is wrong).
void RequireBelowBuckling(const Model& model, const SolverSettings& settings);

} // namespace fem1d

#endif
