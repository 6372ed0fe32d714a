#ifndef FEM1D_RESULTS_TIMESTATE_H
#define FEM1D_RESULTS_TIMESTATE_H

#include <functional>
#include <vector>

#include "results/fieldsolution.h"
#include "results/staticsolution.h"
#include "support/largevector.h"
#include "support/problemerror.h"

namespace fem1d
{

// Rayleigh damping of a second-order problem: C = alpha M + beta K.
struct RayleighDamping
{
    double alpha = 0.0;
    double beta = 0.0;
};

// The energy account of a second-order problem up to a time: kinetic
// 1/2 v^T M v, strain 1/2 u^T K u, the work of the loads (and of the
// reactions of prescribed values that move) summed over the steps as
// 1/2 (F_n + F_n+1) . (u_n+1 - u_n), and the energy dissipated by damping,
// (u_n+1 - u_n) . C 1/2 (v_n + v_n+1). With average acceleration,
// kinetic + strain - (both at t = 0) - work + dissipated is zero to rounding.
struct EnergyAccount
{
    double kinetic = 0.0;
    double strain = 0.0;
    double work = 0.0;
    double dissipated = 0.0;
};

// The state of a transient solution at one output time, as an observer
// receives it: the unknowns, their rates, and on request the reactions.
// What an observer does not ask for is not computed (the rate of a
// first-order problem costs a solve with the mass matrix). The references
// are valid during the call only.
class TimeState
{
public:
    using Vector = LargeVector<double>;
    using VectorSource = std::function<const Vector&()>;
    using ReactionSource = std::function<std::vector<Reaction>()>;

    TimeState(int index, double time, bool secondOrder, const Discretisation& discretisation, const Vector& unknowns,
              VectorSource rate, VectorSource acceleration, ReactionSource reactions, RayleighDamping damping,
              const EnergyAccount* energy)
        : index_(index), time_(time), secondOrder_(secondOrder), discretisation_(discretisation), unknowns_(unknowns),
          rate_(std::move(rate)), acceleration_(std::move(acceleration)), reactions_(std::move(reactions)),
          damping_(damping), energy_(energy)
    {
    }

    // The output time's number, from 0 at t = 0, and the time.
    int index() const { return index_; }
    double time() const { return time_; }
    bool isSecondOrder() const { return secondOrder_; }
    const Discretisation& discretisation() const { return discretisation_; }
    const Vector& unknowns() const { return unknowns_; }
    // du/dt (first order) or the velocity (second order), every unknown.
    const Vector& rate() const { return rate_(); }
    // Second order: the acceleration. A ProblemError for first order.
    const Vector& acceleration() const
    {
        if (!secondOrder_)
            throw ProblemError("a first-order problem has no acceleration: its rate is du/dt (rate())");
        return acceleration_();
    }
    // The force (or moment) each prescribed value exerts at this time, in
    // the order of the conditions: with the loads it balances the
    // stiffness, the capacity or inertia and the damping terms.
    std::vector<Reaction> reactions() const { return reactions_(); }
    RayleighDamping damping() const { return damping_; }
    // Second order: the energy account so far; null otherwise.
    const EnergyAccount* energy() const { return energy_; }
    // The field at this time, with its values anywhere (a copy of the unknowns).
    FieldSolution field() const { return FieldSolution(discretisation_, unknowns_); }

private:
    int index_;
    double time_;
    bool secondOrder_;
    const Discretisation& discretisation_;
    const Vector& unknowns_;
    VectorSource rate_, acceleration_;
    ReactionSource reactions_;
    RayleighDamping damping_;
    const EnergyAccount* energy_;
};

} // namespace fem1d

#endif
