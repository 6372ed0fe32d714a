#ifndef FEM1D_APP_STUDY_TRANSIENTSTUDY_H
#define FEM1D_APP_STUDY_TRANSIENTSTUDY_H

#include <string>
#include <vector>

#include "study/convergencestudy.h"

namespace fem1d::app
{

// One level of a Transient or Dynamic problem on the model's mesh with
// steps steps: the field at t_end becomes results' static solution (with
// its reactions and end forces at t_end, the inertia or capacity terms in
// them) and the rest its transient record. Returns the solve's warnings.
// A ProblemError as the library raises it.
std::vector<std::string> SolveTimeLevel(const Model& model, long long steps, Results& results);

} // namespace fem1d::app

#endif
