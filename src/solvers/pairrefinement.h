#ifndef FEM1D_SOLVERS_PAIRREFINEMENT_H
#define FEM1D_SOLVERS_PAIRREFINEMENT_H

#include "solvers/eigensystem.h"
#include "solvers/shiftedsolves.h"

namespace fem1d
{

// The pairs that Lanczos found with solves only as accurate as their
// factorisation, refined: one step of inverse iteration, with a solve
// refined to its rounding, damps each shape's components along the higher
// modes by the ratio of the eigenvalues; the Rayleigh quotient of the
// result, summed in quad-double, gives the eigenvalue with the square of
// the shape's error. Shapes come out M-orthonormal to rounding. Returns
// the largest relative error that the rounding of K's entries in T leaves
// in an eigenvalue, which that cancellation magnifies: a bound from
// |x|^T |K| |x| over x^T K x (for the elastic modes: a rigid mode's
// eigenvalue is zero to that rounding).
template <class T> double RefinePairs(Eigenpairs& pairs, const FreeSystem<T>& system, ShiftedSolves& solves);

} // namespace fem1d

#endif
