/*
 * Computes the lowest natural modes of K phi = lambda M phi with the prescribed unknowns removed.
 * SolveModes checks that both integrands exist and picks the stiffness type from the arithmetic.
 * SolveModesIn assembles K and M, adds the conditions' stiffness, restricts both to the free
 * unknowns and checks the mode count, symmetry and mass diagonal. Small systems go whole to
 * LAPACK's dsbgv; larger ones go to ARPACK's shift-invert Lanczos, whose reverse-communication
 * loop calls ShiftedSolves for every product with (K - sigma M)^-1. The pairs come back sorted
 * ascending, signed and scattered into full-length shapes, with the Accuracy that the solves
 * gathered.
 */
#include "solvers/modalsolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>

#include <arpack/arpack.h>

#include "linalg/bandfactorisation.h"
#include "linalg/lapack.h"
#include "support/problemerror.h"
#include "solvers/refinedsolver.h"
#include "solvers/freerigidmotion.h"

namespace fem1d
{

namespace
{

// The system restricted to the unknowns that are not prescribed, K in the
// arithmetic's type.
template <class T> struct FreeSystem
{
    std::vector<int> unknowns; // free index -> global unknown
    BandMatrix<T> K;
    // M is always double, whatever T is; only K is held in the arithmetic's type.
    BandMatrix<double> M;
};

template <class T>
FreeSystem<T> Restrict(const Conditions& conditions, const BandMatrix<T>& K, const BandMatrix<double>& M)
{
    const int n = K.size();
    const int kd = K.halfBandwidth();
    // Maps each global unknown to its free index, or to -1 where it is prescribed; a duplicated
    // prescription only sets -1 twice.
    std::vector<int> freeValue(n, 0);
    for (const Conditions::Prescribed& condition : conditions.prescribed())
        freeValue[condition.unknown] = -1;
    FreeSystem<T> system;
    for (int d = 0; d < n; ++d)
        if (freeValue[d] == 0)
        {
            // Free indices follow the global order, so unknowns keep their relative order and
            // system.unknowns is ascending.
            freeValue[d] = static_cast<int>(system.unknowns.size());
            system.unknowns.push_back(d);
        }
        else
            freeValue[d] = -1;
    const int nf = static_cast<int>(system.unknowns.size());
    // Removing unknowns only brings the others closer: the band stays kd wide.
    system.K = BandMatrix<T>(nf, kd);
    system.M = BandMatrix<double>(nf, kd);
    // Both triangles of the band are copied, so the restricted matrices stay symmetric exactly
    // where the full ones are.
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            if (freeValue[i] >= 0 && freeValue[j] >= 0)
            {
                system.K.At(freeValue[i], freeValue[j]) = K.At(i, j);
                system.M.At(freeValue[i], freeValue[j]) = M.At(i, j);
            }
    return system;
}

// The solves of shift-invert Lanczos, y = (K - sigma M)^-1 y, and what they
// can vouch for.
class ShiftedSolves
{
public:
    // Double: a banded Cholesky factorisation of K - sigma M.
    ShiftedSolves(const BandMatrix<double>& K, const BandMatrix<double>& M, double sigma,
                  const Discretisation& discretisation)
    {
        BandMatrix<double> shifted = Shifted(K, M, sigma);
        doubleValue_ = std::make_unique<BandFactorisation>(std::move(shifted), FactorisationMethod::Cholesky);
        // A failed Cholesky pivot means K - sigma M is not positive definite; sigma is either 0 or
        // below the free motions, so the stiffness itself is blamed.
        if (!doubleValue_->succeeded())
            throw ProblemError("the stiffness matrix is not positive semi-definite at " +
                               discretisation.describe(doubleValue_->failedUnknown()) +
                               ": a stiffness coefficient is negative there");
        // The negated comparison also refuses a NaN ratio.
        if (!(doubleValue_->smallestPivotRatio() > 16 * DBL_EPSILON))
            throw ProblemError("the stiffness matrix is singular to double precision: the mesh is too fine for "
                               "Arithmetic::Double (extended arithmetic solves it)");
        // The estimate is the unit roundoff over the smallest pivot ratio: a ratio of 1e-14 gives
        // about 2.2e-16 / 1e-14, or 0.022.
        trust_.errorEstimate = std::min(1.0, DBL_EPSILON / std::max(doubleValue_->smallestPivotRatio(), DBL_MIN));
    }
    // Extended: K - sigma M in extended precision, solved by refinement.
    ShiftedSolves(const BandMatrix<Extended>& K, const BandMatrix<double>& M, double sigma,
                  const Discretisation& discretisation)
        : shifted_(Shifted(K, M, sigma)),
          refined_(std::make_unique<RefinedSolver<Extended>>(shifted_, FactorisationMethod::Cholesky, discretisation)),
          right_(static_cast<std::size_t>(K.size()))
    {
        trust_.arithmetic = Arithmetic::Extended;
        // Starts at the unit roundoff; each Solve can only raise it.
        trust_.errorEstimate = DBL_EPSILON;
    }

