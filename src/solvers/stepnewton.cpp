/*
 * Runs Newton's method on the equations of one implicit step, given as a callback. Each iteration
 * assembles and factorises a fresh Jacobian, and the loop stops at a small relative update. The
 * returned error extrapolates what remains from how fast the last two updates shrank.
 */
#include "solvers/stepnewton.h"

#include <cfloat>
#include <cmath>

#include "assembly/applyconditions.h"
#include "linalg/bandfactorisation.h"
#include "linalg/vectornorms.h"
#include "solvers/solvesupport.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

StepNewtonOutcome SolveStepByNewton(const Model& model, const NewtonSettings& settings, double t,
                                    LargeVector<double>& u, const StepEquations& evaluate)
{
    const Discretisation& d = model.discretisation();
    const std::string when = "in the step to t = " + NumberText(t);
    LargeVector<double> G(u.size(), 0.0);
    // Because previous starts huge, converging on the first iteration gives a rate near 0 and
    // reports the unit roundoff.
    double previous = HUGE_VAL;
    for (int iteration = 1; iteration <= settings.maximumIterations; ++iteration)
    {
        // A new zeroed J is built on every iteration, because evaluate only adds into it.
        BandMatrix<double> J(d.unknownCount(), d.halfBandwidth());
        evaluate(u.data(), G.data(), J);
        ClearPrescribed(model.conditions(), J, G.data());
        const BandFactorisation factorisation(std::move(J));
        if (!factorisation.succeeded())
            throw ProblemError("Newton's method " + when + ": the Jacobian is singular at " +
                               d.describe(factorisation.failedUnknown()) + " (a coefficient vanishes there)");
        // The solve overwrites G with the Newton update, which is then subtracted from u.
        factorisation.Solve(G.data());
        for (std::size_t i = 0; i < u.size(); ++i)
            u[i] -= G[i];
        CheckFinite(d, u.data());
        const double size = std::max(MaximumMagnitude(u.data(), u.size()), DBL_MIN);
        const double update = MaximumMagnitude(G.data(), G.size()) / size;
        if (update <= settings.tolerance)
        {
            // What the last update leaves, at the rate the updates shrank
            // (quadratically: far below the update itself).
            const double rate = update / previous;
            // For example, updates of 1e-6 then 1e-12 give a rate of 1e-6 and an estimate of about
            // 1e-18, which is raised to DBL_EPSILON. A rate of 1 or more returns the update
            // itself.
            return {iteration, rate < 1.0 ? std::max(DBL_EPSILON, update * rate / (1.0 - rate)) : update};
        }
        previous = update;
    }
    throw ProblemError("Newton's method did not converge " + when + " in " +
                       std::to_string(settings.maximumIterations) +
                       " iterations: take a smaller step, or allow more iterations");
}

} // namespace fem1d
