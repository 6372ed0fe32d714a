/*
 * Turns an assembled band matrix into a BandFactorisation, or throws a ProblemError whose message
 * names the cause in the problem's terms. FactoriseSystem runs three checks in a fixed order: a
 * rigid motion that nothing holds, a factorisation that fails at some unknown, and a smallest
 * pivot ratio at or below 16 DBL_EPSILON. The two message builders supply the wording.
 */
#include "solvers/systemfactorisation.h"

#include <cfloat>
#include <cstdio>

#include "support/problemerror.h"
#include "solvers/freerigidmotion.h"

namespace fem1d
{

// With inDouble set, the message adds "to double precision" and a note that a held problem beyond
// double needs extended arithmetic; with it clear, both are left out.
std::string NotHeldMessage(const std::string& freeMotion, bool inDouble)
{
    return "the problem is not held: " + freeMotion + " of the whole domain takes no energy" +
           (inDouble ? " to double precision" : "") +
           " (prescribe a value, or add a spring, a Robin condition or a reaction term" +
           (inDouble ? "; a problem held but beyond double precision needs extended arithmetic)" : ")");
}

std::string BreakdownMessage(FactorisationMethod method, const std::string& unknown)
{
    if (method == FactorisationMethod::Cholesky)
        return "the stiffness matrix is symmetric but not positive definite at " + unknown +
               ": a stiffness coefficient is zero or negative there, or that part of the domain is not held";
    return "the stiffness matrix is singular at " + unknown +
           ": a coefficient is zero there, or that part of the domain is not held";
}

BandFactorisation FactoriseSystem(BandMatrix<double> matrix, FactorisationMethod method,
                                  const Discretisation& discretisation)
{
    // This check runs before factorising, so an unheld problem is reported as such rather than as
    // a breakdown at one unknown or as a tiny pivot.
    const std::string freeValue = FreeRigidMotion(matrix, discretisation);
    if (!freeValue.empty())
        throw ProblemError(NotHeldMessage(freeValue, true));

    // The matrix is moved in, so the factorisation owns it from here on.
    BandFactorisation factorisation(std::move(matrix), method);
    if (!factorisation.succeeded())
        throw ProblemError(
            BreakdownMessage(factorisation.method(), discretisation.describe(factorisation.failedUnknown())));
    const double ratio = factorisation.smallestPivotRatio();
    // The test is negated so that a NaN ratio fails too; 16 DBL_EPSILON is about 3.6e-15.
    if (!(ratio > 16 * DBL_EPSILON))
    {
        char bound[32];
        // The reported bound is 1/ratio: a ratio of 1e-16 prints as "1.0e+16".
        std::snprintf(bound, sizeof bound, "%.1e", 1.0 / ratio);
        throw ProblemError(std::string("the stiffness matrix is singular to working precision (condition number "
                                       "above ") +
                           bound +
                           "): a coefficient is zero over part of the domain, a part is not held, or the mesh "
                           "is too fine for double precision");
    }
    return factorisation;
}

} // namespace fem1d
