// The physics of the solver tests, from the catalogue of terms: diffusion
// -(a(x)(1 + beta u) u')' + b u' + c u = f(x) with capacity m, and the beam
// (EI w'')'' + k w = q(x) with mass per length rhoA.
#ifndef FEM1D_TESTS_TESTPHYSICS_H
#define FEM1D_TESTS_TESTPHYSICS_H

#include <functional>

#include "fem1d.h"

struct Diffusion
{
    std::function<double(double)> a = [](double) { return 1.0; };
    double beta = 0.0, b = 0.0, c = 0.0, m = 1.0;
    std::function<double(double)> f = [](double) { return 0.0; };

    fem1d::WeakForm Make() const
    {
        using namespace fem1d;
        const Coefficient ax = [a = a](const Point& p) { return a(p.x); };
        WeakForm form{beta == 0.0 ? terms::Diffusion(ax) : terms::NonlinearDiffusion(ax, beta), terms::Convection(b),
                      terms::Reaction(c), terms::Mass(m),
                      terms::Source([f = f](const Point& p) { return f(p.x); })};
        return form;
    }
};

struct Beam
{
    double EI = 1.0, k = 0.0, rhoA = 1.0;
    std::function<double(double)> q = [](double) { return 0.0; };

    fem1d::WeakForm Make() const
    {
        using namespace fem1d;
        return WeakForm{terms::Bending(EI), terms::Foundation(k), terms::Mass(rhoA),
                        terms::Load([q = q](const Point& p) { return q(p.x); })};
    }
};

#endif
