#ifndef FEM1D_SOLVERS_LANCZOS_H
#define FEM1D_SOLVERS_LANCZOS_H

#include "mesh/discretisation.h"
#include "results/accuracy.h"
#include "solvers/eigensystem.h"

namespace fem1d
{

// The modes lowest eigenpairs of a free system by shift-invert Lanczos
// (ARPACK) on K - sigma M: sigma = 0 for a held problem, and a small
// negative shift otherwise, so that rigid motions come out as modes of
// frequency zero. The solves with K - sigma M are in the arithmetic of T;
// accuracy receives what they can vouch for.
template <class T>
Eigenpairs SolveLanczos(const FreeSystem<T>& system, int modes, const Discretisation& discretisation,
                        Accuracy& accuracy);

} // namespace fem1d

#endif
