#ifndef FEM1D_FEM1D_H
#define FEM1D_FEM1D_H

// Everything a program needs to solve a problem: the mesh and its unknowns,
// the caller's integrands, the conditions, the solvers and their results.
#include "mesh/discretisation.h"
#include "element.h"
#include "results/fieldsolution.h"
#include "mesh/mesh.h"
#include "solvers/modalsolver.h"
#include "model/model.h"
#include "support/problemerror.h"
#include "solvers/staticsolver.h"

namespace fem1d
{

} // namespace fem1d

#endif
