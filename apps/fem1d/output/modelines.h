#ifndef FEM1D_APP_OUTPUT_MODELINES_H
#define FEM1D_APP_OUTPUT_MODELINES_H

#include <string>

#include "study/convergencestudy.h"

namespace fem1d::app
{

// The report's parts of the modes, the buckling factors and the
// convergence study; empty where the results have none.

// Each mode's eigenvalue, omega and frequency, and with Refine omega
// extrapolated.
std::string ModeLines(const Results& results);
// Each buckling factor and the compression it makes critical at the place
// of the largest, and with Refine the factor extrapolated.
std::string BucklingLines(const Results& results);
// Each level's change and order: of the static solution, or of each mode's
// omega or factor.
std::string ConvergenceLines(const Results& results);

} // namespace fem1d::app

#endif
