/*
 * Advances M u'' + C u' + K u = F by fixed Newmark steps. The constructor derives the step
 * coefficients and the starting acceleration. For a linear system only, it also builds the step
 * matrix once and starts the energy account. Each step solves for the new displacement, with the
 * prescribed entries set to g(t): directly in advanceLinear or by Newton's method in
 * advanceGeneral. followFormulas then moves u_, v_ and a_, which hold the state at t_n until it
 * runs.
 */
#include "solvers/newmarkstepper.h"

#include "solvers/stepnewton.h"

#include <algorithm>

namespace fem1d
{

NewmarkStepper::NewmarkStepper(TimeSystem& system, double beta, double gamma, double endTime, int steps,
                               LargeVector<double> u0, LargeVector<double> v0, const NewtonSettings& newton,
                               const SolverSettings& solver)
    : FixedStepper(endTime, steps), system_(system), gamma_(gamma), newton_(newton), book_(system)
{
    const double dt = stepSize();
    // With beta = 0.25, gamma = 0.5 and dt = 0.1: a0 = 400, a1 = 20, a2 = 40, a3 = 1, a4 = 1 and
    // a5 = 0.
    a0_ = 1.0 / (beta * dt * dt);
    a1_ = gamma / (beta * dt);
    a2_ = 1.0 / (beta * dt);
    a3_ = 0.5 / beta - 1.0;
    a4_ = gamma / beta - 1.0;
    a5_ = 0.5 * dt * (gamma / beta - 2.0);
    u_ = std::move(u0);
    v_ = std::move(v0);
    a_.assign(u_.size(), 0.0);
    F_.assign(u_.size(), 0.0);
    // u_ and v_ must be set first. The energy account and the first step both read the
    // acceleration this sets.
    initialAcceleration();
    // A nonlinear system keeps matrix_ null, so energy() returns null.
    if (!system.isLinear())
        return;
    const RayleighDamping c = system.damping();
    // K + a0 M + a1 (alpha M + beta K)
    matrix_ = std::make_unique<StepMatrix>(system, 1.0 + a1_ * c.beta, a0_ + a1_ * c.alpha, steps, solver);
    if (matrix_->isExtended())
        book_.useStiffness(&matrix_->extendedStiffness());
    book_.start(0.0, u_, v_, a_);
}

void NewmarkStepper::addDamping(const double* x, double* y) const
{
    const RayleighDamping c = system_.damping();
    // With no damping y is left as it was, and a zero factor skips that matrix's product.
    if (c.alpha == 0.0 && c.beta == 0.0)
        return;
    LargeVector<double> product(u_.size());
    const auto add = [&](const BandMatrix<double>& A, double factor)
    {
        if (factor == 0.0)
            return;
        A.Multiply(x, product.data());
        for (std::size_t i = 0; i < u_.size(); ++i)
            y[i] += factor * product[i];
    };
    add(system_.mass(), c.alpha);
    add(system_.stiffness(), c.beta);
}

// M a = F - K u - C v at t = 0 (R(u, 0) = K u - F on the general path),
// the prescribed unknowns' acceleration that of g.
void NewmarkStepper::initialAcceleration()
{
    const Model& model = system_.model();
    LargeVector<double> rhs(u_.size(), 0.0);
    system_.residual(0.0, u_.data(), rhs.data());
    for (double& r : rhs)
        r = -r;
    LargeVector<double> Cv(u_.size(), 0.0);
    addDamping(v_.data(), Cv.data());
    for (std::size_t i = 0; i < rhs.size(); ++i)
        rhs[i] -= Cv[i];
    // The solve reads the prescribed entries of a_ as given values, so they take g's second
    // derivative first. The solution lands in rhs, hence the swap.
    system_.prescribe(0.0, a_.data(), 2);
    const PrescribedSolve mass(system_.mass(), model.conditions(), model.discretisation());
    mass.solve(rhs.data(), a_.data());
    a_.swap(rhs);
}

void NewmarkStepper::followFormulas(const LargeVector<double>& next)
{
    const double dt = stepSize();
    for (std::size_t i = 0; i < u_.size(); ++i)
    {
        // This is the displacement formula solved for a_n+1. v needs the old a_[i] and a needs the
        // old u_[i], hence this order. For example, a0 = 400, a change of 0.001 in u and v = a_n =
        // 0 give a = 0.4.
        const double a = a0_ * (next[i] - u_[i]) - a2_ * v_[i] - a3_ * a_[i];
        v_[i] += dt * ((1.0 - gamma_) * a_[i] + gamma_ * a);
        a_[i] = a;
        u_[i] = next[i];
    }
}

void NewmarkStepper::rightHandSide(const LargeVector<double>& forM, const LargeVector<double>& forC,
                                   LargeVector<double>& rhs)
{
    const double beta = system_.damping().beta;
    LargeVector<double> product(rhs.size());
    system_.mass().Multiply(forM.data(), rhs.data());
    if (beta != 0.0)
        system_.stiffness().Multiply(forC.data(), product.data());
    for (std::size_t i = 0; i < rhs.size(); ++i)
        rhs[i] += F_[i] + (beta != 0.0 ? beta * product[i] : 0.0);
}

void NewmarkStepper::rightHandSide(const LargeVector<double>& forM, const LargeVector<double>& forC,
                                   LargeVector<Extended>& rhs) const
{
    const double beta = system_.damping().beta;
    LargeVector<Extended> product(rhs.size());
    matrix_->extendedMass().Multiply(forM.data(), rhs.data());
    if (beta != 0.0)
        matrix_->extendedStiffness().Multiply(forC.data(), product.data());
    for (std::size_t i = 0; i < rhs.size(); ++i)
        rhs[i] += F_[i] + (beta != 0.0 ? beta * product[i] : Extended(0.0));
}

void NewmarkStepper::advanceLinear(double t)
{
    const std::size_t n = u_.size();
    const RayleighDamping c = system_.damping();
    LargeVector<double> forM(n), forC(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // With C = alpha M + beta K, the sum F + M forM + beta K forC is F + M (a0 u + a2 v + a3
        // a) + C (a1 u + a4 v + a5 a). The alpha part of C folds into forM.
        forC[i] = a1_ * u_[i] + a4_ * v_[i] + a5_ * a_[i];
        forM[i] = a0_ * u_[i] + a2_ * v_[i] + a3_ * a_[i] + c.alpha * forC[i];
    }
    system_.load(t, F_.data());
    LargeVector<double> next = u_;
    system_.prescribe(t, next.data());
    // The extended solve writes into next; the double one leaves the solution in rhs for the swap.
    if (matrix_->isExtended())
    {
        LargeVector<Extended> rhs(n);
        rightHandSide(forM, forC, rhs);
        matrix_->solve(rhs, next.data());
    }
    else
    {
        LargeVector<double> rhs(n);
        rightHandSide(forM, forC, rhs);
        matrix_->solve(rhs, next.data());
        next.swap(rhs);
    }
    followFormulas(next);
    // Only the linear path feeds the energy account.
    book_.advance(t, u_, v_, a_);
}

void NewmarkStepper::advanceGeneral(double t)
{
    const std::size_t n = u_.size();
    const double dt = stepSize();
    const RayleighDamping c = system_.damping();
    const BandMatrix<double>& M = system_.mass();
    // The lambda reads u_, v_ and a_ as the state at t_n, so followFormulas must wait until
    // Newton's method returns.
    const StepEquations equations = [&](const double* u, double* G, BandMatrix<double>& J)
    {
        system_.residual(t, u, G, J); // R(u, t) and dR/du
        LargeVector<double> a(n), v(n), Ma(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            a[i] = a0_ * (u[i] - u_[i]) - a2_ * v_[i] - a3_ * a_[i];
            v[i] = v_[i] + dt * ((1.0 - gamma_) * a_[i] + gamma_ * a[i]);
        }
        M.Multiply(a.data(), Ma.data());
        for (std::size_t i = 0; i < n; ++i)
            G[i] += Ma[i];
        addDamping(v.data(), G);
        // The Jacobian of M a(u) + C v(u) is a0 M + a1 C, since dt gamma a0 = a1.
        J = Combination(1.0, J, a0_ + a1_ * c.alpha, M);
        J = Combination(1.0, J, a1_ * c.beta, system_.stiffness());
    };
    LargeVector<double> next = u_;
    system_.prescribe(t, next.data());
    const StepNewtonOutcome outcome = SolveStepByNewton(system_.model(), newton_, t, next, equations);
    // Iterations add up over all steps; largestUpdate_ keeps the largest final update of any step.
    newtonIterations_ += outcome.iterations;
    largestUpdate_ = std::max(largestUpdate_, outcome.lastUpdate);
    followFormulas(next);
}

} // namespace fem1d
