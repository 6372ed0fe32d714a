#include "solvers/wholespectrum.h"

#include <string>

#include "linalg/lapack.h"
#include "precision/extended.h"
#include "support/problemerror.h"

namespace fem1d
{

template <class T>
Eigenpairs SolveWholeSpectrum(const FreeSystem<T>& system, int modes)
{
    BandMatrix<double> K = RoundedTo<double>(system.K), M = system.M;
    const int n = K.size();
    const int kd = K.halfBandwidth();
    const int leading = K.leadingDimension();
    std::vector<double> w(n), z(static_cast<std::size_t>(n) * n), work(3 * static_cast<std::size_t>(n));
    int info = 0;
    dsbgv_("V", "U", &n, &kd, &kd, K.data(), &leading, M.data(), &leading, w.data(), z.data(), &n, work.data(), &info,
           1, 1);
    if (info > n)
        throw ProblemError("the mass matrix is not positive definite: a mass coefficient is zero or negative");
    if (info != 0)
        throw ProblemError("the banded eigensolver did not converge (LAPACK dsbgv, info " + std::to_string(info) + ")");
    w.resize(modes);
    z.resize(static_cast<std::size_t>(n) * modes);
    return {w, z};
}

template Eigenpairs SolveWholeSpectrum(const FreeSystem<double>&, int);
template Eigenpairs SolveWholeSpectrum(const FreeSystem<Extended>&, int);

} // namespace fem1d
