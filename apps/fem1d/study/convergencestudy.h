#ifndef FEM1D_APP_STUDY_CONVERGENCESTUDY_H
#define FEM1D_APP_STUDY_CONVERGENCESTUDY_H

#include <memory>
#include <string>
#include <vector>

#include "fem1d.h"
#include "language/problem.h"
#include "physics/derivedquantities.h"
#include "physics/problemform.h"
#include "study/levelchanges.h"
#include "study/transientrecord.h"

namespace fem1d::app
{

// The solved problem: the finest level's model and solution (a static one
// with its flux, moment and shear), every level's summary, and the warnings
// of the solves. The model assembles through the
// physics, which therefore lives as long.
struct Results
{
    const Problem* problem = nullptr;
    std::unique_ptr<Physics1D> physics;
    std::unique_ptr<Model> model;
    std::unique_ptr<StaticSolution> staticSolution;     // Solve (Static)
    std::unique_ptr<ModalSolution> modalSolution;       // Solve (Modes, k)
    std::unique_ptr<BucklingSolution> bucklingSolution; // Solve (Buckling, k)
    std::unique_ptr<DerivedQuantities> derived;         // of the static solution
    // Transient and Dynamic: staticSolution and derived hold the field at
    // t_end (its reactions and end forces with the inertia or capacity
    // terms), this the rest.
    std::unique_ptr<TransientRecord> transient;
    std::vector<LevelSummary> levels;
    std::vector<std::string> warnings;

    // Modes and Buckling: shapes, one a mode, each of its field w first.
    bool hasShapes() const { return modalSolution != nullptr || bucklingSolution != nullptr; }
    int shapeCount() const { return modalSolution ? modalSolution->modeCount() : bucklingSolution->modeCount(); }
    const FieldSolution& shape(int i) const
    {
        return modalSolution ? modalSolution->shape(i) : bucklingSolution->shape(i);
    }
};

// Solves the problem on its mesh and, with Refine, on each halving of it
// (and of the time step): Newton's method where some beta is not zero, one
// linear solve otherwise, the lowest modes, the lowest buckling factors, or
// the time-dependent solve. An InputError at the line of the command
// concerned where the toolkit refuses the mesh, a condition or the solve.
Results SolveProblem(const Problem& problem);

} // namespace fem1d::app

#endif
