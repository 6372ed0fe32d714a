// Mesh, assembly and solve of the order 1 Poisson problem through the
// toolkit's weak form, beside the previous path (function-pointer
// integrands handed straight to the Element) and two floors: a plain loop
// over the elements making the same integrand calls on values from flat
// arrays, scattering into LAPACK band storage, and one call of dpbsv; and
// the minimal one (minimalfloor.h), the same job with the integrals written
// out, two sines an element.
//
// Peers on this machine kind (whole processes, 10^6 elements, measured
// 2026-12-12): deal.II 9.4 (UMFPACK) 2.63 s, scipy banded Cholesky 0.27 s
// (0.073 s without Python's start-up), scikit-fem 12 1.86 s; the minimal
// floor 0.078 s at 26 MiB. Run tools/run-benchmarks.sh for the fresh-process
// figures beside them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "minimalfloor.h"
#include "poissoncase.h"
#include "previouspath.h"

using namespace fem1d;

extern "C" void dpbsv_(const char* uplo, const int* n, const int* kd, const int* nrhs, double* ab, const int* ldab,
                       double* b, const int* ldb, int* info, std::size_t uplo_len);

namespace
{

std::vector<double> FloorSolve(int n)
{
    IntegrationPoint point{};
    FunctionCalculK kFunction = PoissonCase::Stiffness;
    FunctionCalculF fFunction = PoissonCase::Load;
    void* object = &point;
    benchmark::DoNotOptimize(kFunction);
    benchmark::DoNotOptimize(fFunction);

    std::vector<double> x(n + 1);
    for (int i = 0; i <= n; ++i)
        x[i] = static_cast<double>(i) / n;
    x[n] = 1.0;
    // The 2-point rule and the linear functions at its points.
    const double xi[2] = {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
    const double w[2] = {1.0, 1.0};
    double psi[2][2], dpsi[2][2], d2psi[2][2] = {{0, 0}, {0, 0}}, u[2] = {0, 0}, du[2] = {0, 0};
    for (int t = 0; t < 2; ++t)
    {
        psi[0][t] = 0.5 * (1 - xi[t]);
        psi[1][t] = 0.5 * (1 + xi[t]);
    }

    const int size = n + 1, kd = 1, ldab = 2;
    std::vector<double> ab(static_cast<std::size_t>(ldab) * size, 0.0), F(size, 0.0);
    int type = 0;
    for (int e = 0; e < n; ++e)
    {
        const double h = x[e + 1] - x[e], J = 0.5 * h;
        for (int t = 0; t < 2; ++t)
        {
            dpsi[0][t] = -0.5 / J;
            dpsi[1][t] = 0.5 / J;
        }
        double K[2][2], Fe[2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
            {
                double s = 0.0;
                for (int t = 0; t < 2; ++t)
                {
                    point.m_db_x = x[e] + J * (1 + xi[t]);
                    s += kFunction(object, type, u[t], du[t], psi[i][t], dpsi[i][t], d2psi[i][t], psi[j][t], dpsi[j][t],
                                   d2psi[j][t]) *
                         w[t];
                }
                K[i][j] = s * J;
            }
        for (int i = 0; i < 2; ++i)
        {
            double s = 0.0;
            for (int t = 0; t < 2; ++t)
            {
                point.m_db_x = x[e] + J * (1 + xi[t]);
                double a = psi[i][t], b = dpsi[i][t];
                s += fFunction(object, type, u[t], a, b) * w[t];
            }
            Fe[i] = s * J;
        }
        // Upper band storage: (i, j), i <= j, at [j ldab + kd + i - j].
        ab[static_cast<std::size_t>(e) * ldab + 1] += K[0][0];
        ab[static_cast<std::size_t>(e + 1) * ldab + 0] += K[0][1];
        ab[static_cast<std::size_t>(e + 1) * ldab + 1] += K[1][1];
        F[e] += Fe[0];
        F[e + 1] += Fe[1];
    }
    // u = 0 at both ends, keeping the matrix symmetric.
    ab[static_cast<std::size_t>(1) * ldab + 0] = 0.0;
    ab[static_cast<std::size_t>(n) * ldab + 0] = 0.0;
    F[0] = F[n] = 0.0;
    int nrhs = 1, info = 0;
    dpbsv_("U", &size, &kd, &nrhs, ab.data(), &ldab, F.data(), &size, &info, 1);
    return F;
}

void BM_PoissonFloor(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::vector<double> u = FloorSolve(n);
        benchmark::DoNotOptimize(u.data());
    }
    state.SetLabel("mesh, assembly, dpbsv");
}

void BM_PoissonMinimalFloor(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::vector<double> u = MinimalPoissonFloor(n);
        benchmark::DoNotOptimize(u.data());
    }
    state.SetLabel("plain loops, two sines an element, dpbsv");
}

Arithmetic ArithmeticOf(const benchmark::State& state)
{
    return state.range(1) == 0 ? Arithmetic::Double : Arithmetic::Extended;
}

// range(1): 0 for Arithmetic::Double, 1 for Arithmetic::Extended.
void BM_PoissonPreviousPath(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(previous::Solve(n, ArithmeticOf(state), PoissonCase::Stiffness, PoissonCase::Load));
    state.SetLabel(state.range(1) == 0 ? "function-pointer integrands, double"
                                       : "function-pointer integrands, extended");
}

void BM_PoissonToolkit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Arithmetic arithmetic = ArithmeticOf(state);
    // All solve the same discrete problem (the double solutions to their round-off, some 1e-5).
    const double floorMiddle = MinimalPoissonFloor(n)[n / 2];
    const double toolkitMiddle = PoissonCase::Solve(n, arithmetic).unknowns()[n / 2];
    const double previousMiddle = previous::Solve(n, arithmetic, PoissonCase::Stiffness, PoissonCase::Load);
    if (std::fabs(floorMiddle - toolkitMiddle) > 1e-4 || std::fabs(previousMiddle - toolkitMiddle) > 1e-4)
        state.SkipWithError("the toolkit, the previous path and the floor disagree");
    for (auto _ : state)
    {
        StaticSolution s = PoissonCase::Solve(n, arithmetic);
        benchmark::DoNotOptimize(s.unknowns().data());
    }
    state.SetLabel(arithmetic == Arithmetic::Double ? "weak form, double" : "weak form, extended");
}

} // namespace

BENCHMARK(BM_PoissonMinimalFloor)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoissonFloor)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoissonPreviousPath)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoissonToolkit)->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);
