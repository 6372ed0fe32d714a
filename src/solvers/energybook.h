#ifndef FEM1D_SOLVERS_ENERGYBOOK_H
#define FEM1D_SOLVERS_ENERGYBOOK_H

#include "results/timestate.h"
#include "solvers/timesystem.h"
#include "support/largevector.h"

namespace fem1d
{

// The energy account of a linear second-order system, kept from state to
// state: kinetic 1/2 v.Mv and strain 1/2 u.Ku at each, and between two
// the work 1/2 (P_0 + P_1).(u_1 - u_0) of the forces P (the loads, and at
// the prescribed unknowns the reactions, M a + C v + K u there) and the
// dissipation (u_1 - u_0).C 1/2 (v_0 + v_1). These trapezoidal sums are
// what average acceleration conserves exactly; between the output times
// of another integrator they are a quadrature, with its error.
class EnergyBook
{
public:
    explicit EnergyBook(TimeSystem& system) : system_(system) {}

    // The steps' K in double-double, where they are taken in extended
    // arithmetic: K u then keeps the cancellations of a fine mesh (a smooth
    // u makes K u small beside K's entries), so that the strain energy
    // balances to rounding rather than to rounding times K's condition.
    void useStiffness(const BandMatrix<Extended>* K) { extendedK_ = K; }

    // The state at the first time (work and dissipation zero), then each next.
    void start(double t, const LargeVector<double>& u, const LargeVector<double>& v, const LargeVector<double>& a);
    void advance(double t, const LargeVector<double>& u, const LargeVector<double>& v, const LargeVector<double>& a);
    const EnergyAccount& account() const { return account_; }

private:
    TimeSystem& system_;
    const BandMatrix<Extended>* extendedK_ = nullptr;
    EnergyAccount account_;
    LargeVector<double> u_, Mv_, Kv_, P_; // at the last state

    // y = K x, overwriting y, in the steps' arithmetic.
    void stiffnessTimes(const LargeVector<double>& x, LargeVector<double>& y) const;
    void products(double t, const LargeVector<double>& u, const LargeVector<double>& v, const LargeVector<double>& a,
                  LargeVector<double>& Mv, LargeVector<double>& Ku, LargeVector<double>& Kv,
                  LargeVector<double>& P) const;
};

// The largest |balance| of an account over time, relative to the largest
// energy met (kinetic + strain, the work, the dissipation).
struct EnergyDrift
{
    double initial = 0.0, largestBalance = 0.0, scale = 0.0;

    void note(const EnergyAccount& e, bool first);
    double drift() const { return scale > 0.0 ? largestBalance / scale : 0.0; }
};

} // namespace fem1d

#endif
