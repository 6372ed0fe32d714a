/*
 * Advances M u' + K u = F(t) by the theta method on fixed steps, as a FixedStepper whose advance
 * methods each move one step to time t. The constructor prepares for one of two paths by
 * system.isLinear(). The linear path keeps the loads, a once-factorised StepMatrix and the product
 * matrix B. The general path only stores R(u_0, 0), which each Newton step uses as R(u_n, t_n) and
 * then refreshes.
 */
#include "solvers/thetastepper.h"

#include "solvers/stepnewton.h"

#include <algorithm>

namespace fem1d
{

ThetaStepper::ThetaStepper(TimeSystem& system, double theta, double endTime, int steps, LargeVector<double> start,
                           const NewtonSettings& newton, const SolverSettings& solver)
    : FixedStepper(endTime, steps), system_(system), theta_(theta), newton_(newton)
{
    u_ = std::move(start);
    const std::size_t n = u_.size();
    const double dt = stepSize();
    if (system.isLinear())
    {
        F_.assign(n, 0.0);
        Fnext_.assign(n, 0.0);
        system.load(0.0, F_.data());
        loadVaries_ = system.loadVaries();
        // With a fixed load, F_n+1 equals F_n at every step, so Fnext_ is copied once and is never
        // loaded again.
        if (!loadVaries_)
            Fnext_ = F_;
        // The step matrix is built from the weights theta dt on K and 1 on M, the left side A.
        matrix_ = std::make_unique<StepMatrix>(system, theta * dt, 1.0, steps, solver);
        if (matrix_->isExtended())
            extendedB_ = Combination(-(1.0 - theta) * dt, matrix_->extendedStiffness(), 1.0, matrix_->extendedMass());
        else
            B_ = Combination(1.0, system.mass(), -(1.0 - theta) * dt, system.stiffness());
        return;
    }
    R_.assign(n, 0.0);
    system.residual(0.0, u_.data(), R_.data());
}

void ThetaStepper::advanceLinear(double t)
{
    const double dt = stepSize();
    if (loadVaries_)
        system_.load(t, Fnext_.data());
    if (matrix_->isExtended())
    {
        LargeVector<Extended> y(u_.size());
        extendedB_.Multiply(u_.data(), y.data());
        for (std::size_t i = 0; i < y.size(); ++i)
            y[i] += dt * (theta_ * Fnext_[i] + (1.0 - theta_) * F_[i]);
        // The prescribed values at t are written only after B u_n has been formed, because the
        // product needs the old u_n at those unknowns.
        system_.prescribe(t, u_.data());
        matrix_->solve(y, u_.data());
    }
    else
    {
        y_.resize(u_.size());
        B_.Multiply(u_.data(), y_.data());
        for (std::size_t i = 0; i < y_.size(); ++i)
            y_[i] += dt * (theta_ * Fnext_[i] + (1.0 - theta_) * F_[i]);
        system_.prescribe(t, u_.data());
        matrix_->solve(y_, u_.data());
        u_.swap(y_);
    }
    if (loadVaries_)
        F_.swap(Fnext_);
}

void ThetaStepper::advanceGeneral(double t)
{
    const double dt = stepSize();
    // u_n is copied because Newton overwrites u_ in place, while G needs u - u_n at every iterate.
    const LargeVector<double> previous = u_;
    const BandMatrix<double>& M = system_.mass();
    LargeVector<double> difference(u_.size());
    const StepEquations equations = [&](const double* u, double* G, BandMatrix<double>& J)
    {
        system_.residual(t, u, G, J); // R(u, t) and dR/du
        for (std::size_t i = 0; i < difference.size(); ++i)
            difference[i] = u[i] - previous[i];
        LargeVector<double> Mdu(difference.size());
        M.Multiply(difference.data(), Mdu.data());
        for (std::size_t i = 0; i < difference.size(); ++i)
            G[i] = Mdu[i] + dt * (theta_ * G[i] + (1.0 - theta_) * R_[i]);
        J = Combination(1.0, M, theta_ * dt, J);
    };
    // Newton starts from u_n with the prescribed unknowns already set to g(t_n+1).
    system_.prescribe(t, u_.data());
    const StepNewtonOutcome outcome = SolveStepByNewton(system_.model(), newton_, t, u_, equations);
    newtonIterations_ += outcome.iterations;
    largestUpdate_ = std::max(largestUpdate_, outcome.lastUpdate);
    // R_ is refreshed at the accepted u, so that the next step's (1 - theta) term uses R(u_n+1,
    // t_n+1).
    system_.residual(t, u_.data(), R_.data());
}

} // namespace fem1d
