// The element matrices of several fields against their closed forms: the
// Timoshenko element's stiffness, its mass and geometric stiffness in the
// thin limit and on its rigid motions, and two linear fields with a term
// between them.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "assembly/assembler.h"

using namespace fem1d;

namespace
{

using Matrix = std::function<double(int i, int j)>;

// The global matrices of one element of length h, by role.
struct OneElement
{
    BandMatrix<double> K, M;

    OneElement(Discretisation discretisation, const WeakForm& form)
        : K(discretisation.unknownCount(), discretisation.halfBandwidth()),
          M(discretisation.unknownCount(), discretisation.halfBandwidth())
    {
        const Model model(std::move(discretisation), form);
        Assembler assembler(model.discretisation(), model.form());
        assembler.addStiffnessAndLoad<double>(nullptr, K, nullptr);
        assembler.addMass(M);
    }
};

void ExpectMatrix(const BandMatrix<double>& A, const Matrix& expected, double tolerance)
{
    double largest = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            largest = std::max(largest, std::fabs(expected(i, j)));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(A.At(i, j), expected(i, j), tolerance * largest) << "(" << i << ", " << j << ")";
}

// u^T A v.
double Form(const BandMatrix<double>& A, const double (&u)[4], const double (&v)[4])
{
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            sum += u[i] * A.At(i, j) * v[j];
    return sum;
}

constexpr double kEI = 3.0, kH = 0.7;

Discretisation TimoshenkoElement() { return Discretisation(Mesh(0.0, kH, 1), Interpolation::Timoshenko()); }

// The exact stiffness of a uniform Timoshenko beam element, in
// (w1, theta1, w2, theta2): EI / ((1 + Omega) h^3) times
// [12, 6h, -12, 6h; 6h, (4 + Omega) h^2, -6h, (2 - Omega) h^2; ...].
TEST(TimoshenkoElement, StiffnessIsTheExactOneForEveryOmega)
{
    for (double omega : {1e-6, 0.3, 5.0, 200.0})
    {
        const double kGA = 12 * kEI / (omega * kH * kH);
        const OneElement element(TimoshenkoElement(), WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(kGA)});
        const double h = kH, c = kEI / ((1 + omega) * h * h * h);
        const double K[4][4] = {{12, 6 * h, -12, 6 * h},
                                {6 * h, (4 + omega) * h * h, -6 * h, (2 - omega) * h * h},
                                {-12, -6 * h, 12, -6 * h},
                                {6 * h, (2 - omega) * h * h, -6 * h, (4 + omega) * h * h}};
        ExpectMatrix(
            element.K, [&](int i, int j) { return c * K[i][j]; }, 1e-13);
    }
}

// With Omega -> 0 the element's functions are the Hermite beam's, theta its
// slope: the consistent mass rhoA h / 420 [156, 22h, 54, -13h; ...], the
// rotary inertia and the geometric stiffness both c / 30h [36, 3h, -36, 3h; ...].
TEST(TimoshenkoElement, ThinLimitMatricesAreTheHermiteBeams)
{
    const double rhoA = 1.5, rhoI = 0.2, N = -4.0, h = kH;
    const double kGA = 1e16 * kEI / (h * h);
    const double mass[4][4] = {{156, 22 * h, 54, -13 * h},
                               {22 * h, 4 * h * h, 13 * h, -3 * h * h},
                               {54, 13 * h, 156, -22 * h},
                               {-13 * h, -3 * h * h, -22 * h, 4 * h * h}};
    const double slopes[4][4] = {{36, 3 * h, -36, 3 * h},
                                 {3 * h, 4 * h * h, -3 * h, -h * h},
                                 {-36, -3 * h, 36, -3 * h},
                                 {3 * h, -h * h, -3 * h, 4 * h * h}};
    const OneElement inertia(TimoshenkoElement(), WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(kGA),
                                                           terms::Mass(rhoA), terms::RotaryInertia(rhoI)});
    ExpectMatrix(
        inertia.M, [&](int i, int j) { return rhoA * h / 420 * mass[i][j] + rhoI / (30 * h) * slopes[i][j]; }, 1e-13);
    const OneElement geometric(TimoshenkoElement(), WeakForm{terms::Shear(kGA), terms::AxialForce(N)});
    const OneElement shear(TimoshenkoElement(), WeakForm{terms::Shear(kGA)});
    ExpectMatrix(
        geometric.K, [&](int i, int j) { return shear.K.At(i, j) + N / (30 * h) * slopes[i][j]; }, 1e-13);
}

