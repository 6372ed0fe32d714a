#ifndef FEM1D_APP_STUDY_RICHARDSON_H
#define FEM1D_APP_STUDY_RICHARDSON_H

#include "language/problem.h"
#include "study/convergencestudy.h"

namespace fem1d::app
{

// Richardson's extrapolation of mode i's omega from the last two levels,
// its error taken as C h^order; NaN without two levels.
double ExtrapolatedOmega(const Results& results, int mode);

// The order of the error in omega: 2p for Lagrange order p, 4 for cubic Hermite.
int OmegaOrder(const Problem& problem);

} // namespace fem1d::app

#endif
