#ifndef FEM1D_SOLVERS_NEWTON_H
#define FEM1D_SOLVERS_NEWTON_H

#include "model/model.h"
#include "results/staticsolution.h"
#include "solvers/settings.h"

namespace fem1d
{

// K(U) U = F(U) by Newton's method from U = 0 (with the prescribed values),
// on the tangent K(U) plus the terms' tangents, residuals in the settings'
// arithmetic. A full step that does not lower the residual is halved, up to
// ten times. It has converged when the residual norm has fallen below the
// tolerance times the first one and the last update was below the square
// root of the tolerance times the solution. A residual that stops falling
// while the update is at the size of rounding (64 units in the last place
// of the solution, times the tangent's condition where residuals are in
// double) has converged as far as the arithmetic allows, and says so. A
// residual that cannot be lowered above that level, or the iteration
// limit, is a ProblemError.
StaticSolution SolveNewton(const Model& model, const NewtonSettings& settings = NewtonSettings());

} // namespace fem1d

#endif
