#ifndef FEM1D_SOLVERS_THETASTEPPER_H
#define FEM1D_SOLVERS_THETASTEPPER_H

#include <memory>

#include "solvers/fixedstepper.h"
#include "solvers/prescribedsolve.h"
#include "solvers/settings.h"
#include "solvers/timesystem.h"

namespace fem1d
{

// The theta method for M u' + K u = F(t):
//     (M + theta dt K) u_n+1 = (M - (1 - theta) dt K) u_n + dt (theta F_n+1 + (1 - theta) F_n)
// with the prescribed unknowns at g(t_n+1). A linear system: A = M + theta
// dt K factorised once, B = M - (1 - theta) dt K kept, one banded product
// and one banded solve a step. Otherwise Newton's method on
//     M (u - u_n) + dt (theta R(u, t_n+1) + (1 - theta) R(u_n, t_n)) = 0,
// R = K(u, t) u - F(u, t), with the tangent M + theta dt dR/du. Where a
// double solve would lose the accuracy asked for, B u_n is formed and the
// step solved in double-double (StepMatrix).
class ThetaStepper : public FixedStepper
{
public:
    // start: the unknowns at t = 0, prescribed ones at their values there.
    ThetaStepper(TimeSystem& system, double theta, double endTime, int steps, LargeVector<double> start,
                 const NewtonSettings& newton, const SolverSettings& solver);

private:
    TimeSystem& system_;
    double theta_;
    NewtonSettings newton_;
    LargeVector<double> F_, Fnext_; // loads at t_n and t_n+1 (linear path)
    bool loadVaries_ = true;        // else F_ holds the load of every time
    LargeVector<double> y_;         // the right-hand side, kept from step to step
    LargeVector<double> R_;         // R(u_n, t_n) (general path)
    BandMatrix<double> B_;
    BandMatrix<Extended> extendedB_; // on the extended path

    void advanceLinear(double t) override;
    void advanceGeneral(double t) override;
};

} // namespace fem1d

#endif
