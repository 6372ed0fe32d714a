#ifndef FEM1D_APP_STUDY_LEVELCHANGES_H
#define FEM1D_APP_STUDY_LEVELCHANGES_H

#include <vector>

#include "fem1d.h"

namespace fem1d::app
{

// What one mesh of a convergence study gave (the only one without Refine).
struct LevelSummary
{
    int elements = 0;
    int unknowns = 0;
    long long steps = 0; // Transient and Dynamic
    double largestElement = 0.0;
    // Static: the L2 norm of the change from the previous level, and
    // log2 of the previous change over this one; NaN where there is none.
    double change;
    double order;
    // Modes: omega of each mode; Buckling: each factor. Its change and
    // order likewise.
    std::vector<double> modeValues, modeChanges, modeOrders;
};

// The summary of a level before its solve: its mesh and unknowns, no change
// and no order yet.
LevelSummary SummariseLevel(const Model& model);

// log2 of the previous change over this one: the order of convergence that
// two changes show, NaN where that is not a finite number.
double ObservedOrder(double previousChange, double change);

// The static solution's change from the previous level's, previous, and
// the order it shows; before holds the summaries of the levels before.
void CompareStatic(LevelSummary& level, const StaticSolution& solution, const StaticSolution* previous,
                   const std::vector<LevelSummary>& before);

// Each mode's value (omega, or a buckling factor), its change from the
// previous level and the order it shows.
void CompareModes(LevelSummary& level, const std::vector<double>& values, const std::vector<LevelSummary>& before);

} // namespace fem1d::app

#endif
