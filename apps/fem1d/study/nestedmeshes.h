#ifndef FEM1D_APP_STUDY_NESTEDMESHES_H
#define FEM1D_APP_STUDY_NESTEDMESHES_H

#include <memory>

#include "fem1d.h"

namespace fem1d::app
{

// The mesh with every element cut in two, data numbers kept: nested meshes,
// so that a convergence study compares solutions on the finer one exactly.
std::shared_ptr<const Mesh> HalveElements(const Mesh& mesh);

// The L2 norm of fine - coarse on the fine mesh, whose element e lies in
// element e / 2 of the coarse one.
double NestedL2Difference(const FieldSolution& fine, const FieldSolution& coarse);

} // namespace fem1d::app

#endif
