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

// Times one call of error, including the formatting of its result with one decimal in exponent
// form, such as 6.4e-13. A ProblemError shows as "error", timed up to the throw; any other
// exception propagates.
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

// Runs the same problem in double and then in extended arithmetic, and prints one table row
// aligned under the header that main prints.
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

// -((1 + u^2) u')' = f on [0, 1], u = sin(pi x), order 1, by Newton's method.
double NewtonError(int n, Arithmetic arithmetic)
{
    // The tangent is the derivative of (1 + u^2) u' v' with respect to u in the direction du,
    // which is 2 u du u' v'; Newton's method needs it alongside the residual.
    const WeakForm form{terms::Stiffness(
                            "(1 + u^2) u' v'",
                            [](const Point& p, const Shape& u, const Shape& v)
                            { return (1 + p.u * p.u) * u.dx * v.dx; },
                            RigidMotions::Constants)
                            .withTangent([](const Point& p, const Shape& du, const Shape& v)
                                         { return 2 * p.u * du.value * p.dudx * v.dx; }),
                        terms::Source(
                            [](const Point& p)
                            {
                                const double s = std::sin(kPi * p.x), c = std::cos(kPi * p.x);
                                // Derived from u = sin(pi x): -((1 + s^2) pi c)' = pi^2 s (1 + s^2
                                // - 2 c^2), where s and c are the sine and cosine of pi x.
                                return kPi * kPi * s * (1 + s * s - 2 * c * c);
                            })};
    Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(1)), form);
    // Both ends are held at zero, where sin(pi x) is zero.
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    NewtonSettings settings;
    settings.solver.arithmetic = arithmetic;
    return SolveNewton(model, settings).l2Error([](double x) { return std::sin(kPi * x); });
}

// -u'' = pi^2 sin(pi x), order 3 on n elements (3 n + 1 unknowns).
double OrderThreeError(int n, Arithmetic arithmetic)
{
    // With order 3, n = 333333 elements give 3 n + 1 = 1000000 unknowns, which matches the row's
    // label.
    Model model(
        Discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(3)),
        WeakForm{terms::Diffusion(1.0), terms::Source([](const Point& p) { return PoissonCase::Source(p.x); })});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);
    return SolveLinearStatic(model, In(arithmetic)).l2Error([](double x) { return std::sin(kPi * x); });
}

} // namespace

// Prints the header first, then each row once both of its solves have finished.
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
            // Unknown i is compared with the exact value at x = i / 1e6, for all 1000001 unknowns.
            for (int i = 0; i <= 1000000; ++i)
                worst = std::max(worst, std::fabs(s.unknowns()[i] - std::sin(kPi * i / 1e6)));
            return worst;
        });
    // One row per mesh size, each giving the relative tip error against 0.125.
    for (int n : {1000, 10000, 100000})
    {
        // name is a local std::string, so its c_str() stays valid for the whole Row call.
        const std::string name = "cantilever, uniform load, " + std::to_string(n) + ": tip (rel.)";
        Row(name.c_str(), [n](Arithmetic a)
            { return std::fabs(SolveLinearStatic(CantileverCase::Make(n), In(a)).value(1.0) / 0.125 - 1.0); });
    }
    // In double, measured 2026-12-12 on this machine kind: deal.II 9.4 6.4e-13,
    // scipy and scikit-fem 12 6.4e-13 to 1.2e-12.
    Row("Newton, -((1+u^2)u')' = f, order 1, 1e6: L2", [](Arithmetic a) { return NewtonError(1000000, a); });
    // In double, measured 2026-12-12: deal.II 9.4 7.1e-6, scikit-fem 12 2.7e-7.
    Row("-u'' = pi^2 sin(pi x), order 3, 1e6 unknowns: L2", [](Arithmetic a) { return OrderThreeError(333333, a); });
    Row("cantilever modes, 10000: omega1 (rel.)",
        [](Arithmetic a)
        {
            // omega(0) is compared with this squared constant, and the relative error is reported.
            const double exact = 1.87510406871196 * 1.87510406871196;
            return std::fabs(SolveModes(CantileverCase::Make(10000), 1, In(a)).omega(0) / exact - 1.0);
        });
    return 0;
}
