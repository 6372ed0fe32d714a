#ifndef FEM1D_SOLVERS_LANCZOS_H
#define FEM1D_SOLVERS_LANCZOS_H

#include "solvers/eigensystem.h"
#include "solvers/shiftedsolves.h"

namespace fem1d
{

// The modes lowest eigenpairs of a free system by shift-invert Lanczos
// (ARPACK), the solves with K - sigma M made by solves.
template <class T> Eigenpairs SolveLanczos(const FreeSystem<T>& system, int modes, double sigma, ShiftedSolves& solves);

// The modes lowest eigenpairs of M x = nu K x for a positive definite K
// and a symmetric M (a buckling problem's geometric stiffness, indefinite):
// Lanczos on K^-1 M in K's inner product (ARPACK's mode 2), its solves
// with K made by solves (ShiftedSolves with sigma = 0), the vectors
// K-orthonormal. This is shift-invert at 0 of the buckling problem
// K phi = lambda (-M) phi, whose lowest lambda = -1 / nu are the best
// separated eigenvalues of K^-1 M.
template <class T> Eigenpairs SolveLanczosInverse(const FreeSystem<T>& system, int modes, ShiftedSolves& solves);

} // namespace fem1d

#endif
