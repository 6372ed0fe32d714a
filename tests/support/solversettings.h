#ifndef FEM1D_TESTS_SOLVERSETTINGS_H
#define FEM1D_TESTS_SOLVERSETTINGS_H

#include "fem1d.h"

// The default settings of the solvers in the arithmetic given.
inline fem1d::SolverSettings In(fem1d::Arithmetic arithmetic)
{
    fem1d::SolverSettings settings;
    settings.arithmetic = arithmetic;
    return settings;
}

#endif
