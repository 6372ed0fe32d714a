// Time stepping. A linear Transient problem, 10^4 order 1 elements and 10^4
// Crank-Nicolson steps with three history points, through the toolkit
// beside a floor: M + dt/2 K factorised once by dpbtrf, then a loop of one
// banded product with M - dt/2 K and one dpbtrs a step. A Dynamic beam of
// 10^3 Hermite elements over 10^4 Newmark steps. The adaptive integrator on
// the heated slab at three tolerances: its steps and its error against the
// mesh's exact semi-discrete solution.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "fem1d.h"
#include "transientcases.h"

using namespace fem1d;

extern "C" void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info,
                        std::size_t uplo_len);
extern "C" void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab,
                        const int* ldab, double* b, const int* ldb, int* info, std::size_t uplo_len);
extern "C" void dpttrf_(const int* n, double* d, double* e, int* info);
extern "C" void dpttrs_(const int* n, const int* nrhs, const double* d, const double* e, double* b, const int* ldb,
                        int* info);

namespace
{

constexpr int kElements = 10000, kSteps = 10000;
constexpr double kEnd = 0.1;
const double kPi = 3.14159265358979323846;

// The floor: the same discrete problem (order 1 elements on [0, 1],
// a = m = 1, u = 0 at both ends, u0 = sin(pi x)) by plain arrays; the
// solves by dpbtrs, or (tridiagonal) by the LDL^T of dpttrs, which the
// toolkit uses for a band of one diagonal either side.
double TransientFloor(std::vector<double>& history, bool tridiagonal)
{
    const int n = kElements, size = n + 1, kd = 1, ldab = 2, one = 1;
    const double h = 1.0 / n, dt = kEnd / kSteps;
    // Upper band storage: ab[2 j] the entry (j - 1, j), ab[2 j + 1] the diagonal.
    std::vector<double> ab(2 * static_cast<std::size_t>(size), 0.0), diagonal(size), off(size, 0.0), u(size), y(size);
    for (int j = 0; j < size; ++j)
    {
        const bool inner = j > 0 && j < n;
        ab[2 * j + 1] = inner ? 4 * h / 6 + dt / h : 1.0;
        ab[2 * j] = j > 1 && j < n ? h / 6 - 0.5 * dt / h : 0.0;
        diagonal[j] = 4 * h / 6 - dt / h;
        off[j] = h / 6 + 0.5 * dt / h; // (j - 1, j) of M - dt/2 K
        u[j] = inner ? std::sin(kPi * j * h) : 0.0;
    }
    int info = 0;
    std::vector<double> d(size), e(size);
    for (int j = 0; j < size; ++j)
    {
        d[j] = ab[2 * j + 1];
        e[j] = j + 1 < size ? ab[2 * (j + 1)] : 0.0;
    }
    if (tridiagonal)
        dpttrf_(&size, d.data(), e.data(), &info);
    else
        dpbtrf_("U", &size, &kd, ab.data(), &ldab, &info, 1);
    const int points[3] = {n / 4, n / 2, 3 * n / 4};
    for (int step = 1; step <= kSteps; ++step)
    {
        for (int j = 1; j < n; ++j)
            y[j] = diagonal[j] * u[j] + off[j] * u[j - 1] + off[j + 1] * u[j + 1];
        y[0] = y[n] = 0.0;
        if (tridiagonal)
            dpttrs_(&size, &one, d.data(), e.data(), y.data(), &size, &info);
        else
            dpbtrs_("U", &size, &kd, &one, ab.data(), &ldab, y.data(), &size, &info, 1);
        u.swap(y);
        for (int p : points)
            history.push_back(u[p]);
    }
    return u[n / 2];
}

void BM_TransientFloor(benchmark::State& state)
{
    std::vector<double> history;
    history.reserve(3 * kSteps);
    for (auto _ : state)
    {
        history.clear();
        benchmark::DoNotOptimize(TransientFloor(history, state.range(0) != 0));
    }
    // The mode decays by exp(-pi^2 t): the floor is the same problem.
    state.counters["u_mid"] = history[3 * kSteps - 2];
}
BENCHMARK(BM_TransientFloor)->ArgName("tridiagonal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The toolkit: Arithmetic (0 double, 1 extended, the default) and the
// estimate from twice the step (0 off, 1 on).
void BM_TransientToolkit(benchmark::State& state)
{
    const Model model = transient::Bar(kElements, 1);
    TransientSettings s;
    s.endTime = kEnd;
    s.steps = kSteps;
    s.initial = InitialField::Function([](double x) { return std::sin(kPi * x); });
    s.solver.arithmetic = state.range(0) == 0 ? Arithmetic::Double : Arithmetic::Extended;
    s.estimateTimeError = state.range(1) != 0;
    const int points[3] = {kElements / 4, kElements / 2, 3 * kElements / 4};
    std::vector<double> history;
    history.reserve(3 * (kSteps + 1));
    TransientSummary summary;
    for (auto _ : state)
    {
        history.clear();
        summary = SolveTransient(model, s,
                                 [&](const TimeState& t)
                                 {
                                     for (int p : points)
                                         history.push_back(t.unknowns()[p]);
                                 });
    }
    state.counters["u_mid"] = history[3 * kSteps + 1];
    state.counters["round_off"] = summary.accuracy.errorEstimate;
    state.counters["extended"] = summary.accuracy.arithmetic == Arithmetic::Extended ? 1 : 0;
}
BENCHMARK(BM_TransientToolkit)
    ->ArgNames({"extended", "estimate"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A simply supported beam of 10^3 Hermite elements (EI = rho A = 1, L = 1)
// starting from sin(pi x), 10^4 average acceleration steps over a period
// of its first mode; the energy account kept.
void BM_DynamicBeam(benchmark::State& state)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 1000), Interpolation::Hermite()),
                WeakForm{terms::Bending(1.0), terms::Mass(1.0)});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    TransientSettings s;
    s.endTime = 2.0 / kPi; // 2 pi / omega_1, omega_1 = pi^2
    s.steps = 10000;
    s.initial = InitialField::Function([](double x) { return std::sin(kPi * x); },
                                       [](double x) { return kPi * std::cos(kPi * x); });
    s.estimateTimeError = state.range(0) != 0;
    double middle = 0.0;
    TransientSummary summary;
    for (auto _ : state)
        summary = SolveDynamic(model, s,
                               [&](const TimeState& t)
                               {
                                   if (t.index() == s.steps)
                                       middle = t.field().value(0.5);
                               });
    state.counters["w_mid_after_a_period"] = middle;
    state.counters["energy_drift"] = summary.largestEnergyDrift;
    state.counters["extended"] = summary.accuracy.arithmetic == Arithmetic::Extended ? 1 : 0;
}
BENCHMARK(BM_DynamicBeam)->ArgName("estimate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heated slab on 40 quadratic elements to t = 0.1 with 20 output times;
// its error over them against the exact semi-discrete solution.
void BM_AdaptiveSlab(benchmark::State& state)
{
    const double tolerance = std::pow(10.0, -static_cast<double>(state.range(0)));
    const Model model = transient::Bar(40, 2);
    const ModalSolution modes = transient::AllModes(model);
    LargeVector<double> start(model.discretisation().unknownCount(), 1.0);
    start.front() = start.back() = 0.0;
    TransientSettings s;
    s.endTime = 0.1;
    s.steps = 20;
    s.scheme = TimeScheme::Adaptive(tolerance);
    s.initial = InitialField::Unknowns(start);
    s.estimateTimeError = state.range(1) != 0;
    std::vector<LargeVector<double>> states;
    TransientSummary summary;
    for (auto _ : state)
    {
        states.clear();
        summary = SolveTransient(model, s, [&](const TimeState& t) { states.push_back(t.unknowns()); });
    }
    double error = 0.0;
    for (std::size_t n = 1; n < states.size(); ++n)
    {
        const LargeVector<double> exact =
            transient::FromModes(model, modes, start, (n * s.endTime) / s.steps,
                                 [](double lambda, double t) { return std::exp(-lambda * t); });
        error = std::max(error, transient::LargestDifference(states[n], exact));
    }
    state.counters["steps"] = summary.steps;
    state.counters["rejected"] = summary.rejectedSteps;
    state.counters["error"] = error;
    state.counters["estimate"] = summary.timeErrorEstimate;
}
BENCHMARK(BM_AdaptiveSlab)
    ->ArgNames({"tol_exp", "estimate"})
    ->Args({6, 1})
    ->Args({8, 1})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace
