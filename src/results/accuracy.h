#ifndef FEM1D_RESULTS_ACCURACY_H
#define FEM1D_RESULTS_ACCURACY_H

#include <string>
#include <vector>

#include "precision/arithmetic.h"

namespace fem1d
{

// What a solve can vouch for: the estimated relative error of the unknowns
// from the arithmetic (not the discretisation's error), how it was found,
// and a warning where it exceeds the accuracy asked for.
struct Accuracy
{
    Arithmetic arithmetic = Arithmetic::Double;
    double errorEstimate = 0.0;
    // Extended: the relative size of each refinement correction, the last
    // solve's (for Newton, the last step's).
    std::vector<double> corrections;
    bool extendedFactorisation = false;
    // The estimate comes from the rounding of element matrices of terms that
    // were not made to spare rigid motions (which extended arithmetic does
    // for the terms that declare them).
    bool fromElementRounding = false;
    std::string warning; // empty where the estimate meets the accuracy
};

// The warning of an estimate above the accuracy asked for; empty otherwise.
std::string AccuracyWarning(const Accuracy& estimate, double accuracy);

} // namespace fem1d

#endif
