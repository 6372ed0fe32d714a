/*
 * Finds buckling factors as a generalised eigenproblem. Split separates the axial-force stiffness
 * terms (K_G) from the other stiffness terms (K); AssembleBucklingSystem assembles both on the
 * band and restricts them to the free unknowns. CheckBucklingSystem then rejects a bad mode count,
 * a non-symmetric matrix or a free rigid motion. After scaling, SolveScaled finds the lowest nu of
 * K_G phi = nu K phi, either whole by the dense routine or by shift-invert Lanczos. Factors turns
 * each nu into lambda = -1 / nu with a signed shape over every unknown. SolveBuckling checks the
 * model and picks double or extended precision for K.
 */
#include "solvers/buckling.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>

#include "assembly/applyconditions.h"
#include "assembly/assembler.h"
#include "linalg/bandfactorisation.h"
#include "results/modalsolution.h"
#include "solvers/eigensystem.h"
#include "solvers/freerigidmotion.h"
#include "solvers/lanczos.h"
#include "solvers/shiftedsolves.h"
#include "solvers/solvesupport.h"
#include "solvers/systemfactorisation.h"
#include "solvers/wholespectrum.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// The form's stiffness terms without the axial force's, and those alone.
struct SplitForm
{
    WeakForm stiffness, geometric;
};

SplitForm Split(const WeakForm& form)
{
    SplitForm split;
    for (const Term& term : form.terms())
        if (term.role == Role::Stiffness)
            (term.nature == Term::Nature::AxialForce ? split.geometric : split.stiffness).add(term);
    return split;
}

// K (in T) and K_G (in the system's M) over the free unknowns.
template <class T> FreeSystem<T> AssembleBucklingSystem(const Model& model, const SplitForm& forms)
{
    const Discretisation& discretisation = model.discretisation();
    const int n = discretisation.unknownCount();
    const int kd = discretisation.halfBandwidth();
    BandMatrix<T> K(n, kd);
    BandMatrix<double> KG(n, kd);
    {
        Assembler assembler(discretisation, forms.stiffness);
        assembler.addStiffnessAndLoad<T>(nullptr, K, nullptr);
        // Only K's coefficients must be positive: the axial force in K_G is negative where it
        // compresses, so it gets no such check.
        assembler.requirePositiveCoefficients();
    }
    Assembler(discretisation, forms.geometric).addStiffnessAndLoad<double>(nullptr, KG, nullptr);
    AddConditionStiffness(model.conditions(), K);
    // K_G goes where FreeSystem keeps its mass matrix, so the shifted solves and Lanczos shared
    // with the modal solver see K_G in M's place.
    return Restrict(model.conditions(), K, KG);
}

// As for modes: all of a small problem's, a quarter of a larger one's.
void CheckModeCount(int modes, int nf)
{
    // For example, 200 free unknowns allow up to 200 modes, and 400 allow only 100.
    const int most = nf <= 200 ? nf : nf / 4;
    if (modes < 1 || modes > most)
        throw ProblemError("the problem has " + std::to_string(nf) + " free unknowns, so 1 to " + std::to_string(most) +
                           " buckling modes can be asked for, not " + std::to_string(modes));
}

template <class T>
void CheckBucklingSystem(const FreeSystem<T>& system, int modes, const Discretisation& discretisation)
{
    CheckModeCount(modes, static_cast<int>(system.unknowns.size()));
    // K is rounded to double for the symmetry test, so an extended-precision K is judged in the
    // same arithmetic as K_G.
    if (!BandFactorisation::isSymmetric(RoundedTo<double>(system.K)) || !BandFactorisation::isSymmetric(system.M))
        throw ProblemError("a buckling analysis needs symmetric stiffness matrices: a stiffness term is not "
                           "symmetric (a convection term?)");
    const std::string free = FreeRigidMotion(system.K, discretisation, &system.unknowns);
    if (!free.empty())
        throw ProblemError(NotHeldMessage(free, false));
}

// The lowest nu of K_G phi = nu K phi, K-orthonormal, in the scaled system:
// the whole spectrum of a small one (dsbgv, K_G and K in its A and B), Lanczos otherwise.
template <class T> Eigenpairs SolveScaled(const FreeSystem<T>& system, int modes, bool whole, ShiftedSolves& solves)
{
    if (!whole)
        return SolveLanczosInverse(system, modes, solves);
    // The dense solver wants K_G as its A and K as its B, which swaps the roles FreeSystem gives
    // them.
    FreeSystem<double> swapped{system.unknowns, system.M, RoundedTo<double>(system.K)};
    return SolveWholeSpectrum(swapped, modes);
}

