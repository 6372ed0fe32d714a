// The errors and times of the double and the extended paths on problems
// whose exact answer is known, side by side: run by tools/run-benchmarks.sh.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "cantilevercase.h"
#include "poissoncase.h"

using namespace fem1d;

namespace
{

const double kPi = 3.14159265358979323846;

// Error of one solve, or its error message.
struct Run
{
    std::string error;
    double seconds;
};

Run Measure(const std::function<double()>& error)
{
    const auto start = std::chrono::steady_clock::now();
    char text[64];
    try
    {
        std::snprintf(text, sizeof text, "%.1e", error());
    }
    catch (const ProblemError& e)
    {
        std::snprintf(text, sizeof text, "error");
    }
    return {text, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

void Row(const char* problem, const std::function<double(Arithmetic)>& error)
{
    const Run d = Measure([&] { return error(Arithmetic::Double); });
    const Run e = Measure([&] { return error(Arithmetic::Extended); });
    std::printf("%-44s | %9s %7.3f s | %9s %7.3f s\n", problem, d.error.c_str(), d.seconds, e.error.c_str(), e.seconds);
}

SolverSettings In(Arithmetic arithmetic)
{
    SolverSettings settings;
    settings.arithmetic = arithmetic;
    return settings;
}

} // namespace

int main()
{
    std::printf("%-44s | %-19s | %-19s\n", "problem: error measured", "double", "extended");
    Row("-u'' = pi^2 sin(pi x), order 1, 1e6: L2", [](Arithmetic a)
        { return PoissonCase::Solve(1000000, a).l2Error([](double x) { return std::sin(kPi * x); }); });
    Row("same: largest nodal error",
        [](Arithmetic a)
        {
            const StaticSolution s = PoissonCase::Solve(1000000, a);
            double worst = 0.0;
            for (int i = 0; i <= 1000000; ++i)
                worst = std::max(worst, std::fabs(s.unknowns()[i] - std::sin(kPi * i / 1e6)));
            return worst;
        });
    for (int n : {1000, 10000, 100000})
    {
        const std::string name = "cantilever, uniform load, " + std::to_string(n) + ": tip (rel.)";
        Row(name.c_str(), [n](Arithmetic a)
            { return std::fabs(SolveLinearStatic(CantileverCase::Make(n), In(a)).value(1.0) / 0.125 - 1.0); });
    }
    Row("cantilever modes, 10000: omega1 (rel.)",
        [](Arithmetic a)
        {
            const double exact = 1.87510406871196 * 1.87510406871196;
            return std::fabs(SolveModes(CantileverCase::Make(10000), 1, In(a)).omega(0) / exact - 1.0);
        });
    return 0;
}
