#include "solvers/modes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>
#include <type_traits>

#include "assembly/applyconditions.h"
#include "assembly/assembler.h"
#include "linalg/bandfactorisation.h"
#include "precision/extended.h"
#include "solvers/bucklingcheck.h"
#include "solvers/eigensystem.h"
#include "solvers/lanczos.h"
#include "solvers/pairrefinement.h"
#include "solvers/shiftedsolves.h"
#include "solvers/solvesupport.h"
#include "solvers/wholespectrum.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

template <class T> FreeSystem<T> AssembleFreeSystem(const Model& model)
{
    const Discretisation& discretisation = model.discretisation();
    const int n = discretisation.unknownCount();
    const int kd = discretisation.halfBandwidth();
    BandMatrix<T> K(n, kd);
    BandMatrix<double> M(n, kd);
    Assembler assembler(discretisation, model.form());
    assembler.addStiffnessAndLoad<T>(nullptr, K, nullptr);
    assembler.addMass(M);
    AddConditionStiffness(model.conditions(), K);
    return Restrict(model.conditions(), K, M);
}

// Up to this many free unknowns, every mode comes from the whole spectrum.
constexpr int kWholeSpectrum = 200;

// The most modes a problem can give: all of a small one; a quarter of the
// free unknowns of a larger one, whose higher modes are far from the
// continuum's and would cost the whole spectrum (cubic in the unknowns).
int MostModes(int freeUnknowns) { return freeUnknowns <= kWholeSpectrum ? freeUnknowns : freeUnknowns / 4; }

void CheckModeCount(int modes, int nf)
{
    if (modes >= 1 && modes <= MostModes(nf))
        return;
    if (nf <= kWholeSpectrum || modes < 1)
        throw ProblemError("the problem has " + std::to_string(nf) + " free unknowns, so 1 to " +
                           std::to_string(MostModes(nf)) + " modes can be asked for, not " + std::to_string(modes));
    throw ProblemError("the problem has " + std::to_string(nf) + " free unknowns, so at most " +
                       std::to_string(MostModes(nf)) + " modes (a quarter) can be asked for, not " +
                       std::to_string(modes) +
                       ": the higher modes of a mesh are far from the true ones; refine the mesh for more");
}

template <class T> void CheckEigensystem(const FreeSystem<T>& system, int modes, const Discretisation& discretisation)
{
    const int nf = static_cast<int>(system.unknowns.size());
    CheckModeCount(modes, nf);
    if (!BandFactorisation::isSymmetric(RoundedTo<double>(system.K)))
        throw ProblemError("a modal analysis needs a symmetric stiffness matrix: a stiffness term is not "
                           "symmetric (a convection term?)");
    if (!BandFactorisation::isSymmetric(system.M))
        throw ProblemError("a modal analysis needs a symmetric mass matrix: a mass term is not symmetric");
    for (int i = 0; i < nf; ++i)
        if (!(system.M.At(i, i) > 0.0))
            throw ProblemError("the mass matrix is not positive definite at " +
                               discretisation.describe(system.unknowns[i]) +
                               ": a mass coefficient is zero or negative there");
}

// The pairs in ascending order, each shape over all unknowns and signed by the one rule.
template <class T>
ModalSolution SortedModes(const Eigenpairs& pairs, const FreeSystem<T>& system, const Discretisation& discretisation,
                          Accuracy accuracy)
{
    const int modes = static_cast<int>(pairs.values.size());
    const int nf = static_cast<int>(system.unknowns.size());
    std::vector<int> order(modes);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pairs.values[a] < pairs.values[b]; });
    std::vector<double> eigenvalues;
    std::vector<FieldSolution> shapes;
    for (int mode : order)
    {
        if (!std::isfinite(pairs.values[mode]))
            throw ProblemError(
                "an eigenvalue is not finite: a coefficient is not finite, or the eigenvalues lie beyond "
                "double precision's range (choose other units)");
        const double* vector = pairs.vectors.data() + static_cast<std::size_t>(mode) * nf;
        LargeVector<double> U(static_cast<std::size_t>(discretisation.unknownCount()), 0.0);
        for (int i = 0; i < nf; ++i)
            U[system.unknowns[i]] = vector[i];
        const double sign = ModeShapeSign(discretisation, U);
        for (int i = 0; i < nf; ++i) // the prescribed zeros stay +0
            U[system.unknowns[i]] *= sign;
        eigenvalues.push_back(pairs.values[mode]);
        shapes.emplace_back(discretisation, std::move(U));
    }
    return ModalSolution(std::move(eigenvalues), std::move(shapes), std::move(accuracy));
}

