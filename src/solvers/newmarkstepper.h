#ifndef FEM1D_SOLVERS_NEWMARKSTEPPER_H
#define FEM1D_SOLVERS_NEWMARKSTEPPER_H

#include <memory>

#include "solvers/energybook.h"
#include "solvers/fixedstepper.h"
#include "solvers/prescribedsolve.h"
#include "solvers/settings.h"
#include "solvers/timesystem.h"

namespace fem1d
{

// Newmark's method for M u'' + C u' + K u = F(t), C = alpha M + beta K:
//     u_n+1 = u_n + dt v_n + dt^2 ((1/2 - beta) a_n + beta a_n+1)
//     v_n+1 = v_n + dt ((1 - gamma) a_n + gamma a_n+1)
// solved for u_n+1 with the prescribed values at g(t_n+1), every unknown's
// acceleration and velocity then following from the two formulas (so that
// the prescribed ones move as g does). A linear system: K + a0 M + a1 C
// factorised once (a0 = 1 / (beta dt^2), a1 = gamma / (beta dt)), the
// right-hand side a product with M and, with beta damping, one with K;
// the energy account costs products with M and K besides; in double-double
// where a double solve would lose the accuracy asked for (StepMatrix). Otherwise
// Newton's method on M a(u) + C v(u) + K(u, t) u - F(u, t) = 0, C taken
// with K at u = 0, t = 0, and no energy account.
class NewmarkStepper : public FixedStepper
{
public:
    // u0, v0: at t = 0, prescribed ones at their values there (and rates).
    NewmarkStepper(TimeSystem& system, double beta, double gamma, double endTime, int steps, LargeVector<double> u0,
                   LargeVector<double> v0, const NewtonSettings& newton, const SolverSettings& solver);
    const EnergyAccount* energy() const override { return matrix_ ? &book_.account() : nullptr; }

private:
    TimeSystem& system_;
    double gamma_;
    double a0_, a1_, a2_, a3_, a4_, a5_; // the formulas' coefficients for dt
    NewtonSettings newton_;
    LargeVector<double> F_; // F(t_n+1)
    EnergyBook book_;

    void initialAcceleration();
    void advanceLinear(double t) override;
    // The right-hand side F + M forM + beta K forC, in double or double-double.
    void rightHandSide(const LargeVector<double>& forM, const LargeVector<double>& forC, LargeVector<double>& rhs);
    void rightHandSide(const LargeVector<double>& forM, const LargeVector<double>& forC,
                       LargeVector<Extended>& rhs) const;
    void advanceGeneral(double t) override;
    // a and v of the formulas for a new u, from the state at t_n.
    void followFormulas(const LargeVector<double>& next);
    // C x = alpha M x + beta K x, added into y.
    void addDamping(const double* x, double* y) const;
};

} // namespace fem1d

#endif