    // Overwrites y with the solution. The double path needs one factorised solve; the extended
    // path widens y into right_ and lets RefinedSolver write the refined solution back into y.
    void Solve(double* y)
    {
        if (doubleValue_)
            return doubleValue_->Solve(y);
        for (std::size_t i = 0; i < right_.size(); ++i)
            right_[i] = Extended(y[i]);
        const RefinedSolver<Extended>::Outcome outcome = refined_->Solve(right_.data(), y);
        // The largest estimate of all the solves is kept, since every Lanczos vector passes
        // through one of them.
        trust_.errorEstimate = std::max(trust_.errorEstimate, outcome.errorEstimate);
        trust_.extendedFactorisation = refined_->usesExtendedFactorisation();
    }

    const Accuracy& accuracy() const { return trust_; }

private:
    // The shift is formed in T, so in extended arithmetic sigma times M is not rounded to double
    // before it is subtracted; sigma 0 returns K unchanged.
    template <class T> static BandMatrix<T> Shifted(const BandMatrix<T>& K, const BandMatrix<double>& M, double sigma)
    {
        BandMatrix<T> shifted = K;
        const int n = K.size(), kd = K.halfBandwidth();
        if (sigma != 0.0)
            for (int j = 0; j < n; ++j)
                for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
                    shifted.At(i, j) -= T(sigma) * T(M.At(i, j));
        return shifted;
    }

