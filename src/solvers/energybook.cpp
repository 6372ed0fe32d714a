/*
 * Keeps EnergyBook's account between states: products forms M v, K u, K v and the forces P at one
 * state, start records them, and each advance sums the trapezoidal work and dissipation against
 * the stored state before replacing it. EnergyDrift compares the resulting balance with the
 * largest energy seen.
 */
#include "solvers/energybook.h"

#include <algorithm>
#include <cmath>

namespace fem1d
{

namespace
{

double HalfDot(const LargeVector<double>& x, const LargeVector<double>& y)
{
    // Summed in long double, so a long vector loses less to rounding than a double sum would.
    long double sum = 0.0L;
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += static_cast<long double>(x[i]) * y[i];
    return static_cast<double>(0.5L * sum);
}

} // namespace

void EnergyBook::stiffnessTimes(const LargeVector<double>& x, LargeVector<double>& y) const
{
    if (extendedK_ == nullptr)
    {
        system_.stiffness().Multiply(x.data(), y.data());
        return;
    }
    LargeVector<Extended> product(x.size());
    // K x stays in double-double until each entry is rounded, so the cancellation in a smooth u's
    // K u survives.
    extendedK_->Multiply(x.data(), product.data());
    for (std::size_t i = 0; i < x.size(); ++i)
        y[i] = ToDouble(product[i]);
}

void EnergyBook::products(double t, const LargeVector<double>& u, const LargeVector<double>& v,
                          const LargeVector<double>& a, LargeVector<double>& Mv, LargeVector<double>& Ku,
                          LargeVector<double>& Kv, LargeVector<double>& P) const
{
    const std::size_t n = u.size();
    const RayleighDamping c = system_.damping();
    Mv.assign(n, 0.0);
    Ku.assign(n, 0.0);
    Kv.assign(n, 0.0);
    P.assign(n, 0.0);
    system_.mass().Multiply(v.data(), Mv.data());
    stiffnessTimes(u, Ku);
    // With beta zero Kv stays zero and its terms drop out of the damping.
    if (c.beta != 0.0)
        stiffnessTimes(v, Kv);
    system_.load(t, P.data());
    for (const Conditions::Prescribed& p : system_.prescribed())
    {
        const int d = p.unknown;
        // At a prescribed unknown the load is replaced by the reaction (M a + C v + K u)_d, with C
        // = alpha M + beta K.
        P[d] = RowTimes(system_.mass(), d, a.data()) + c.alpha * Mv[d] + c.beta * Kv[d] + Ku[d];
    }
}

void EnergyBook::start(double t, const LargeVector<double>& u, const LargeVector<double>& v,
                       const LargeVector<double>& a)
{
    LargeVector<double> Ku;
    // Ku is needed only for the strain energy, so only Mv, Kv and P are kept as the last state.
    products(t, u, v, a, Mv_, Ku, Kv_, P_);
    u_ = u;
    account_ = {HalfDot(v, Mv_), HalfDot(u, Ku), 0.0, 0.0};
}

void EnergyBook::advance(double t, const LargeVector<double>& u, const LargeVector<double>& v,
                         const LargeVector<double>& a)
{
    const RayleighDamping c = system_.damping();
    LargeVector<double> Mv, Ku, Kv, P;
    products(t, u, v, a, Mv, Ku, Kv, P);
    long double work = 0.0L, dissipated = 0.0L;
    for (std::size_t i = 0; i < u.size(); ++i)
    {
        const long double du = static_cast<long double>(u[i]) - u_[i];
        // Trapezoid: P_0 = 2, P_1 = 4 and du = 0.5 add 1.5 to the work.
        work += 0.5L * (static_cast<long double>(P_[i]) + P[i]) * du;
        dissipated += 0.5L * du *
                      (c.alpha * (static_cast<long double>(Mv_[i]) + Mv[i]) +
                       c.beta * (static_cast<long double>(Kv_[i]) + Kv[i]));
    }
    account_.work += static_cast<double>(work);
    account_.dissipated += static_cast<double>(dissipated);
    account_.kinetic = HalfDot(v, Mv);
    account_.strain = HalfDot(u, Ku);
    u_ = u;
    // Swapping makes this state the last one for the next advance, which must follow start.
    Mv_.swap(Mv);
    Kv_.swap(Kv);
    P_.swap(P);
}

void EnergyDrift::note(const EnergyAccount& e, bool first)
{
    if (first)
        initial = e.kinetic + e.strain;
    // Zero when kinetic plus strain energy changes by exactly the work done less the dissipation.
    const double balance = e.kinetic + e.strain - initial - e.work + e.dissipated;
    largestBalance = std::max(largestBalance, std::fabs(balance));
    scale = std::max({scale, e.kinetic + e.strain, std::fabs(e.work), std::fabs(e.dissipated), initial});
}

} // namespace fem1d
