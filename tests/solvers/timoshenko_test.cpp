// The Timoshenko beam against closed forms: exact nodal values for uniform
// sections under point, uniform and linearly varying loads, the thin limit
// without locking, natural frequencies with rotary inertia and their
// convergence, and the element's end forces.
#include "solversettings.h"
#include "cantileverendforces.h"
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "assembly/assembler.h"
#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

const double kPi = 3.14159265358979323846;

// A deep beam: EI = 3, kappa G A = 50, L = 2, where shear adds a quarter
// to a cantilever's deflection under uniform load.
constexpr double kEI = 3.0, kShear = 50.0, kL = 2.0, kRatio = kEI / kShear;

const char* Name(Arithmetic arithmetic) { return arithmetic == Arithmetic::Double ? "Double" : "Extended"; }

// A static case: the model on n elements, w and theta in closed form, and
// the root's reactions (force and moment) of the two first conditions.
struct StaticCase
{
    const char* name;
    std::function<Model(int n)> model;
    std::function<double(double)> w, theta;
    double rootForce, rootMoment;
};

void PrintTo(const StaticCase& c, std::ostream* os) { *os << c.name; }

WeakForm Beam(Coefficient q = 0.0)
{
    return WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(kShear), terms::Load(std::move(q))};
}

Model Supported(int n, WeakForm form, bool rootRotation, bool tipValue, bool tipRotation)
{
    Model model(Discretisation(Mesh(0.0, kL, n), Interpolation::Timoshenko()), std::move(form));
    model.fixValue(0.0, 0.0);
    if (rootRotation)
        model.fixRotation(0.0, 0.0);
    if (tipValue)
        model.fixValue(kL, 0.0);
    if (tipRotation)
        model.fixRotation(kL, 0.0);
    return model;
}

// A cantilever's Timoshenko deflection from its Euler-Bernoulli one: theta
// is the Euler-Bernoulli slope (the moments are alike), and the shear force
// -EI w_EB''' adds w_s = -(EI / kappa G A)(w_EB'' - w_EB''(0)), zero at the root.
StaticCase Cantilever(const char* name, std::function<Model(int)> model, std::function<double(double)> wEB,
                      std::function<double(double)> slopeEB, std::function<double(double)> curvatureEB, double force,
                      double moment)
{
    return {name,
            std::move(model),
            [=](double x) { return wEB(x) - kRatio * (curvatureEB(x) - curvatureEB(0.0)); },
            std::move(slopeEB),
            force,
            moment};
}

constexpr double q = -1.5, P = -2.0, M0 = 0.8, q0 = -2.5; // q0: the triangular load's value at the tip

const StaticCase kStatic[] = {
    // q L^4 / 8 EI + q L^2 / 2 kappa G A at the tip.
    Cantilever(
        "CantileverUniformLoad", [](int n) { return Supported(n, Beam(q), true, false, false); },
        [](double x) { return q * x * x * (6 * kL * kL - 4 * kL * x + x * x) / (24 * kEI); },
        [](double x) { return q * x * (3 * kL * kL - 3 * kL * x + x * x) / (6 * kEI); },
        [](double x) { return q * (kL - x) * (kL - x) / (2 * kEI); }, -q* kL, -q* kL* kL / 2),
    // P L^3 / 3 EI + P L / kappa G A at the tip.
    Cantilever(
        "CantileverTipLoad",
        [](int n)
        {
            Model model = Supported(n, Beam(), true, false, false);
            model.addPointLoad(kL, P);
            return model;
        },
        [](double x) { return P * x * x * (3 * kL - x) / (6 * kEI); },
        [](double x) { return P * x * (2 * kL - x) / (2 * kEI); }, [](double x) { return P * (kL - x) / kEI; }, -P,
        -P* kL),
    // q(x) = q0 x / L.
    Cantilever(
        "CantileverTriangularLoad",
        [](int n) { return Supported(n, Beam([](const Point& p) { return q0 * p.x / kL; }), true, false, false); },
        [](double x)
        {
            return q0 / (2 * kL * kEI) * (std::pow(x, 5) / 60 - kL * kL * std::pow(x, 3) / 6) +
                   q0 * kL * kL * x * x / (6 * kEI);
        },
        [](double x)
        { return q0 / (2 * kL * kEI) * (std::pow(x, 4) / 12 - kL * kL * x * x / 2) + q0 * kL * kL * x / (3 * kEI); },
        [](double x) { return q0 / (2 * kL * kEI) * (std::pow(x, 3) / 3 - kL * kL * x) + q0 * kL * kL / (3 * kEI); },
        -q0* kL / 2, -q0* kL* kL / 3),
    // A moment on the rotation bends without shear: w = M x^2 / 2 EI.
    Cantilever(
        "CantileverTipMoment",
        [](int n)
        {
            Model model = Supported(n, Beam(), true, false, false);
            model.addPointMoment(kL, M0);
            return model;
        },
        [](double x) { return M0 * x * x / (2 * kEI); }, [](double x) { return M0 * x / kEI; },
        [](double) { return M0 / kEI; }, 0.0, -M0),
};