// A problem that seems free (a rigid motion's energy within rounding of
// its size) but whose smooth motions' energy is within rounding too: its
// lowest modes are beyond the arithmetic, and no shift can find them.
// Seeming free to double precision, its lowest modes are no better than
// its spread of eigenvalues allows: lambda_max / lambda_1 about (L / h)^2
// for a second-order equation, (L / h)^4 for a beam, which double precision
// resolves to two digits only below 1e-2 / eps.
void RequireResolved(double sigma, const Model& model, Arithmetic arithmetic)
{
    const Mesh& mesh = model.discretisation().mesh();
    const int order = model.form().needingContinuousSlopes() != nullptr ? 4 : 2;
    const double spread = std::pow(
        (mesh.end() - mesh.start()) / mesh.smallestElement() * model.discretisation().interpolation().order(), order);
    const bool beyondDouble = arithmetic == Arithmetic::Double && sigma != 0.0 && !(DBL_EPSILON * spread < 1e-2);
    if (!std::isnan(sigma) && !beyondDouble)
        return;
    if (arithmetic == Arithmetic::Double)
        throw ProblemError("the stiffness matrix is singular to double precision: its lowest modes lie within the "
                           "rounding of its highest; the mesh is too fine for Arithmetic::Double (extended "
                           "arithmetic solves it)");
    throw ProblemError("the stiffness matrix is singular even to extended precision: its lowest modes lie within "
                       "the rounding of its highest (a mesh too fine, or elements too different in size)");
}

// Both paths factorise K - sigma M first, so that both refuse a stiffness
// that is not positive semi-definite in the same words.
template <class T> ModalSolution SolveModesIn(const Model& model, int modes, const SolverSettings& settings)
{
    const Discretisation& discretisation = model.discretisation();
    FreeSystem<T> system = AssembleFreeSystem<T>(model);
    CheckEigensystem(system, modes, discretisation);
    const Scaling scaling = ScaleSystem(system);
    const double sigma = LanczosShift(system, discretisation);
    RequireResolved(sigma, model, settings.arithmetic);
    // LanczosShift found K held (sigma 0), or shifted it below its free
    // motions: K - sigma M is held either way.
    ShiftedSolves solves(system.K, system.M, sigma, discretisation, system.unknowns, true);
    const int nf = static_cast<int>(system.unknowns.size());
    const bool whole = nf <= kWholeSpectrum && nf <= std::max(2 * modes + 1, 20);
    Eigenpairs pairs = whole ? SolveWholeSpectrum(system, modes) : SolveLanczos(system, modes, sigma, solves);
    const double rounding = !whole && solves.approximate() ? RefinePairs(pairs, system, solves) : 0.0;
    Unscale(pairs, scaling);
    Accuracy accuracy;
    accuracy.arithmetic = settings.arithmetic;
    accuracy.errorEstimate = DBL_EPSILON;
    if (!whole)
        accuracy = solves.accuracy();
    accuracy.errorEstimate = std::max(accuracy.errorEstimate, rounding);
    accuracy.warning = AccuracyWarning(accuracy, settings.accuracy);
    return SortedModes(pairs, system, discretisation, std::move(accuracy));
}

} // namespace

ModalSolution SolveModes(const Model& model, int modes, const SolverSettings& settings)
{
    RequireStiffness(model);
    if (!model.form().has(Role::Mass))
        throw ProblemError("the mass matrix is not positive definite: the weak form has no mass term (or only zero "
                           "ones), and a modal analysis needs one (terms::Mass)");
    RequireLinear(model);
    RequireBelowBuckling(model, settings);
    return settings.arithmetic == Arithmetic::Double ? SolveModesIn<double>(model, modes, settings)
                                                     : SolveModesIn<Extended>(model, modes, settings);
}

} // namespace fem1d
