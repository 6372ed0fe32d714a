#ifndef FEM1D_RESULTS_ENERGYNORM_H
#define FEM1D_RESULTS_ENERGYNORM_H

#include "model/model.h"
#include "results/fieldsolution.h"

namespace fem1d
{

// (U^T K(U) U)^(1/2) with the springs and Robin terms: the energy norm.
double EnergyNorm(const Model& model, const FieldSolution& solution);

} // namespace fem1d

#endif
