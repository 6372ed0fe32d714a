#ifndef FEM1D_SOLVERS_LANCZOS_H
#define FEM1D_SOLVERS_LANCZOS_H

#include "solvers/eigensystem.h"
#include "solvers/shiftedsolves.h"

namespace fem1d
{

// The modes lowest eigenpairs of a free system by shift-invert Lanczos
// (ARPACK), the solves with K - sigma M made by solves.
template <class T> Eigenpairs SolveLanczos(const FreeSystem<T>& system, int modes, double sigma, ShiftedSolves& solves);

} // namespace fem1d

#endif
