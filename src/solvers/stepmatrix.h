#ifndef FEM1D_SOLVERS_STEPMATRIX_H
#define FEM1D_SOLVERS_STEPMATRIX_H

#include <memory>

#include "results/accuracy.h"
#include "solvers/extendedstepsolve.h"
#include "solvers/prescribedsolve.h"
#include "solvers/settings.h"
#include "solvers/timesystem.h"

namespace fem1d
{

// The matrix a K + b M of a linear system's fixed steps, factorised once
// with its prescribed unknowns taken out. Each step's solve errs by about
// the unit roundoff times its condition, errors that a stable scheme does
// not amplify and that add up over N steps as a random walk: where that
// estimate, u eps cond sqrt(N), exceeds the accuracy asked for and the
// arithmetic is Extended, K and M are held in double-double as well and
// every solve is refined with extended residuals (ExtendedStepSolve).
class StepMatrix
{
public:
    StepMatrix(TimeSystem& system, double stiffness, double mass, int steps, const SolverSettings& settings);

    bool isExtended() const { return extended_ != nullptr; }
    void solve(LargeVector<double>& b, double* x) const { double_->solve(b.data(), x); }
    void solve(LargeVector<Extended>& b, double* x) { extended_->solve(b, x); }
    // On the extended path: K and M in double-double, for the right-hand sides' products.
    const BandMatrix<Extended>& extendedStiffness() const { return K_; }
    const BandMatrix<Extended>& extendedMass() const { return M_; }
    // What the arithmetic vouches for over the steps, with its warning.
    Accuracy accuracy() const;

private:
    int steps_;
    double accuracyAsked_;
    std::unique_ptr<PrescribedSolve> double_;
    double doubleEstimate_;
    BandMatrix<Extended> K_, M_;
    std::unique_ptr<ExtendedStepSolve> extended_;
};

} // namespace fem1d

#endif
