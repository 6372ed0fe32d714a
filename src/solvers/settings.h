#ifndef FEM1D_SOLVERS_SETTINGS_H
#define FEM1D_SOLVERS_SETTINGS_H

#include "linalg/factorisationmethod.h"
#include "precision/arithmetic.h"

namespace fem1d
{

struct SolverSettings
{
    Arithmetic arithmetic = Arithmetic::Extended;
    FactorisationMethod method = FactorisationMethod::Automatic;
    // The relative accuracy of the unknowns that a solve must be able to
    // vouch for; an estimate above it gives the result a warning.
    double accuracy = 1e-10;
};

struct NewtonSettings
{
    double tolerance = 1e-10; // on the residual norm relative to the first
    int maximumIterations = 25;
    SolverSettings solver;
};

} // namespace fem1d

#endif
