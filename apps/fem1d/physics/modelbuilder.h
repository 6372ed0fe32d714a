#ifndef FEM1D_APP_PHYSICS_MODELBUILDER_H
#define FEM1D_APP_PHYSICS_MODELBUILDER_H

#include <memory>

#include "fem1d.h"
#include "language/problem.h"
#include "physics/problemform.h"

namespace fem1d::app
{

// The mesh of the problem as given: region ends, condition positions and
// #Value at: points are breakpoints, so that they fall on nodes, and each element's data number is
// the region that holds it (the last one containing its midpoint; 0, the
// whole domain, where none does). An InputError at the Elements or Grading
// line where the toolkit refuses the mesh.
std::shared_ptr<const Mesh> BuildMesh(const Problem& problem);

// The problem's interpolation (Timoshenko's for a Timoshenko beam), its
// mesh, the weak form of its physics and the conditions in the order
// given. An InputError at a condition's line where the toolkit refuses it.
Model BuildModel(const Problem& problem, std::shared_ptr<const Mesh> mesh, const Physics1D& physics);

} // namespace fem1d::app

#endif