// Propped (fixed at 0, on a support at L) under q: the support's force
// R = q L (1/8 + phi/2) / (1/3 + phi), phi = EI / (kappa G A L^2), by the
// cantilever's flexibilities; fixed at both ends: q x^2 (L - x)^2 / 24 EI
// plus the shear's q x (L - x) / 2 kappa G A.
const double kPhi = kRatio / (kL * kL);
const double kProp = q * kL * (0.125 + kPhi / 2) / (1.0 / 3 + kPhi);

const StaticCase kHyperstatic[] = {
    {"ProppedUniformLoad", [](int n) { return Supported(n, Beam(q), true, true, false); },
     [](double x)
     {
         return q * x * x * (6 * kL * kL - 4 * kL * x + x * x) / (24 * kEI) + q * (kL * x - x * x / 2) / kShear -
                kProp * (x * x * (3 * kL - x) / (6 * kEI) + x / kShear);
     },
     [](double x)
     { return q * x * (3 * kL * kL - 3 * kL * x + x * x) / (6 * kEI) - kProp * x * (2 * kL - x) / (2 * kEI); },
     -(q* kL - kProp), -(q* kL* kL / 2 - kProp * kL)},
    {"FixedFixedUniformLoad", [](int n) { return Supported(n, Beam(q), true, true, true); },
     [](double x) { return q * x * x * (kL - x) * (kL - x) / (24 * kEI) + q * x * (kL - x) / (2 * kShear); },
     [](double x) { return q * x * (kL - x) * (kL - 2 * x) / (12 * kEI); }, -q* kL / 2, -q* kL* kL / 12},
};

class TimoshenkoStatic : public ::testing::TestWithParam<std::tuple<StaticCase, Arithmetic>>
{
};

