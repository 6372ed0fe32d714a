// One solve in a process of its own, for the times and peak memory of a
// fresh process: run it under tools/run-benchmarks.sh, which reports the
// whole process's wall time beside what it prints.
//
//   fem1d_fresh poisson N [double|extended]     order 1 Poisson, N elements (mesh, assembly, solve)
//   fem1d_fresh floor N                         the same by plain loops and one dpbsv, the floor
//   fem1d_fresh cantilever N [double|extended]  Hermite cantilever under uniform load, static
//   fem1d_fresh modes N K [double|extended]     the K lowest modes of that cantilever
//   fem1d_fresh transient N STEPS [double|extended]  order 1 heat, N elements, STEPS Crank-Nicolson steps,
//                                                     three history points
//   fem1d_fresh dynamic N STEPS [double|extended]    a Hermite beam, N elements, STEPS Newmark steps
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cantilevercase.h"
#include "minimalfloor.h"
#include "poissoncase.h"

using namespace fem1d;

namespace
{

// The benchmark's time-stepping cases in a process of their own: the field
// at the middle at the end; memory is O(unknowns), whatever the steps.
double TimeCase(bool dynamic, int n, int steps, const SolverSettings& solver)
{
    const double pi = 3.14159265358979323846;
    Model model(Discretisation(Mesh(0.0, 1.0, n), dynamic ? Interpolation::Hermite() : Interpolation::Lagrange(1)),
                dynamic ? WeakForm{terms::Bending(1.0), terms::Mass(1.0)}
                        : WeakForm{terms::Diffusion(1.0), terms::Mass(1.0)});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    TransientSettings s;
    s.endTime = dynamic ? 2.0 / pi : 0.1;
    s.steps = steps;
    s.solver = solver;
    s.estimateTimeError = false;
    s.initial = InitialField::Function([pi](double x) { return std::sin(pi * x); },
                                       [pi](double x) { return pi * std::cos(pi * x); });
    std::vector<double> history;
    const auto observe = [&](const TimeState& t)
    {
        for (int p : {n / 4, n / 2, 3 * n / 4})
            history.push_back(t.unknowns()[dynamic ? 2 * p : p]);
    };
    if (dynamic)
        SolveDynamic(model, s, observe);
    else
        SolveTransient(model, s, observe);
    return history[history.size() - 2];
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(
            stderr,
            "usage: fem1d_fresh poisson|cantilever N [double|extended], fem1d_fresh floor N, fem1d_fresh modes N K "
            "[double|extended], fem1d_fresh transient|dynamic N STEPS\n");
        return 2;
    }
    const int n = std::atoi(argv[2]);
    const bool modal = std::strcmp(argv[1], "modes") == 0 || std::strcmp(argv[1], "transient") == 0 ||
                       std::strcmp(argv[1], "dynamic") == 0;
    const int modes = modal && argc > 3 ? std::atoi(argv[3]) : 10;
    const bool floor = std::strcmp(argv[1], "floor") == 0;
    const char* arithmetic = floor ? "plain loops" : argc > (modal ? 4 : 3) ? argv[modal ? 4 : 3] : "extended";
    SolverSettings settings;
    settings.arithmetic = std::strcmp(arithmetic, "double") == 0 ? Arithmetic::Double : Arithmetic::Extended;
    const auto start = std::chrono::steady_clock::now();
    double result = 0.0;
    try
    {
        if (floor)
            result = MinimalPoissonFloor(n)[n / 2];
        else if (std::strcmp(argv[1], "poisson") == 0)
            result = PoissonCase::Solve(n, settings.arithmetic).unknowns()[n / 2];
        else if (std::strcmp(argv[1], "cantilever") == 0)
            result = SolveLinearStatic(CantileverCase::Make(n), settings).value(1.0);
        else if (std::strcmp(argv[1], "transient") == 0 || std::strcmp(argv[1], "dynamic") == 0)
            result = TimeCase(argv[1][0] == 'd', n, modes, settings);
        else
            result = SolveModes(CantileverCase::Make(n), modes, settings).omega(0);
    }
    catch (const ProblemError& e)
    {
        std::printf("%s %d: %s\n", argv[1], n, e.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s %d (%s): result %.17g, solve %.3f s, peak memory %.1f MB\n", argv[1], n, arithmetic, result,
                seconds, PeakKilobytes() / 1024.0);
    return 0;
}
