/*
 * Refuses a problem whose compression already exceeds its first buckling load.
 * RequireBelowBuckling runs a one-mode buckling solve only when the form compresses somewhere,
 * does not depend on the solution, and its full K with the conditions fails Cholesky or has a
 * pivot ratio at rounding level. It then throws when the lowest factor is below one, naming the
 * factor and the compression it implies.
 */
#include "solvers/bucklingcheck.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "assembly/applyconditions.h"
#include "assembly/assembler.h"
#include "linalg/bandfactorisation.h"
#include "model/beamdata.h"
#include "solvers/buckling.h"
#include "solvers/solvesupport.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// Whether K + K_G with the conditions factorises by Cholesky; true for one
// not symmetric, which this cannot judge.
bool FactorisesByCholesky(const Model& model)
{
    const Discretisation& discretisation = model.discretisation();
    const int n = discretisation.unknownCount();
    BandMatrix<double> K(n, discretisation.halfBandwidth());
    LargeVector<double> F = Zeros<double>(n);
    Assembler(discretisation, model.form()).addStiffnessAndLoad<double>(nullptr, K, nullptr);
    AddConditionStiffness(model.conditions(), K);
    // Writes the prescribed rows into K so the conditions' held values enter the tested matrix; F
    // is only a scratch right-hand side here.
    PrescribedRows<double>(model.conditions(), K, F.data());
    if (!BandFactorisation::isSymmetric(K))
        return true;
    const BandFactorisation factorisation(std::move(K), FactorisationMethod::Cholesky);
    // A pivot ratio within 16 rounding units of zero counts as failing, so a nearly singular
    // matrix still goes on to the buckling solve.
    return factorisation.succeeded() && factorisation.smallestPivotRatio() > 16 * DBL_EPSILON;
}

bool DependsOnSolution(const Model& model)
{
    const Mesh& mesh = model.discretisation().mesh();
    Point probe;
    probe.x = 0.5 * (mesh.start() + mesh.end());
    // Dependence on the solution is probed at the middle of the mesh only; a negative element
    // index falls back to element 0's region.
    probe.region = mesh.region(std::max(0, mesh.findElement(probe.x)));
    return model.form().dependingOnSolution(probe) != nullptr;
}

std::string Rounded(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

void RequireBelowBuckling(const Model& model, const SolverSettings& settings)
{
    const Compression compression = LargestCompression(model.discretisation().mesh(), model.form());
    if (compression.force == 0.0 || DependsOnSolution(model) || FactorisesByCholesky(model))
        return;
    double factor = 0.0;
    try
    {
        // factor(0) is the lowest factor. For example, 0.8 under a largest compression of force
        // -100 reports a compression of 80.
        factor = SolveBuckling(model, 1, settings).factor(0);
    }
    catch (const ProblemError&)
    {
        return; // no factor to name: the solve reports what it finds
    }
    if (factor < 1.0)
        throw ProblemError("the compression exceeds the buckling load of this beam: factor " + Rounded(factor) +
                           " < 1 (the axial force buckles it at " + Rounded(factor) +
                           " times its value, a compression of " + Rounded(-factor * compression.force) +
                           " at x = " + NumberText(compression.x) +
                           "; lower the compression, or find the buckling loads with SolveBuckling)");
}

} // namespace fem1d
