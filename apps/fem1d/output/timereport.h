#ifndef FEM1D_APP_OUTPUT_TIMEREPORT_H
#define FEM1D_APP_OUTPUT_TIMEREPORT_H

#include <string>

#include "study/convergencestudy.h"

namespace fem1d::app
{

// The report's lines of a time-dependent solve: the scheme and its steps
// (adaptive: accepted and rejected, the smallest and largest), Newton's
// iterations, the stability limit of a conditionally stable scheme, the
// estimated error in time and how it was found, the extremes of the field
// over space and time with where and when, and for Dynamic the largest
// drift of the energy account. Empty for other analyses.
std::string TimeLines(const Results& results);

// A time function as the report shows it after a value: " x Sine(3, 0.5)";
// empty for Step.
std::string TimeShapeText(const TimeShape& shape);

} // namespace fem1d::app

#endif
