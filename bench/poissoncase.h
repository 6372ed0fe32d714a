// The benchmark problem: -u'' = pi^2 sin(pi x) on [0, 1], u(0) = u(1) = 0,
// order 1 elements: through the toolkit's weak form, and as the raw
// integrands that the floor and the previous path call.
#ifndef FEM1D_BENCH_POISSONCASE_H
#define FEM1D_BENCH_POISSONCASE_H

#include <cmath>

#include "element.h"
#include "fem1d.h"

struct PoissonCase
{
    static constexpr double kPi = 3.14159265358979323846;

    static double Source(double x) { return kPi * kPi * std::sin(kPi * x); }

    // Mesh, assembly and solve through the toolkit.
    static fem1d::StaticSolution Solve(int n, fem1d::Arithmetic arithmetic)
    {
        using namespace fem1d;
        Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(1)),
                    WeakForm{terms::Diffusion(1.0), terms::Source([](const Point& p) { return Source(p.x); })});
        model.fixValue(0.0, 0.0);
        model.fixValue(1.0, 0.0);
        SolverSettings settings;
        settings.arithmetic = arithmetic;
        return SolveLinearStatic(model, settings);
    }

    // The same physics as integrands of the Element, reading x from an
    // IntegrationPoint (the object handed back to them).
    static double Stiffness(void*, int&, double&, double&, double&, double& dPsii, double&, double&, double& dPsij,
                            double&)
    {
        return dPsii * dPsij;
    }
    static double Load(void* point, int&, double&, double& Psii, double&)
    {
        return Source(static_cast<IntegrationPoint*>(point)->m_db_x) * Psii;
    }
};

#endif
