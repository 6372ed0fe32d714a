// bar.cpp: a tapered bar, -(EA(x) u')' = sin x on [0, 2], fixed at 0, a spring at 2
#include <fem1d.h>

#include <cmath>
#include <cstdio>

int main()
{
    using namespace fem1d;
    // EA falls linearly from 3 at x = 0 to 1 at x = 2, so it stays positive over the whole bar.
    const auto EA = [](const Point& p) { return 3.0 - p.x; };
    const WeakForm form{terms::Diffusion(EA), terms::Source([](const Point& p) { return std::sin(p.x); })};

    Model model(Discretisation(Mesh(0.0, 2.0, 50), Interpolation::Lagrange(2)), form);
    model.fixValue(0.0, 0.0);
    model.addSpring(2.0, 4.0);
    const StaticSolution s = SolveLinearStatic(model);

    std::printf("u(1) = %.12f, u(2) = %.12f\n", s.value(1.0), s.value(2.0));
    std::printf("EA u'(0) = %.12f\n", EA(Point{}) * s.derivative(0.0));
    // The spring force is -4 u(2), 4 being the stiffness given to addSpring.
    std::printf("support reaction = %.12f, spring force = %.12f\n", s.reactions()[0].value, -4.0 * s.value(2.0));
    // The exit status is 1 when the accuracy carries any warning.
    return s.accuracy().warning.empty() ? 0 : 1;
}
