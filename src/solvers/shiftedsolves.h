#ifndef FEM1D_SOLVERS_SHIFTEDSOLVES_H
#define FEM1D_SOLVERS_SHIFTEDSOLVES_H

#include <memory>

#include "linalg/bandfactorisation.h"
#include "mesh/discretisation.h"
#include "precision/extended.h"
#include "results/accuracy.h"
#include "solvers/refinedsolver.h"

namespace fem1d
{

// The solves of shift-invert Lanczos, y = (K - sigma M)^-1 y, and what they
// can vouch for.
class ShiftedSolves
{
public:
    // Double: a banded Cholesky factorisation of K - sigma M, whose rows
    // are those of the unknowns listed (its pivots alone judge it, whether
    // known held or not).
    ShiftedSolves(const BandMatrix<double>& K, const BandMatrix<double>& M, double sigma,
                  const Discretisation& discretisation, const std::vector<int>& unknowns, bool knownHeld = false);
    // Extended: K - sigma M in extended precision, solved by refinement.
    // knownHeld: the caller found K - sigma M free of rigid motions (as
    // LanczosShift does), which is then not checked again.
    ShiftedSolves(const BandMatrix<Extended>& K, const BandMatrix<double>& M, double sigma,
                  const Discretisation& discretisation, const std::vector<int>& unknowns, bool knownHeld = false);

    // y = (K - sigma M)^-1 y for Lanczos: in double as accurate as double
    // is; in extended arithmetic refined to y's rounding, except where the
    // factorisation is itself extended (a system beyond double): then one
    // solve with it, as accurate as the system is held, and the pairs are
    // refined afterwards (approximate()).
    void solve(double* y);
    void solveAccurately(double* y);
    bool approximate() const { return refined_ != nullptr && refined_->usesExtendedFactorisation(); }
    const Accuracy& accuracy() const { return accuracy_; }

private:
    std::unique_ptr<BandFactorisation> double_;
    BandMatrix<Extended> shifted_;
    std::unique_ptr<RefinedSolver<Extended>> refined_;
    LargeVector<Extended> right_;
    Accuracy accuracy_;
};

} // namespace fem1d

#endif
