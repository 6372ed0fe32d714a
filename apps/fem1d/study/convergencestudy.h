#ifndef FEM1D_APP_STUDY_CONVERGENCESTUDY_H
#define FEM1D_APP_STUDY_CONVERGENCESTUDY_H

#include <memory>
#include <string>
#include <vector>

#include "fem1d.h"
#include "physics/integrands.h"
#include "language/problem.h"

namespace fem1d::app
{

// What one mesh of a convergence study gave (the only one without Refine).
struct LevelSummary
{
    int elements = 0;
    int unknowns = 0;
    double largestElement = 0.0;
    // Static: the L2 norm of the change from the previous level, and
    // log2 of the previous change over this one; NaN where there is none.
    double change;
    double order;
    // Modes: omega of each mode, its change and order likewise.
    std::vector<double> omegas, omegaChanges, omegaOrders;
};

// The solved problem: the finest level's model and solution, every level's
// summary, and the warnings of the solves.
struct Results
{
    const Problem* problem = nullptr;
    std::unique_ptr<Physics1D> physics;
    std::unique_ptr<Model> model;
    std::unique_ptr<StaticSolution> staticSolution; // Solve (Static)
    std::unique_ptr<ModalSolution> modalSolution;   // Solve (Modes, k)
    std::vector<LevelSummary> levels;
    std::vector<std::string> warnings;
};

// Solves the problem on its mesh and, with Refine, on each halving of it:
// Newton's method where some beta is not zero, one linear solve otherwise,
// or the lowest modes. An InputError at the line of the command concerned
// where the toolkit refuses the mesh, a condition or the solve.
Results SolveProblem(const Problem& problem);

// The L2 norm of fine - coarse on the fine mesh, whose element e lies in
// element e / 2 of the coarse one.
double NestedL2Difference(const FieldSolution& fine, const FieldSolution& coarse);

} // namespace fem1d::app

#endif
