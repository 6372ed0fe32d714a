// The Timoshenko element's functions: they take the nodal values they stand
// for and solve the uniform beam's homogeneous equations exactly, which is
// why the element is exact at the nodes; and as the shear stiffness grows
// they become the Hermite beam's.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fem1d;

namespace
{

constexpr double kEI = 3.0, kH = 0.8;

// The one element's solution holding 1 in unknown i (w1, theta1, w2, theta2).
StaticSolution Unit(int i, double kGA)
{
    Model model(Discretisation(Mesh(1.0, 1.0 + kH, 1), Interpolation::Timoshenko()),
                WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(kGA)});
    LargeVector<double> u(4, 0.0);
    u[i] = 1.0;
    return StaticSolution(FieldSolution(model.discretisation(), std::move(u)), {}, FactorisationMethod::Cholesky, {},
                          {}, Convergence::Linear);
}

TEST(TimoshenkoFunctions, InterpolateAndSolveTheBeamsEquations)
{
    for (double omega : {0.05, 1.0, 30.0})
    {
        const double kGA = 12 * kEI / (omega * kH * kH);
        for (int i = 0; i < 4; ++i)
        {
            const StaticSolution s = Unit(i, kGA);
            const FieldSolution w = s.field(0), theta = s.field(1);
            EXPECT_NEAR(w.value(1.0), i == 0 ? 1.0 : 0.0, 1e-15);
            EXPECT_NEAR(theta.value(1.0), i == 1 ? 1.0 : 0.0, 1e-15);
            EXPECT_NEAR(w.value(1.0 + kH), i == 2 ? 1.0 : 0.0, 1e-15);
            EXPECT_NEAR(theta.value(1.0 + kH), i == 3 ? 1.0 : 0.0, 1e-15);
            for (double x : {1.0, 1.1, 1.45, 1.8})
            {
                // (EI theta')' + kGA (w' - theta) = 0, and the shear force kGA (w' - theta) constant: theta' = w''.
                const double shear = kGA * (w.evaluateIn(0, x, 1) - theta.evaluateIn(0, x, 0));
                EXPECT_NEAR(kEI * theta.evaluateIn(0, x, 2) + shear, 0.0, 1e-11 * kGA) << omega << " " << i;
                EXPECT_NEAR(theta.evaluateIn(0, x, 1), w.evaluateIn(0, x, 2), 1e-12 / kH) << omega << " " << i;
            }
        }
    }
}

TEST(TimoshenkoFunctions, BecomeTheHermiteBeamsAsTheShearStiffnessGrows)
{
    const Discretisation hermite(Mesh(1.0, 1.0 + kH, 1), Interpolation::Hermite());
    for (int i = 0; i < 4; ++i)
    {
        const StaticSolution s = Unit(i, 1e14 * kEI / (kH * kH));
        LargeVector<double> u(4, 0.0);
        u[i] = 1.0;
        const FieldSolution beam(hermite, std::move(u));
        for (double x : {1.0, 1.3, 1.8})
        {
            EXPECT_NEAR(s.value(x), beam.value(x), 1e-12) << i;
            EXPECT_NEAR(s.field(1).value(x), beam.derivative(x), 1e-12) << i << ": theta is the slope";
        }
    }
}

} // namespace