// Exact at every node, the rotation as well as the deflection, however coarse the mesh.
TEST_P(TimoshenkoStatic, IsExactAtTheNodes)
{
    const StaticCase& c = std::get<0>(GetParam());
    for (int n : {1, 3, 7})
    {
        const Model model = c.model(n);
        const StaticSolution s = SolveLinearStatic(model, In(std::get<1>(GetParam())));
        const FieldSolution theta = s.field(1);
        const Mesh& mesh = model.discretisation().mesh();
        for (int i = 0; i <= n; ++i)
        {
            const double x = mesh.node(i);
            EXPECT_NEAR(s.value(x), c.w(x), 1e-13) << n << " elements, x = " << x;
            EXPECT_NEAR(theta.value(x), c.theta(x), 1e-13) << n << " elements, x = " << x;
        }
        ASSERT_GE(s.reactions().size(), 2u);
        EXPECT_EQ(s.reactions()[1].kind, UnknownKind::Rotation);
        EXPECT_NEAR(s.reactions()[0].value, c.rootForce, 1e-12);
        EXPECT_NEAR(s.reactions()[1].value, c.rootMoment, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Cantilevers, TimoshenkoStatic,
                         ::testing::Combine(::testing::ValuesIn(kStatic),
                                            ::testing::Values(Arithmetic::Double, Arithmetic::Extended)),
                         [](const auto& info)
                         { return std::string(std::get<0>(info.param).name) + Name(std::get<1>(info.param)); });
INSTANTIATE_TEST_SUITE_P(Hyperstatic, TimoshenkoStatic,
                         ::testing::Combine(::testing::ValuesIn(kHyperstatic),
                                            ::testing::Values(Arithmetic::Double, Arithmetic::Extended)),
                         [](const auto& info)
                         { return std::string(std::get<0>(info.param).name) + Name(std::get<1>(info.param)); });

// A steel cantilever of rectangular section (E = 210e9, G = 81e9,
// kappa = 5/6, width 0.1, depth L / slenderness) under 1 kN/m, on four
// elements: exact at its tip at every slenderness, and apart from the
// Euler-Bernoulli beam on the same mesh by exactly the shear's part
// 4 EI / (kappa G A L^2) of the deflection, some 1e-8 at L / h = 10^4: the
// element does not lock (a locking one is stiffer by orders of magnitude
// there). With kappa G A unbounded (1e30 of EI / L^2) it is the
// Euler-Bernoulli beam to rounding.
TEST(TimoshenkoThinLimit, ReachesEulerBernoulliWithoutLocking)
{
    const double E = 210e9, G = 81e9, kappa = 5.0 / 6.0, width = 0.1, L = 2.0, load = -1000.0;
    for (Arithmetic arithmetic : {Arithmetic::Double, Arithmetic::Extended})
        for (double slenderness : {10.0, 100.0, 1e3, 1e4, 0.0})
        {
            const double depth = L / (slenderness > 0.0 ? slenderness : 1e4);
            const double EI = E * width * std::pow(depth, 3) / 12;
            const double kGA = slenderness > 0.0 ? kappa * G * width * depth : 1e30 * EI / (L * L);
            Model timoshenko(Discretisation(Mesh(0.0, L, 4), Interpolation::Timoshenko()),
                             WeakForm{terms::TimoshenkoBending(EI), terms::Shear(kGA), terms::Load(load)});
            timoshenko.fixValue(0.0, 0.0);
            timoshenko.fixRotation(0.0, 0.0);
            Model euler(Discretisation(Mesh(0.0, L, 4), Interpolation::Hermite()),
                        WeakForm{terms::Bending(EI), terms::Load(load)});
            euler.fixValue(0.0, 0.0);
            euler.fixRotation(0.0, 0.0);
            const double tip = SolveLinearStatic(timoshenko, In(arithmetic)).value(L);
            const double tipEB = SolveLinearStatic(euler, In(arithmetic)).value(L);
            const double shearPart = 4 * EI / (kGA * L * L);
            EXPECT_NEAR(tip / (load * std::pow(L, 4) / (8 * EI) * (1 + shearPart)), 1.0, 1e-13) << slenderness;
            EXPECT_NEAR(tip / tipEB - 1, shearPart, 1e-12) << slenderness;
            if (slenderness == 1e4)
            {
                EXPECT_LT(tip / tipEB - 1, 1.1e-8);
            }
        }
}

// Simply supported: w = sin(k x), theta = B cos(k x), k = n pi / L, with
// (rhoA omega^2 - kGA k^2)(rhoI omega^2 - EI k^2 - kGA) = (kGA k)^2, whose
// lower root is the bending mode.
double DispersionOmega(int n, double EI, double kGA, double rhoA, double rhoI)
{
    const double k = n * kPi / kL;
    const double a = rhoA * rhoI, b = -(rhoA * (EI * k * k + kGA) + rhoI * kGA * k * k);
    const double c = kGA * k * k * (EI * k * k + kGA) - kGA * kGA * k * k;
    return std::sqrt(2 * c / (-b + std::sqrt(b * b - 4 * a * c))); // the lower root, without cancellation
}

struct ModalCase
{
    const char* name;
    double kGA, rhoI;
    double order; // of the error in omega
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class TimoshenkoModes : public ::testing::TestWithParam<ModalCase>
{
};

// The element's functions make the mass consistent: frequencies bound the
// exact ones from above and converge as h^2 where elements are shorter
// than the section is deep (Omega > 1: the functions are then nearly a
// quadratic w and a linear theta), as h^4 where they are longer (Omega < 1:
// nearly the Hermite beam's).
TEST_P(TimoshenkoModes, ConvergeToTheDispersionRelation)
{
    const ModalCase& c = GetParam();
    const double rhoA = 1.5;
    auto solve = [&](int n)
    {
        Model model(Discretisation(Mesh(0.0, kL, n), Interpolation::Timoshenko()),
                    WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(c.kGA), terms::Mass(rhoA),
                             terms::RotaryInertia(c.rhoI)});
        model.fixValue(0.0, 0.0);
        model.fixValue(kL, 0.0);
        return SolveModes(model, 3);
    };
    const ModalSolution coarse = solve(8), fine = solve(16);
    for (int i = 0; i < 3; ++i)
    {
        const double exact = DispersionOmega(i + 1, kEI, c.kGA, rhoA, c.rhoI);
        const double coarseError = coarse.omega(i) - exact, fineError = fine.omega(i) - exact;
        EXPECT_GT(fineError, 0.0) << "mode " << i + 1;
        EXPECT_LT(fineError, 1e-2 * exact) << "mode " << i + 1;
        EXPECT_NEAR(std::log2(coarseError / fineError), c.order, 0.25) << "mode " << i + 1;
    }
}

const ModalCase kModal[] = {{"Deep", 40.0, 0.05, 2}, {"Slender", 2e5, 5e-6, 4}};

INSTANTIATE_TEST_SUITE_P(Cases, TimoshenkoModes, ::testing::ValuesIn(kModal),
                         [](const auto& test) { return std::string(test.param.name); });

// The end forces of each element from its own equilibrium, as for the
// Hermite beam: for the cantilever under q, M = EI theta' = q (L - x)^2 / 2
// and V = M' = -q (L - x), and K_e u_e - F_e = (V(a), -M(a), -V(b), M(b)),
// exactly at the nodes.
TEST(TimoshenkoElementResidual, GivesTheEndForcesOfACantilever)
{
    const Model model = kStatic[0].model(5);
    cantilever::ExpectEndForces(model, SolveLinearStatic(model), q, kL);
}

// Newton's method takes a linear Timoshenko problem in one step to the same exact nodes.
TEST(TimoshenkoNewton, SolvesALinearBeamExactly)
{
    const StaticSolution s = SolveNewton(kStatic[0].model(4));
    EXPECT_LE(s.residuals().size(), 3u);
    EXPECT_NEAR(s.value(kL), kStatic[0].w(kL), 1e-13);
}

// What the Timoshenko beam refuses, by name.
struct Misuse
{
    const char* name;
    std::function<void()> call;
    const char* message;
};

void PrintTo(const Misuse& m, std::ostream* os) { *os << m.name; }

class TimoshenkoMisuse : public ::testing::TestWithParam<Misuse>
{
};

TEST_P(TimoshenkoMisuse, SaysWhatIsWrong) { ExpectProblemError(GetParam().call, GetParam().message); }

Discretisation TimoshenkoMesh() { return Discretisation(Mesh(0.0, kL, 4), Interpolation::Timoshenko()); }

const Misuse kMisuse[] = {
    {"NoShear", [] { Model(TimoshenkoMesh(), WeakForm{terms::TimoshenkoBending(kEI)}); }, "needs a terms::Shear"},
    {"EulerBernoulliBending",
     [] {
         Model(TimoshenkoMesh(), WeakForm{terms::Bending(kEI), terms::Shear(kShear)});
     },
     "its bending is terms::TimoshenkoBending"},
    {"ShearOnOneField",
     [] { Model(Discretisation(Mesh(0.0, kL, 4), Interpolation::Hermite()), WeakForm{terms::Shear(kShear)}); },
     "needs two fields: use Interpolation::Timoshenko()"},
    {"FixedSlope",
     []
     {
         Model model(TimoshenkoMesh(), Beam());
         model.fixSlope(0.0, 0.0);
     },
     "the slope at x = 0 is not an unknown of the Timoshenko beam"},
    {"NotHeld",
     []
     {
         Model model(TimoshenkoMesh(), Beam(q));
         model.fixValue(1.0, 0.0);
         SolveLinearStatic(model);
     },
     "not held: a rotation about x = 1"},
    {"ShearNotPositive",
     []
     {
         Model model(TimoshenkoMesh(), WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(-1.0), terms::Load(q)});
         model.fixValue(0.0, 0.0);
         model.fixRotation(0.0, 0.0);
         SolveLinearStatic(model);
     },
     "the coefficient of the term 'shear' is -1"},
    {"FieldSolutionBeforeTheModel", [] { FieldSolution(TimoshenkoMesh(), LargeVector<double>(10, 0.0)).value(1.0); },
     "take the discretisation of a Model"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TimoshenkoMisuse, ::testing::ValuesIn(kMisuse),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
