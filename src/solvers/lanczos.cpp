#include "solvers/lanczos.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <arpack/arpack.h>

#include "linalg/lapackerrors.h"
#include "precision/extended.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// A start vector for Lanczos with a part along every mode, the same on every run.
std::vector<double> StartVector(int n)
{
    std::vector<double> start(n);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (double& v : start)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        v = 0.5 + static_cast<double>(state >> 11) * 0x1.0p-53;
    }
    return start;
}

// ARPACK's tolerance on the Ritz values, relative (0: the unit roundoff),
// where the pairs are refined afterwards (RefinePairs): the vectors of
// approximate solves are no better than those solves, and the refinement's
// solve and Rayleigh quotient give the digits. ARPACK's last restarts, spent
// below this, would change neither the frequencies nor the shapes (a
// cantilever of 3000 to 100000 elements, against its closed form), and
// they cost 20 of some 48 solves.
constexpr double kRefinedLaterTolerance = 1e-14;

// ARPACK's state for the symmetric generalised problem in its shift-invert mode 3.
struct Arnoldi
{
    int n, modes, vectors, workLength;
    double tolerance = 0.0;
    std::vector<double> residual, v, workd, workl;
    a_int iparam[11] = {1, 0, 100, 1, 0, 0, 3, 0, 0, 0, 0};
    a_int ipntr[14] = {};
    a_int ido = 0, info = 1; // info 1: start from residual
    const char* which = "LM";

    // Mode 3, shift-invert, by default; mode 2 for the inverse iteration of buckling.
    Arnoldi(int size, int wanted, int mode = 3)
        : n(size), modes(wanted), vectors(std::min(size, std::max(2 * wanted + 1, 20))),
          workLength(vectors * (vectors + 8)), residual(StartVector(size)), v(static_cast<std::size_t>(size) * vectors),
          workd(3 * static_cast<std::size_t>(size)), workl(workLength)
    {
        iparam[6] = mode;
        if (mode == 2)
            which = "SA";
    }
};

void CheckConverged(const Arnoldi& a)
{
    if (a.info == 1)
        throw ProblemError("the Lanczos eigensolver did not converge in " + std::to_string(a.iparam[2]) +
                           " restarts; " + std::to_string(a.iparam[4]) + " of the " + std::to_string(a.modes) +
                           " modes converged");
    if (a.info != 0)
        throw ProblemError("the Lanczos eigensolver failed (ARPACK dsaupd, info " + std::to_string(a.info) + ")");
}

// ARPACK's reverse communication: each request is a product with M or a
// solve with K - sigma M, until it has converged or failed.
template <class T> void Iterate(Arnoldi& a, const FreeSystem<T>& system, ShiftedSolves& solves)
{
    for (;;)
    {
        CheckLapackArguments("the Lanczos eigensolver");
        dsaupd_c(&a.ido, "G", a.n, a.which, a.modes, a.tolerance, a.residual.data(), a.vectors, a.v.data(), a.n, a.iparam,
                 a.ipntr, a.workd.data(), a.workl.data(), a.workLength, &a.info);
        double* x = a.workd.data() + a.ipntr[0] - 1;
        double* y = a.workd.data() + a.ipntr[1] - 1;
        if (a.ido == -1) // y = (K - sigma M)^-1 M x
        {
            system.M.Multiply(x, y);
            solves.solve(y);
        }
        else if (a.ido == 1) // y = (K - sigma M)^-1 (M x), M x given
        {
            const double* Mx = a.workd.data() + a.ipntr[2] - 1;
            std::copy(Mx, Mx + a.n, y);
            solves.solve(y);
        }
        else if (a.ido == 2) // y = M x
            system.M.Multiply(x, y);
        else
            break;
    }
    CheckConverged(a);
}

// Mode 2 of a buckling problem: OP = K^-1 M, whose products ARPACK asks
// for with x overwritten by M x, and B = K.
template <class T> void IterateInverse(Arnoldi& a, const FreeSystem<T>& system, ShiftedSolves& solves)
{
    LargeVector<T> product(static_cast<std::size_t>(a.n));
    for (;;)
    {
        CheckLapackArguments("the Lanczos eigensolver");
        dsaupd_c(&a.ido, "G", a.n, a.which, a.modes, a.tolerance, a.residual.data(), a.vectors, a.v.data(), a.n, a.iparam,
                 a.ipntr, a.workd.data(), a.workl.data(), a.workLength, &a.info);
        double* x = a.workd.data() + a.ipntr[0] - 1;
        double* y = a.workd.data() + a.ipntr[1] - 1;
        if (a.ido == -1 || a.ido == 1) // x = M x, y = K^-1 x
        {
            system.M.Multiply(x, y);
            std::copy(y, y + a.n, x);
            solves.solve(y);
        }
        else if (a.ido == 2) // y = K x
        {
            system.K.Multiply(x, product.data());
            for (int i = 0; i < a.n; ++i)
                y[i] = ToDouble(product[i]);
        }
        else
            break;
    }
    CheckConverged(a);
}

Eigenpairs Extract(Arnoldi& a, double sigma)
{
    Eigenpairs pairs{std::vector<double>(a.modes), std::vector<double>(static_cast<std::size_t>(a.n) * a.modes)};
    std::vector<a_int> select(a.vectors, 1);
    dseupd_c(1, "A", select.data(), pairs.values.data(), pairs.vectors.data(), a.n, sigma, "G", a.n, a.which, a.modes,
             a.tolerance, a.residual.data(), a.vectors, a.v.data(), a.n, a.iparam, a.ipntr, a.workd.data(), a.workl.data(),
             a.workLength, &a.info);
    if (a.info != 0)
        throw ProblemError("the Lanczos eigensolver failed (ARPACK dseupd, info " + std::to_string(a.info) + ")");
    return pairs;
}

} // namespace

template <class T> Eigenpairs SolveLanczos(const FreeSystem<T>& system, int modes, double sigma, ShiftedSolves& solves)
{
    Arnoldi arnoldi(system.K.size(), modes);
    if (solves.approximate())
        arnoldi.tolerance = kRefinedLaterTolerance;
    ClearLapackArgumentError();
    Iterate(arnoldi, system, solves);
    Eigenpairs pairs = Extract(arnoldi, sigma);
    CheckLapackArguments("the Lanczos eigensolver");
    return pairs;
}

template Eigenpairs SolveLanczos(const FreeSystem<double>&, int, double, ShiftedSolves&);
template Eigenpairs SolveLanczos(const FreeSystem<Extended>&, int, double, ShiftedSolves&);

template <class T> Eigenpairs SolveLanczosInverse(const FreeSystem<T>& system, int modes, ShiftedSolves& solves)
{
    Arnoldi arnoldi(system.K.size(), modes, 2);
    ClearLapackArgumentError();
    IterateInverse(arnoldi, system, solves);
    Eigenpairs pairs = Extract(arnoldi, 0.0);
    CheckLapackArguments("the Lanczos eigensolver");
    return pairs;
}

template Eigenpairs SolveLanczosInverse(const FreeSystem<double>&, int, ShiftedSolves&);
template Eigenpairs SolveLanczosInverse(const FreeSystem<Extended>&, int, ShiftedSolves&);

} // namespace fem1d