// At any Omega the element's functions hold its rigid motions exactly: the
// stiffness takes no energy from them, the mass gives the translation
// rhoA h and the rotation about the middle rhoA h^3 / 12 + rhoI h, the
// axial force the rotation N h.
TEST(TimoshenkoElement, RigidMotionsAreExact)
{
    const double rhoA = 1.5, rhoI = 0.2, N = -4.0, h = kH;
    const double translation[4] = {1, 0, 1, 0}, rotation[4] = {-h / 2, 1, h / 2, 1};
    for (double omega : {0.01, 1.0, 100.0})
    {
        const double kGA = 12 * kEI / (omega * h * h);
        const OneElement beam(TimoshenkoElement(), WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(kGA),
                                                            terms::Mass(rhoA), terms::RotaryInertia(rhoI)});
        for (const auto* motion : {&translation, &rotation})
            for (int i = 0; i < 4; ++i)
            {
                double row = 0.0;
                for (int j = 0; j < 4; ++j)
                    row += beam.K.At(i, j) * (*motion)[j];
                EXPECT_NEAR(row, 0.0, 1e-13 * kEI / (h * h * h)) << omega;
            }
        EXPECT_NEAR(Form(beam.M, translation, translation), rhoA * h, 1e-14) << omega;
        EXPECT_NEAR(Form(beam.M, rotation, rotation), rhoA * h * h * h / 12 + rhoI * h, 1e-14) << omega;
        EXPECT_NEAR(Form(beam.M, translation, rotation), 0.0, 1e-14) << omega;
        const OneElement axial(TimoshenkoElement(), WeakForm{terms::Shear(kGA), terms::AxialForce(N)});
        EXPECT_NEAR(Form(axial.K, rotation, rotation), N * h, 1e-13) << omega;
        EXPECT_NEAR(Form(axial.K, translation, translation), 0.0, 1e-13) << omega;
    }
}

// Two linear fields u, v, unknowns (u1, v1, u2, v2): diffusion a u' v' on
// each, and c v phi between the trial function of v and the test function
// of u, so that K = a / h [1, -1; -1, 1] on each field's own unknowns and
// c h / 6 [2, 1; 1, 2] in u's rows and v's columns.
TEST(TwoLinearFields, ElementMatricesSitOnTheirFieldsUnknowns)
{
    const double a = 2.0, b = 5.0, c = 3.0, m = 0.6, h = kH;
    const OneElement element(Discretisation(Mesh(0.0, h, 1), Interpolation::Lagrange(1), {"u", "v"}),
                             WeakForm{terms::Diffusion(a), terms::Diffusion(b).on(1), terms::Reaction(c).between(0, 1),
                                      terms::Mass(m).on(1)});
    const auto K = [&](int i, int j)
    {
        const int fi = i % 2, fj = j % 2, ni = i / 2, nj = j / 2;
        const double diffusion = fi == fj ? (fi == 0 ? a : b) / h * (ni == nj ? 1 : -1) : 0.0;
        const double coupling = fi == 0 && fj == 1 ? c * h / 6 * (ni == nj ? 2 : 1) : 0.0;
        return diffusion + coupling;
    };
    ExpectMatrix(element.K, K, 1e-14);
    const auto M = [&](int i, int j) { return i % 2 == 1 && j % 2 == 1 ? m * h / 6 * (i == j ? 2 : 1) : 0.0; };
    ExpectMatrix(element.M, M, 1e-14);
}

// The shear on two linear fields w and theta (the linear Timoshenko
// element, fully integrated): its strain w' - theta is taken whole, so that
// kappa G A / h [1, h/2, -1, h/2; h/2, h^2/3, -h/2, h^2/6; ...] comes out.
TEST(TwoLinearFields, ShearStrainOfDeflectionAndRotation)
{
    const double kGA = 7.0, h = kH;
    const OneElement element(Discretisation(Mesh(0.0, h, 1), Interpolation::Lagrange(1), {"w", "theta"}),
                             WeakForm{terms::Shear(kGA)});
    const double K[4][4] = {{1, h / 2, -1, h / 2},
                            {h / 2, h * h / 3, -h / 2, h * h / 6},
                            {-1, -h / 2, 1, -h / 2},
                            {h / 2, h * h / 6, -h / 2, h * h / 3}};
    ExpectMatrix(
        element.K, [&](int i, int j) { return kGA / h * K[i][j]; }, 1e-14);
}

} // namespace