// lambda = -1 / nu of the unscaled system, ascending; the shapes over
// every unknown, K-orthonormal and signed by the one rule.
template <class T>
BucklingSolution Factors(const Eigenpairs& pairs, const FreeSystem<T>& system, const Scaling& scaling,
                         const Model& model, Accuracy accuracy)
{
    const Discretisation& discretisation = model.discretisation();
    const int modes = static_cast<int>(pairs.values.size()), nf = static_cast<int>(system.unknowns.size());
    std::vector<int> order(modes);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pairs.values[a] < pairs.values[b]; });
    std::vector<double> factors;
    std::vector<FieldSolution> shapes;
    // Beyond the compressed part's few modes nu is zero to rounding.
    const double zero = 1e-12 * std::fabs(pairs.values[order.front()]);
    for (int mode : order)
    {
        // Undoes the scaling by multiplying by 2^(2 (mass - stiffness)): with mass 1 and stiffness
        // 3 the scaled value is divided by 16.
        const double nu = std::ldexp(pairs.values[mode], 2 * (scaling.mass - scaling.stiffness));
        if (!(pairs.values[mode] < -zero) || !std::isfinite(nu))
            throw ProblemError("only " + std::to_string(factors.size()) + " of the " + std::to_string(modes) +
                               " buckling modes asked for exist: the compression acts on too little of the beam "
                               "for more");
        const double* vector = pairs.vectors.data() + static_cast<std::size_t>(mode) * nf;
        LargeVector<double> U(static_cast<std::size_t>(discretisation.unknownCount()), 0.0);
        for (int i = 0; i < nf; ++i)
            U[system.unknowns[i]] = std::ldexp(vector[i], -scaling.stiffness);
        const double sign = ModeShapeSign(discretisation, U);
        for (int i = 0; i < nf; ++i)
            U[system.unknowns[i]] *= sign;
        // nu is negative because compression is negative, so the factor is positive. Ascending nu
        // gives ascending factors: nu = -4 gives 0.25, and nu = -0.5 gives 2.
        factors.push_back(-1.0 / nu);
        shapes.emplace_back(discretisation, std::move(U));
    }
    return BucklingSolution(std::move(factors), std::move(shapes),
                            LargestCompression(discretisation.mesh(), model.form()), std::move(accuracy));
}

template <class T>
BucklingSolution SolveBucklingIn(const Model& model, const SplitForm& forms, int modes, const SolverSettings& settings)
{
    const Discretisation& discretisation = model.discretisation();
    FreeSystem<T> system = AssembleBucklingSystem<T>(model, forms);
    CheckBucklingSystem(system, modes, discretisation);
    const Scaling scaling = ScaleSystem(system);
    // K alone: sigma 0 and no matrix to shift by.
    ShiftedSolves solves(system.K, system.M, 0.0, discretisation, system.unknowns);
    const int nf = static_cast<int>(system.unknowns.size());
    // The whole solve is used only for at most 200 free unknowns and at most max(2 modes + 1, 20).
    // With 10 modes, 21 unknowns are solved whole, but 30 use Lanczos.
    const bool whole = nf <= 200 && nf <= std::max(2 * modes + 1, 20);
    const Eigenpairs pairs = SolveScaled(system, modes, whole, solves);
    Accuracy accuracy;
    accuracy.arithmetic = settings.arithmetic;
    accuracy.errorEstimate = DBL_EPSILON;
    // For Lanczos, the shifted solves' accuracy replaces every field, including the arithmetic.
    // The warning is therefore set afterwards, on whichever accuracy is kept.
    if (!whole)
        accuracy = solves.accuracy();
    accuracy.warning = AccuracyWarning(accuracy, settings.accuracy);
    return Factors(pairs, system, scaling, model, std::move(accuracy));
}

void CheckAxialForce(const Model& model)
{
    bool axial = false;
    for (const Term& term : model.form().terms())
        axial = axial || term.nature == Term::Nature::AxialForce;
    if (!axial)
        throw ProblemError("the weak form has no axial force (terms::AxialForce): buckling finds the factors of "
                           "an axial force at which the beam buckles");
    // A force of zero from LargestCompression means no element is in compression.
    if (LargestCompression(model.discretisation().mesh(), model.form()).force == 0.0)
        throw ProblemError("the axial force compresses the beam nowhere (tension is positive): a beam in tension "
                           "does not buckle");
}

} // namespace

BucklingSolution SolveBuckling(const Model& model, int modes, const SolverSettings& settings)
{
    RequireStiffness(model);
    RequireLinear(model);
    CheckAxialForce(model);
    const SplitForm forms = Split(model.form());
    // The check follows Split, because the axial force alone leaves K empty and there is nothing
    // for the beam to buckle against.
    if (forms.stiffness.terms().empty())
        throw ProblemError("the weak form has no stiffness beside the axial force: a beam buckles against its "
                           "bending stiffness (terms::Bending)");
    // The arithmetic setting changes only K's type; K_G is always assembled in double.
    return settings.arithmetic == Arithmetic::Double ? SolveBucklingIn<double>(model, forms, modes, settings)
                                                     : SolveBucklingIn<Extended>(model, forms, modes, settings);
}

} // namespace fem1d
