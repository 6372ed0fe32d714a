#ifndef FEM1D_APP_PHYSICS_TIMEFUNCTIONS_H
#define FEM1D_APP_PHYSICS_TIMEFUNCTIONS_H

#include "fem1d.h"
#include "language/problem.h"

namespace fem1d::app
{

// The library's time function of a shape as the problem gives it (Step,
// the constant 1, where none was given).
TimeFunction MakeTimeFunction(const TimeShape& shape);

// Two shapes are the same function.
bool SameShape(const TimeShape& a, const TimeShape& b);

} // namespace fem1d::app

#endif
