// The floor of the order 1 Poisson benchmark, -u'' = pi^2 sin(pi x) on
// [0, 1] with u(0) = u(1) = 0: the least a program can do for the same
// discrete problem. Plain arrays and loops: the nodes, each element's
// stiffness (1/h)[1 -1; -1 1] and load by the 2-point Gauss rule (two
// sines an element), LAPACK's symmetric band storage and one dpbsv.
#ifndef FEM1D_BENCH_MINIMALFLOOR_H
#define FEM1D_BENCH_MINIMALFLOOR_H

#include <cmath>
#include <cstddef>
#include <vector>

extern "C" void dpbsv_(const char* uplo, const int* n, const int* kd, const int* nrhs, double* ab, const int* ldab,
                       double* b, const int* ldb, int* info, std::size_t uplo_len);

inline std::vector<double> MinimalPoissonFloor(int n)
{
    const double pi = 3.14159265358979323846;
    std::vector<double> x(n + 1);
    for (int i = 0; i <= n; ++i)
        x[i] = static_cast<double>(i) / n;
    const double g = 1.0 / std::sqrt(3.0); // the Gauss points +-g, weights 1
    const int size = n + 1, kd = 1, ldab = 2;
    std::vector<double> ab(2 * static_cast<std::size_t>(size), 0.0), F(size, 0.0);
    for (int e = 0; e < n; ++e)
    {
        const double h = x[e + 1] - x[e], J = 0.5 * h, k = 1.0 / h;
        ab[2 * static_cast<std::size_t>(e) + 1] += k;
        ab[2 * static_cast<std::size_t>(e + 1)] -= k;
        ab[2 * static_cast<std::size_t>(e + 1) + 1] += k;
        const double f0 = pi * pi * std::sin(pi * (x[e] + J * (1 - g)));
        const double f1 = pi * pi * std::sin(pi * (x[e] + J * (1 + g)));
        const double psi0 = 0.5 * (1 + g), psi1 = 0.5 * (1 - g); // psi_0 at the two points
        F[e] += J * (f0 * psi0 + f1 * psi1);
        F[e + 1] += J * (f0 * psi1 + f1 * psi0);
    }
    // u = 0 at both ends, keeping the matrix symmetric.
    ab[2] = 0.0;
    ab[2 * static_cast<std::size_t>(n)] = 0.0;
    ab[1] = ab[2 * static_cast<std::size_t>(n) + 1] = 1.0;
    F[0] = F[n] = 0.0;
    int nrhs = 1, info = 0;
    dpbsv_("U", &size, &kd, &nrhs, ab.data(), &ldab, F.data(), &size, &info, 1);
    return F;
}

#endif
