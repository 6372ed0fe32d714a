#ifndef FEM1D_SOLVERS_EXTENDEDSTEPSOLVE_H
#define FEM1D_SOLVERS_EXTENDEDSTEPSOLVE_H

#include <memory>
#include <vector>

#include "linalg/bandmatrix.h"
#include "model/model.h"
#include "precision/extended.h"
#include "solvers/refinedsolver.h"
#include "support/largevector.h"

namespace fem1d
{

// A step's system A x = b held in double-double, its prescribed unknowns
// taken out as PrescribedSolve does (their columns moved to the right-hand
// side in double-double), solved by RefinedSolver: a double factorisation
// refined with residuals in extended arithmetic until the corrections
// reach x's rounding. The path of a step whose matrix is conditioned so
// that its double solve would lose the accuracy asked for.
class ExtendedStepSolve
{
public:
    ExtendedStepSolve(BandMatrix<Extended> A, const Model& model);

    // b on every row (overwritten); x in: the prescribed values, out: the solution.
    void solve(LargeVector<Extended>& b, double* x);
    // The largest estimated relative error of a solve so far.
    double largestError() const { return largest_; }
    bool usesExtendedFactorisation() const { return solver_->usesExtendedFactorisation(); }

private:
    struct Column
    {
        int unknown;
        std::vector<Extended> entries; // rows unknown - kd to unknown + kd
        Extended diagonal;
    };
    std::vector<Column> columns_;
    BandMatrix<Extended> A_;
    std::unique_ptr<RefinedSolver<Extended>> solver_;
    double largest_ = 0.0;
};

} // namespace fem1d

#endif
