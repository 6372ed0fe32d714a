#ifndef FEM1D_SOLVERS_FIXEDSTEPPER_H
#define FEM1D_SOLVERS_FIXEDSTEPPER_H

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <memory>

#include "results/timestate.h"
#include "solvers/stepmatrix.h"
#include "support/largevector.h"

namespace fem1d
{

// An integrator of N fixed steps from 0 to the end time: step n ends at
// t_n = (n t_end) / N, so that the last ends at t_end exactly.
class FixedStepper
{
public:
    FixedStepper(double endTime, int steps) : endTime_(endTime), steps_(steps) {}
    virtual ~FixedStepper() = default;
    FixedStepper(const FixedStepper&) = delete;
    FixedStepper& operator=(const FixedStepper&) = delete;

    // One step, from t_n to t_n+1: the linear path's one product and one
    // solve where the matrix was factorised once, else Newton's method.
    void advance()
    {
        const double t = timeOf(step_ + 1);
        if (matrix_)
            advanceLinear(t);
        else
            advanceGeneral(t);
        ++step_;
    }
    int step() const { return step_; }
    double time() const { return timeOf(step_); }
    double timeOf(int n) const { return n == steps_ ? endTime_ : (n * endTime_) / steps_; }
    double stepSize() const { return endTime_ / steps_; }
    const LargeVector<double>& unknowns() const { return u_; }
    // Second order: the velocity and acceleration the scheme carries.
    const LargeVector<double>& velocity() const { return v_; }
    const LargeVector<double>& acceleration() const { return a_; }
    // Second order on the linear path: the account up to now; null otherwise.
    virtual const EnergyAccount* energy() const { return nullptr; }
    int newtonIterations() const { return newtonIterations_; }
    // What the arithmetic vouches for: the linear path's StepMatrix, or
    // Newton's tolerance on each step, as a random walk over the steps.
    Accuracy accuracy(const SolverSettings& solver) const;

protected:
    // The step ending at t.
    virtual void advanceLinear(double t) = 0;
    virtual void advanceGeneral(double t) = 0;

    double endTime_;
    int steps_;
    int step_ = 0;
    int newtonIterations_ = 0;
    double largestUpdate_ = 0.0; // of Newton's last updates, relative
    LargeVector<double> u_, v_, a_;
    std::unique_ptr<StepMatrix> matrix_; // the linear path's
};

inline Accuracy FixedStepper::accuracy(const SolverSettings& solver) const
{
    if (matrix_)
        return matrix_->accuracy();
    Accuracy accuracy;
    // Newton's last update bounds what each step leaves (quadratic convergence), and no less than rounding.
    accuracy.errorEstimate =
        std::min(1.0, std::max(DBL_EPSILON, largestUpdate_) * std::sqrt(static_cast<double>(steps_)));
    accuracy.warning = AccuracyWarning(accuracy, solver.accuracy);
    return accuracy;
}

} // namespace fem1d

#endif
