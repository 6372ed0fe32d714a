#ifndef FEM1D_SOLVERS_WHOLESPECTRUM_H
#define FEM1D_SOLVERS_WHOLESPECTRUM_H

#include "solvers/eigensystem.h"

namespace fem1d
{

// The modes lowest eigenpairs of a small free system, from all of them:
// LAPACK's banded generalised solver dsbgv on K rounded to double.
template <class T> Eigenpairs SolveWholeSpectrum(const FreeSystem<T>& system, int modes);

} // namespace fem1d

#endif
