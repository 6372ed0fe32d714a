#ifndef FEM1D_APP_STUDY_RICHARDSON_H
#define FEM1D_APP_STUDY_RICHARDSON_H

#include "language/problem.h"
#include "study/convergencestudy.h"

namespace fem1d::app
{

// The order of the error in a mode's value, omega or a buckling factor,
// that the elements give: 2p for Lagrange order p, 4 for cubic Hermite. 0
// for the Timoshenko element, which has no one order: its values converge
// as h^4 while its elements are longer than the section is deep, as h^2
// once they are shorter, and in between at neither.
int ExpectedModeOrder(const Problem& problem);

// The orders that a study's observed order may take for an extrapolation to
// rest on it: beyond them the changes do not yet fall at a steady rate.
constexpr double kLowestObservedOrder = 1.0, kHighestObservedOrder = 6.0;

// Richardson's extrapolation of mode i's value from the last two levels,
// its error taken as C h^order: the expected order where the elements have
// one, else the order that the last three levels show (the last change's
// order in the convergence table), where it lies within the bounds above.
// Both NaN without two levels, or without three and an expected order, or
// where the observed order lies beyond the bounds.
struct Extrapolation
{
    double value;
    double order;
};
Extrapolation ExtrapolatedMode(const Results& results, int mode);

} // namespace fem1d::app

#endif
