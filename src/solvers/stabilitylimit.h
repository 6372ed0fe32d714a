#ifndef FEM1D_SOLVERS_STABILITYLIMIT_H
#define FEM1D_SOLVERS_STABILITYLIMIT_H

#include "model/model.h"

namespace fem1d
{

// An upper bound of the largest eigenvalue of K phi = lambda M phi, element
// by element: the Rayleigh quotient u^T K u / u^T M u is a ratio of sums of
// the elements' u_e^T K_e u_e and u_e^T M_e u_e, so it cannot exceed the
// largest of the elements' own largest eigenvalues (a spring or Robin term
// counted in one element that holds its node). Prescribed unknowns only
// lower it. The bound is sharp on uniform meshes of order 1 and within a
// small factor otherwise; it costs one 4 x 4 eigenproblem per element,
// where a few power or Lanczos iterations would give a lower estimate,
// which cannot guard a stability limit. A ProblemError where an element's
// mass matrix is not positive definite.
double LargestEigenvalueBound(const Model& model);

// The largest stable step of the theta method, 2 / ((1 - 2 theta) lambda),
// infinite for theta >= 1/2; of Newmark's method without damping,
// Omega / lambda^(1/2) with Omega = (gamma / 2 - beta)^(-1/2), infinite for
// 2 beta >= gamma (damping with gamma > 1/2 only raises it).
double ThetaStabilityLimit(double theta, double eigenvalueBound);
double NewmarkStabilityLimit(double beta, double gamma, double eigenvalueBound);

} // namespace fem1d

#endif
