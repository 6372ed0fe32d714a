/*
 * Finds the lowest eigenpairs of a small banded K, M pair by computing all of them with LAPACK's
 * dsbgv. Both matrices are rounded to double and copied into band storage no wider than the
 * matrix; the ascending eigenvalues and their vectors are then cut to the first modes.
 */
#include "solvers/wholespectrum.h"

#include <string>

#include <algorithm>

#include "linalg/lapack.h"
#include "linalg/lapackerrors.h"
#include "precision/extended.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// The matrix in band storage no wider than it is: LAPACK writes past a
// band of kd diagonals on a matrix of kd or fewer rows.
template <class T> BandMatrix<double> Compact(const BandMatrix<T>& A)
{
    // With n = 3 and a half-bandwidth of 5, kd = min(5, 2) = 2; for n = 0 the max keeps kd at 0.
    const int n = A.size(), kd = std::min(A.halfBandwidth(), std::max(n - 1, 0));
    BandMatrix<double> compact(n, kd);
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            compact.At(i, j) = ToDouble(A.At(i, j));
    return compact;
}

} // namespace

template <class T> Eigenpairs SolveWholeSpectrum(const FreeSystem<T>& system, int modes)
{
    BandMatrix<double> K = Compact(system.K), M = Compact(system.M);
    const int n = K.size();
    const int kd = K.halfBandwidth();
    const int leading = K.leadingDimension();
    std::vector<double> w(n), z(static_cast<std::size_t>(n) * n), work(3 * static_cast<std::size_t>(n));
    int info = 0;
    // Cleared first so that the check after the call reports only this call's argument error.
    ClearLapackArgumentError();
    dsbgv_("V", "U", &n, &kd, &kd, K.data(), &leading, M.data(), &leading, w.data(), z.data(), &n, work.data(), &info,
           1, 1);
    CheckLapackArguments("the banded eigensolver");
    // LAPACK's info above n means the factorisation of M failed.
    if (info > n)
        throw ProblemError("the mass matrix is not positive definite: a mass coefficient is zero or negative");
    if (info != 0)
        throw ProblemError("the banded eigensolver did not converge (LAPACK dsbgv, info " + std::to_string(info) + ")");
    // z is column-major with leading dimension n, so the first modes vectors are its first n times
    // modes entries.
    w.resize(modes);
    z.resize(static_cast<std::size_t>(n) * modes);
    return {w, z};
}

template Eigenpairs SolveWholeSpectrum(const FreeSystem<double>&, int);
template Eigenpairs SolveWholeSpectrum(const FreeSystem<Extended>&, int);

} // namespace fem1d
