/*
 * Factorises the step matrix once in double, and adds an extended-precision refined solver only
 * when the double estimate over all steps exceeds the accuracy asked. accuracy() reports on
 * whichever path is held.
 */
#include "solvers/stepmatrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fem1d
{

StepMatrix::StepMatrix(TimeSystem& system, double stiffness, double mass, int steps, const SolverSettings& settings)
    : steps_(steps), accuracyAsked_(settings.accuracy)
{
    const Model& model = system.model();
    double_ = std::make_unique<PrescribedSolve>(Combination(stiffness, system.stiffness(), mass, system.mass()),
                                                model.conditions(), model.discretisation());
    // Per-step errors are taken to add as a random walk. For example, 10000 steps with condition
    // 1e6 give about 2.2e-16 * 1e6 * 100 = 2.2e-8.
    const double walk = std::sqrt(static_cast<double>(steps));
    doubleEstimate_ = std::min(1.0, DBL_EPSILON * double_->factorisation().conditionEstimate() * walk);
    // Returning here leaves extended_ empty, so isExtended() is false and only the double solve
    // may be called.
    if (settings.arithmetic != Arithmetic::Extended || doubleEstimate_ <= settings.accuracy)
        return;
    K_ = system.extendedStiffness();
    M_ = system.extendedMass();
    extended_ = std::make_unique<ExtendedStepSolve>(Combination(stiffness, K_, mass, M_), model);
}

Accuracy StepMatrix::accuracy() const
{
    Accuracy accuracy;
    if (extended_)
    {
        accuracy.arithmetic = Arithmetic::Extended;
        accuracy.extendedFactorisation = extended_->usesExtendedFactorisation();
        const double walk = std::sqrt(static_cast<double>(steps_));
        // The refined solves' largest error is raised to at least the unit roundoff, grown by the
        // same random walk, and capped at 1.
        accuracy.errorEstimate = std::min(1.0, std::max(DBL_EPSILON, extended_->largestError()) * walk);
    }
    else
        accuracy.errorEstimate = doubleEstimate_;
    accuracy.warning = AccuracyWarning(accuracy, accuracyAsked_);
    return accuracy;
}

} // namespace fem1d
