/*
 * Hands the observer a TimeState at each output time. Its rates, accelerations and reactions are
 * computed only when the observer calls for them. A mass solve with the prescribed rows is built
 * on first need and kept. It serves both the first-order rate and accelerationOf. Every shown
 * field updates the largest magnitude, whether an observer is set or not.
 */
#include "solvers/observation.h"

#include "linalg/vectornorms.h"

#include <utility>

namespace fem1d
{

void Observation::note(const LargeVector<double>& shown)
{
    largest_ = std::max(largest_, MaximumMagnitude(shown.data(), shown.size()));
}

const PrescribedSolve& Observation::massSolve()
{
    // Built on the first call and reused by every later solve.
    if (!mass_)
    {
        const Model& model = system_.model();
        mass_ = std::make_unique<PrescribedSolve>(system_.mass(), model.conditions(), model.discretisation());
    }
    return *mass_;
}

void Observation::accelerationOf(double t, const LargeVector<double>& u, const LargeVector<double>& v,
                                 LargeVector<double>& a)
{
    const std::size_t n = u.size();
    const RayleighDamping c = system_.damping();
    LargeVector<double> rhs(n, 0.0), product(n, 0.0), given(n, 0.0);
    // rhs becomes R(u, t) + alpha M v + beta K v, with R = K u - F. Negating it gives F - K u - C
    // v.
    system_.residual(t, u.data(), rhs.data());
    for (const auto& [factor, matrix] :
         {std::pair<double, const BandMatrix<double>*>{c.alpha, &system_.mass()}, {c.beta, &system_.stiffness()}})
    {
        if (factor == 0.0)
            continue;
        matrix->Multiply(v.data(), product.data());
        for (std::size_t i = 0; i < n; ++i)
            rhs[i] += factor * product[i];
    }
    for (double& r : rhs)
        r = -r;
    // given holds g's second derivative at the prescribed unknowns. The solve leaves the
    // acceleration in rhs, which the swap hands to a.
    system_.prescribe(t, given.data(), 2);
    massSolve().solve(rhs.data(), given.data());
    a.swap(rhs);
}

void Observation::firstOrder(int index, double t, const LargeVector<double>& shown, const LargeVector<double>& state)
{
    note(shown);
    // The magnitude is noted before this test, so it counts even with no observer.
    if (!observer_)
        return;
    LargeVector<double> rate;
    // These lambdas capture locals by reference, so they and the TimeState are valid only during
    // the observer call. The rate is computed on the first request and cached in rate.
    const TimeState::VectorSource rateSource = [&]() -> const LargeVector<double>&
    {
        if (!rate.empty())
            return rate;
        LargeVector<double> given(state.size(), 0.0);
        rate.assign(state.size(), 0.0);
        system_.residual(t, state.data(), rate.data());
        for (double& r : rate)
            r = -r;
        // The prescribed rates are g's first derivative.
        system_.prescribe(t, given.data(), 1);
        massSolve().solve(rate.data(), given.data());
        return rate;
    };
    const TimeState::ReactionSource reactions = [&]()
    {
        // The inertia term is M u', which computes the rate here if the observer has not yet asked
        // for it.
        const LargeVector<double>& du = rateSource();
        LargeVector<double> inertia(du.size());
        system_.mass().Multiply(du.data(), inertia.data());
        return system_.reactions(t, state.data(), inertia.data());
    };
    const TimeState::VectorSource none = [&]() -> const LargeVector<double>& { return rate; };
    observer_(TimeState(index, t, false, system_.model().discretisation(), shown, rateSource, none, reactions,
                        system_.damping(), nullptr));
}

void Observation::secondOrder(int index, double t, const LargeVector<double>& shown, const LargeVector<double>& u,
                              const LargeVector<double>& v, const LargeVector<double>& a, const EnergyAccount* energy)
{
    note(shown);
    if (!observer_)
        return;
    const TimeState::ReactionSource reactions = [&]()
    {
        const std::size_t n = u.size();
        const RayleighDamping c = system_.damping();
        // Kv stays zero where beta is zero, so the sum is M a + C v with no product with K.
        LargeVector<double> inertia(n), Mv(n), Kv(n, 0.0);
        system_.mass().Multiply(a.data(), inertia.data());
        system_.mass().Multiply(v.data(), Mv.data());
        if (c.beta != 0.0)
            system_.stiffness().Multiply(v.data(), Kv.data());
        for (std::size_t i = 0; i < n; ++i)
            inertia[i] += c.alpha * Mv[i] + c.beta * Kv[i];
        return system_.reactions(t, u.data(), inertia.data());
    };
    observer_(TimeState(
        index, t, true, system_.model().discretisation(), shown, [&]() -> const LargeVector<double>& { return v; },
        [&]() -> const LargeVector<double>& { return a; }, reactions, system_.damping(), energy));
}

} // namespace fem1d