    // Only one path's members are filled: a non-null doubleValue_ selects the double path in
    // Solve.
    std::unique_ptr<BandFactorisation> doubleValue_;
    BandMatrix<Extended> shifted_;
    std::unique_ptr<RefinedSolver<Extended>> refined_;
    LargeVector<Extended> right_;
    Accuracy trust_;
};

// A start vector for Lanczos with a part along every mode, the same on every run.
std::vector<double> StartVector(int n)
{
    // A fixed seed and a linear congruential step make the start vector repeat from run to run.
    std::vector<double> start(n);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (double& v : start)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits scaled by 2^-53 lie in [0, 1), so each entry is in [0.5, 1.5) and none
        // is zero.
        v = 0.5 + static_cast<double>(state >> 11) * 0x1.0p-53;
    }
    return start;
}

struct Eigenpairs
{
    std::vector<double> values;
    // Column-major: column i starts at entry i * n.
    std::vector<double> vectors; // column i: n entries
};

template <class T> Eigenpairs SolveWhole(const FreeSystem<T>& system, int modes)
{
    // dsbgv overwrites both band matrices, so it works on copies; an extended K is rounded to
    // double here.
    BandMatrix<double> K = RoundedTo<double>(system.K), M = system.M;
    const int n = K.size();
    const int kd = K.halfBandwidth();
    const int leading = K.leadingDimension();
    std::vector<double> w(n), z(static_cast<std::size_t>(n) * n), work(3 * static_cast<std::size_t>(n));
    int info = 0;
    // The two trailing 1s are the hidden lengths of the character arguments "V" and "U".
    dsbgv_("V", "U", &n, &kd, &kd, K.data(), &leading, M.data(), &leading, w.data(), z.data(), &n, work.data(), &info,
           1, 1);
    // LAPACK reports info > n when the factorisation of M failed, that is, when M is not positive
    // definite.
    if (info > n)
        throw ProblemError("the mass matrix is not positive definite: a mass coefficient is zero or negative");
    if (info != 0)
        throw ProblemError("the banded eigensolver did not converge (LAPACK dsbgv, info " + std::to_string(info) + ")");
    // dsbgv returns eigenvalues in ascending order, so the first modes are the lowest, and with
    // column-major storage the resize keeps their columns.
    w.resize(modes);
    z.resize(static_cast<std::size_t>(n) * modes);
    return {w, z};
}

template <class T>
Eigenpairs SolveLanczos(const FreeSystem<T>& system, int modes, const Discretisation& discretisation, Accuracy& trust)
{
    const int n = system.K.size();

    // sigma = 0 where K holds every rigid motion; otherwise a shift far below
    // the lowest elastic eigenvalues but large enough to make K - sigma M definite.
    double sigma = 0.0;
    // A nonempty result means K has a free rigid motion and is only semi-definite, so a negative
    // shift is needed.
    if (!FreeRigidMotion(system.K, discretisation).empty())
    {
        double ratio = 0.0;
        for (int i = 0; i < n; ++i)
            if (system.M.At(i, i) > 0.0)
                ratio = std::max(ratio, ToDouble(system.K.At(i, i)) / system.M.At(i, i));
        // With a largest diagonal ratio of 4e8, sigma is -400: K - sigma M adds 400 M and becomes
        // definite.
        sigma = -1e-6 * ratio;
    }
    ShiftedSolves solves(system.K, system.M, sigma, discretisation);

    // Lanczos runs only when nf exceeds max(2 * modes + 1, 20), so vectors is that value: more
    // than modes and less than n, as ARPACK requires.
    const int vectors = std::min(n, std::max(2 * modes + 1, 20));
    // ARPACK needs workl at least ncv * (ncv + 8) long.
    const int workLength = vectors * (vectors + 8);
    std::vector<double> residual = StartVector(n);
    std::vector<double> v(static_cast<std::size_t>(n) * vectors), workd(3 * static_cast<std::size_t>(n)),
        workl(workLength);
    // Exact shifts, at most 100 restarts (iparam[2]), block size 1, and mode 3 (shift-invert,
    // generalised).
    a_int iparam[11] = {1, 0, 100, 1, 0, 0, 3, 0, 0, 0, 0};
    a_int ipntr[14] = {};
    a_int ido = 0, info = 1; // info 1: start from residual
    for (;;)
    {
        // "LM" asks for the largest magnitudes of (K - sigma M)^-1 M, which are 1 / (lambda -
        // sigma), so the eigenvalues nearest sigma; a tolerance of 0 means machine precision.
        dsaupd_c(&ido, "G", n, "LM", modes, 0.0, residual.data(), vectors, v.data(), n, iparam, ipntr, workd.data(),
                 workl.data(), workLength, &info);
        // ipntr holds one-based Fortran offsets into workd.
        double* x = workd.data() + ipntr[0] - 1;
        double* y = workd.data() + ipntr[1] - 1;
        if (ido == -1) // y = (K - sigma M)^-1 M x
        {
            system.M.Multiply(x, y);
            solves.Solve(y);
        }
        else if (ido == 1) // y = (K - sigma M)^-1 (M x), M x given
        {
            const double* Mx = workd.data() + ipntr[2] - 1;
            std::copy(Mx, Mx + n, y);
            solves.Solve(y);
        }
        else if (ido == 2) // y = M x
            system.M.Multiply(x, y);
        else
            break;
    }
    // info 1 is ARPACK's limit on restarts; iparam[4] then counts the converged Ritz values.
    if (info == 1)
        throw ProblemError("the Lanczos eigensolver did not converge in " + std::to_string(iparam[2]) + " restarts; " +
                           std::to_string(iparam[4]) + " of the " + std::to_string(modes) + " modes converged");
    if (info != 0)
        throw ProblemError("the Lanczos eigensolver failed (ARPACK dsaupd, info " + std::to_string(info) + ")");

    Eigenpairs pairs{std::vector<double>(modes), std::vector<double>(static_cast<std::size_t>(n) * modes)};
    std::vector<a_int> select(vectors, 1);
    // dseupd maps the Ritz values back to lambda using sigma, and with "A" returns modes vectors,
    // M-orthonormal.
    dseupd_c(1, "A", select.data(), pairs.values.data(), pairs.vectors.data(), n, sigma, "G", n, "LM", modes, 0.0,
             residual.data(), vectors, v.data(), n, iparam, ipntr, workd.data(), workl.data(), workLength, &info);
    if (info != 0)
        throw ProblemError("the Lanczos eigensolver failed (ARPACK dseupd, info " + std::to_string(info) + ")");
    trust = solves.accuracy();
    return pairs;
}

template <class T> ModalSolution SolveModesIn(const Model& model, int modes, const SolverSettings& settings)
{
    const Integrands& integrands = model.integrands();
    const Discretisation& discretisation = model.discretisation();
    const int n = discretisation.unknownCount();
    const int kd = discretisation.halfBandwidth();

    FreeSystem<T> system;
    {
        BandMatrix<T> K(n, kd);
        BandMatrix<double> M(n, kd);
        Assembler assembler(discretisation, integrands);
        assembler.AddStiffnessAndLoad<T>(nullptr, K, nullptr);
        assembler.AddMass(M);
        // The conditions' springs are added before restricting, so their terms at free unknowns
        // remain in K.
        model.conditions().addStiffness(K);
        system = Restrict(model.conditions(), K, M);
    }
    const int nf = static_cast<int>(system.unknowns.size());
    // A count outside 1 to nf is refused before any solve.
    if (modes < 1 || modes > nf)
        throw ProblemError("the problem has " + std::to_string(nf) + " free unknowns, so 1 to " + std::to_string(nf) +
                           " modes can be asked for, not " + std::to_string(modes));
    if (!BandFactorisation::isSymmetric(RoundedTo<double>(system.K)))
        throw ProblemError("a modal analysis needs a symmetric stiffness matrix: the stiffness integrand is not "
                           "symmetric (a convection term?)");
    if (!BandFactorisation::isSymmetric(system.M))
        throw ProblemError("a modal analysis needs a symmetric mass matrix: the mass integrand is not symmetric");
    // A positive diagonal is needed for M to be positive definite; the negated test also catches
    // NaN.
    for (int i = 0; i < nf; ++i)
        if (!(system.M.At(i, i) > 0.0))
            throw ProblemError("the mass matrix is not positive definite at " +
                               discretisation.describe(system.unknowns[i]) +
                               ": a mass coefficient is zero or negative there");

    Accuracy trust;
    trust.arithmetic = settings.arithmetic;
    trust.errorEstimate = DBL_EPSILON;
    // The same bound as in SolveLanczos: a system no larger than the Lanczos basis is solved
    // whole.
    Eigenpairs pairs = nf <= std::max(2 * modes + 1, 20) ? SolveWhole(system, modes)
                                                         : SolveLanczos(system, modes, discretisation, trust);
    trust.warning = AccuracyWarning(trust, settings.accuracy);

    std::vector<int> order(modes);
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps the solver's order among equal eigenvalues.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pairs.values[a] < pairs.values[b]; });
    std::vector<double> eigenvalues;
    std::vector<FieldSolution> shapes;
    for (int mode : order)
    {
        const double* vector = pairs.vectors.data() + static_cast<std::size_t>(mode) * nf;
        if (!std::isfinite(pairs.values[mode]))
            throw ProblemError("the eigensolver returned a value that is not finite: a coefficient is not finite");
        // Sign: the value unknown of largest magnitude comes out positive.
        double largest = 0.0;
        // The strict comparison keeps the first of several equal magnitudes, and only value
        // unknowns are compared.
        for (int i = 0; i < nf; ++i)
            if (discretisation.kind(system.unknowns[i]) == UnknownKind::Value &&
                std::fabs(vector[i]) > std::fabs(largest))
                largest = vector[i];
        const double sign = largest < 0.0 ? -1.0 : 1.0;
        // Prescribed unknowns stay zero; free entries are scattered back through system.unknowns.
        LargeVector<double> U(static_cast<std::size_t>(n), 0.0);
        for (int i = 0; i < nf; ++i)
            U[system.unknowns[i]] = sign * vector[i];
        eigenvalues.push_back(pairs.values[mode]);
        shapes.emplace_back(discretisation, std::move(U));
    }
    return ModalSolution(std::move(eigenvalues), std::move(shapes), std::move(trust));
}

} // namespace

// A slightly negative eigenvalue from a rigid motion gives 0, not NaN.
double ModalSolution::omega(int i) const { return std::sqrt(std::max(eigenvalues_[i], 0.0)); }

ModalSolution SolveModes(const Model& model, int modes, const SolverSettings& settings)
{
    const Integrands& integrands = model.integrands();
    // Both integrands are checked here, before any assembly.
    if (integrands.K == nullptr || integrands.M == nullptr)
        throw ProblemError("a modal analysis needs a stiffness integrand (K) and a mass integrand (M)");
    return settings.arithmetic == Arithmetic::Double ? SolveModesIn<double>(model, modes, settings)
                                                     : SolveModesIn<Extended>(model, modes, settings);
}

} // namespace fem1d
