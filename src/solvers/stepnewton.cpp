#include "solvers/stepnewton.h"

#include <cfloat>

#include "assembly/applyconditions.h"
#include "linalg/bandfactorisation.h"
#include "linalg/vectornorms.h"
#include "solvers/solvesupport.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

int SolveStepByNewton(const Model& model, const NewtonSettings& settings, double t, LargeVector<double>& u,
                      const StepEquations& evaluate)
{
    const Discretisation& d = model.discretisation();
    const std::string when = "in the step to t = " + NumberText(t);
    LargeVector<double> G(u.size(), 0.0);
    for (int iteration = 1; iteration <= settings.maximumIterations; ++iteration)
    {
        BandMatrix<double> J(d.unknownCount(), d.halfBandwidth());
        evaluate(u.data(), G.data(), J);
        ClearPrescribed(model.conditions(), J, G.data());
        const BandFactorisation factorisation(std::move(J));
        if (!factorisation.succeeded())
            throw ProblemError("Newton's method " + when + ": the Jacobian is singular at " +
                               d.describe(factorisation.failedUnknown()) + " (a coefficient vanishes there)");
        factorisation.Solve(G.data());
        for (std::size_t i = 0; i < u.size(); ++i)
            u[i] -= G[i];
        CheckFinite(d, u.data());
        const double size = MaximumMagnitude(u.data(), u.size());
        if (MaximumMagnitude(G.data(), G.size()) <= settings.tolerance * std::max(size, DBL_MIN))
            return iteration;
    }
    throw ProblemError("Newton's method did not converge " + when + " in " +
                       std::to_string(settings.maximumIterations) +
                       " iterations: take a smaller step, or allow more iterations");
}

} // namespace fem1d
