#ifndef FEM1D_FEM1D_H
#define FEM1D_FEM1D_H

// Everything a program needs to solve a problem: the mesh and its unknowns,
// the weak form from the catalogue of terms, the conditions, the solvers
// and their results.
#include "mesh/discretisation.h"
#include "mesh/mesh.h"
#include "model/model.h"
#include "model/resolution.h"
#include "physics/catalogue.h"
#include "physics/weakform.h"
#include "results/bucklingsolution.h"
#include "results/elementendforces.h"
#include "results/energynorm.h"
#include "results/fieldsolution.h"
#include "results/modalsolution.h"
#include "results/staticsolution.h"
#include "solvers/buckling.h"
#include "solvers/linearstatic.h"
#include "solvers/modes.h"
#include "solvers/newton.h"
#include "solvers/settings.h"
#include "solvers/transient.h"
#include "support/problemerror.h"

#endif
