// The constants of the classic column buckling loads, computed, not typed:
// the tests check the solvers against them.
#ifndef FEM1D_TESTS_COLUMNCONSTANTS_H
#define FEM1D_TESTS_COLUMNCONSTANTS_H

#include <cmath>

namespace fem1d::columns
{

// The first positive root of tan x = x, by Newton's method on
// sin x - x cos x: the fixed-pinned column buckles at x^2 EI / L^2.
inline double TanRoot()
{
    double x = 4.5;
    for (int i = 0; i < 50; ++i)
        x -= (std::sin(x) - x * std::cos(x)) / (x * std::sin(x));
    return x;
}

// The first zero j of the Bessel function J_{-1/3}, from its series, by
// bisection: a column under its own weight q buckles at q L^3 = 9/4 j^2 EI.
inline double BesselZero()
{
    const double nu = -1.0 / 3.0;
    const auto J = [nu](double z)
    {
        double sum = 0.0, factorial = 1.0;
        for (int m = 0; m < 40; ++m)
        {
            factorial *= m > 0 ? m : 1;
            sum += std::pow(-1.0, m) * std::pow(z / 2, 2 * m + nu) / (factorial * std::tgamma(m + nu + 1));
        }
        return sum;
    };
    double a = 1.5, b = 2.5;
    for (int i = 0; i < 100; ++i)
        (J(a) * J(0.5 * (a + b)) <= 0.0 ? b : a) = 0.5 * (a + b);
    return 0.5 * (a + b);
}

} // namespace fem1d::columns

#endif
