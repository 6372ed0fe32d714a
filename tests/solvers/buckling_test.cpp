// Buckling loads against closed forms with their convergence rates, the
// buckled shapes, a beam-column below its buckling load against its closed
// form, and the static solve above it refused.
#include "columnconstants.h"
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assembly/assembler.h"
#include "expect_problem_error.h"

using namespace fem1d;
using fem1d::columns::BesselZero;
using fem1d::columns::TanRoot;

namespace
{

const double kPi = 3.14159265358979323846;

// A column of EI = 2, L = 3 under a unit compression (N = -1), so that the
// factors are the critical loads; a Timoshenko column of kappa G A = 40.
constexpr double kEI = 2.0, kL = 3.0, kShear = 40.0;

enum class Support
{
    PinnedPinned,
    FixedFree,
    FixedPinned,
    FixedFixed
};

Model Column(int n, Support support, WeakForm form, Interpolation interpolation = Interpolation::Hermite())
{
    Model model(Discretisation(Mesh(0.0, kL, n), interpolation), std::move(form));
    model.fixValue(0.0, 0.0);
    if (support == Support::FixedFree || support == Support::FixedPinned || support == Support::FixedFixed)
        model.fixRotation(0.0, 0.0);
    if (support != Support::FixedFree)
        model.fixValue(kL, 0.0);
    if (support == Support::FixedFixed)
        model.fixRotation(kL, 0.0);
    return model;
}

Model EulerColumn(int n, Support support)
{
    return Column(n, support, WeakForm{terms::Bending(kEI), terms::AxialForce(-1.0)});
}

struct BucklingCase
{
    const char* name;
    std::function<Model(int n)> model;
    double exact;
    double order; // of the error in the first factor
    int coarse;   // elements of the coarser mesh
};

void PrintTo(const BucklingCase& c, std::ostream* os) { *os << c.name; }

const double kEuler = kPi * kPi * kEI / (kL * kL);
// A pinned column on a foundation k = 10 EI (pi / L)^4:
// P_n = EI (n pi / L)^2 + k (L / n pi)^2 is least at n = 2, two half-waves.
const double kFoundation = 10.0 * kEI * std::pow(kPi / kL, 4);
double FoundationLoad(int n) { return kEI * std::pow(n * kPi / kL, 2) + kFoundation * std::pow(kL / (n * kPi), 2); }

const BucklingCase kCases[] = {
    {"PinnedPinned", [](int n) { return EulerColumn(n, Support::PinnedPinned); }, kEuler, 4, 8},
    {"FixedFree", [](int n) { return EulerColumn(n, Support::FixedFree); }, kEuler / 4, 4, 8},
    {"FixedPinned", [](int n) { return EulerColumn(n, Support::FixedPinned); }, TanRoot() * TanRoot() * kEI / (kL * kL),
     4, 8},
    {"FixedFixed", [](int n) { return EulerColumn(n, Support::FixedFixed); }, 4 * kEuler, 4, 8},
    {"OnAFoundation",
     [](int n)
     {
         return Column(n, Support::PinnedPinned,
                       WeakForm{terms::Bending(kEI), terms::Foundation(kFoundation), terms::AxialForce(-1.0)});
     },
     FoundationLoad(2), 4, 8},
    // Fixed at its base, free at its top, under its own weight q = 1: N = -(L - x).
    {"UnderItsOwnWeight",
     [](int n)
     {
         return Column(n, Support::FixedFree,
                       WeakForm{terms::Bending(kEI), terms::AxialForce([](const Point& p) { return -(kL - p.x); })});
     },
     2.25 * BesselZero() * BesselZero() * kEI / std::pow(kL, 3), 4, 8},
    // Engesser: P_E / (1 + P_E / kappa G A). Elements shorter than the
    // section's depth (Omega from 2 to 8) converge as h^2.
    {"TimoshenkoPinnedPinned",
     [](int n)
     {
         return Column(n, Support::PinnedPinned,
                       WeakForm{terms::TimoshenkoBending(kEI), terms::Shear(kShear), terms::AxialForce(-1.0)},
                       Interpolation::Timoshenko());
     },
     kEuler / (1 + kEuler / kShear), 2, 8},
};

class ClosedFormBuckling : public ::testing::TestWithParam<BucklingCase>
{
};

TEST_P(ClosedFormBuckling, ConvergesAtTheExpectedRate)
{
    const BucklingCase& c = GetParam();
    const double coarse = SolveBuckling(c.model(c.coarse), 1).factor(0) - c.exact;
    const double fine = SolveBuckling(c.model(2 * c.coarse), 1).factor(0) - c.exact;
    EXPECT_GT(fine, 0.0) << "a consistent geometric stiffness bounds the load from above";
    EXPECT_LT(fine, 1e-3 * c.exact);
    EXPECT_NEAR(std::log2(coarse / fine), c.order, 0.25);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedFormBuckling, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Buckling, TheClosedFormsAreTheKnownConstants)
{
    EXPECT_NEAR(TanRoot() * TanRoot(), 20.19072856, 1e-8);
    EXPECT_NEAR(2.25 * BesselZero() * BesselZero(), 7.837, 5e-4); // (q L^3)_cr / EI
}

// The higher factors of a pinned column are n^2 P_E, and its shapes
// sin(n pi x / L), K-orthonormal, the first positive; in both arithmetics
// and on both solvers (20 elements: Lanczos; 8: the whole spectrum).
TEST(Buckling, PinnedColumnModesAndShapes)
{
    for (Arithmetic arithmetic : {Arithmetic::Double, Arithmetic::Extended})
        for (int n : {8, 20})
        {
            SolverSettings settings;
            settings.arithmetic = arithmetic;
            const Model model = EulerColumn(n, Support::PinnedPinned);
            const BucklingSolution b = SolveBuckling(model, 3, settings);
            ASSERT_EQ(b.modeCount(), 3);
            const Discretisation& d = model.discretisation();
            BandMatrix<double> K(d.unknownCount(), d.halfBandwidth());
            Assembler(d, WeakForm{terms::Bending(kEI)}).addStiffnessAndLoad<double>(nullptr, K, nullptr);
            std::vector<double> Kphi(d.unknownCount());
            for (int i = 0; i < 3; ++i)
            {
                const int waves = i + 1;
                EXPECT_NEAR(b.factor(i) / (waves * waves * kEuler), 1.0, n == 8 ? 2e-2 : 1e-3) << n << " " << i;
                const FieldSolution& shape = b.shape(i);
                K.Multiply(shape.unknowns().data(), Kphi.data());
                double energy = 0.0;
                for (int k = 0; k < d.unknownCount(); ++k)
                    energy += shape.unknowns()[k] * Kphi[k];
                EXPECT_NEAR(energy, 1.0, 1e-9);
                const double peak = shape.value(kL / (2 * waves));
                if (i == 0)
                {
                    EXPECT_GT(peak, 0.0) << "the largest value is positive";
                }
                for (double x : {0.3, 1.1, 2.2})
                    EXPECT_NEAR(shape.value(x) / peak, std::sin(waves * kPi * x / kL), n == 8 ? 1e-2 : 2e-3) << x;
            }
            EXPECT_EQ(b.largestCompression().force, -1.0);
        }
}

// On its foundation the column buckles in two half-waves: antisymmetric about the middle.
TEST(Buckling, AColumnOnAFoundationBucklesInTwoHalfWaves)
{
    const BucklingSolution b = SolveBuckling(kCases[4].model(16), 1);
    const FieldSolution& shape = b.shape(0);
    EXPECT_NEAR(shape.value(kL / 4) + shape.value(3 * kL / 4), 0.0, 1e-9 * std::fabs(shape.value(kL / 4)));
    EXPECT_NEAR(shape.value(kL / 2), 0.0, 1e-9 * std::fabs(shape.value(kL / 4)));
}

// A pinned beam-column under a uniform load q and a compression P below
// its buckling load: with k^2 = P / EI, the closed form is
// w(s) = q / (P k^2) (cos(k s) / cos(k L / 2) - 1) + q (s^2 - L^2 / 4) / (2 P),
// s from the middle: the lateral deflection amplified. Its moment is
// EI w'', and the transverse force at each end, including the axial
// force's part -N w', balances the load: -q L / 2.
TEST(BeamColumn, BelowTheBucklingLoadMatchesItsClosedForm)
{
    const double q = -1.0, P = 0.5 * kEuler, k = std::sqrt(P / kEI);
    auto w = [&](double s)
    { return q / (P * k * k) * (std::cos(k * s) / std::cos(k * kL / 2) - 1) + q * (s * s - kL * kL / 4) / (2 * P); };
    auto moment = [&](double s) { return kEI * q / P * (1 - std::cos(k * s) / std::cos(k * kL / 2)); };
    const double lateral = 5 * q * std::pow(kL, 4) / (384 * kEI); // the deflection without compression
    double previous = 0.0;
    for (int n : {8, 16})
    {
        Model model(Discretisation(Mesh(0.0, kL, n), Interpolation::Hermite()),
                    WeakForm{terms::Bending(kEI), terms::AxialForce(-P), terms::Load(q)});
        model.fixValue(0.0, 0.0);
        model.fixValue(kL, 0.0);
        const StaticSolution s = SolveLinearStatic(model);
        EXPECT_NEAR(s.value(kL / 2) / lateral, w(0.0) / lateral, 1e-4) << "the amplification, about 2";
        const double error = std::fabs(s.value(kL / 2) - w(0.0));
        if (previous > 0.0)
        {
            EXPECT_NEAR(std::log2(previous / error), 4.0, 0.3);
        }
        previous = error;
        Assembler assembler(model.discretisation(), model.form());
        Extended first[4], middle[4];
        assembler.elementResidual(0, s.unknowns().data(), first);
        assembler.elementResidual(n / 2, s.unknowns().data(), middle);
        EXPECT_NEAR(to_double(first[0]), -q * kL / 2, 1e-12) << "the transverse force at the support";
        EXPECT_NEAR(s.reactions()[0].value, -q * kL / 2, 1e-12);
        EXPECT_NEAR(-to_double(middle[1]), moment(0.0), 2e-3 * std::fabs(moment(0.0))) << "the moment at the middle";
    }
}

// Compressed beyond its first buckling load (between the first and the
// second, and beyond the second) a beam has no stable static state: every
// solver says so, whatever the factorisation asked for.
struct Overloaded
{
    const char* name;
    double compression; // times P_E
    std::function<void(const Model&)> solve;
    const char* factor;
};

void PrintTo(const Overloaded& c, std::ostream* os) { *os << c.name; }

class OverloadedBeam : public ::testing::TestWithParam<Overloaded>
{
};

TEST_P(OverloadedBeam, IsAnErrorThatSaysSo)
{
    Model model(Discretisation(Mesh(0.0, kL, 16), Interpolation::Hermite()),
                WeakForm{terms::Bending(kEI), terms::AxialForce(-GetParam().compression * kEuler), terms::Load(-1.0),
                         terms::Mass(1.0)});
    model.fixValue(0.0, 0.0);
    model.fixValue(kL, 0.0);
    try
    {
        GetParam().solve(model);
        ADD_FAILURE() << "no ProblemError";
    }
    catch (const ProblemError& e)
    {
        const std::string message = e.what();
        EXPECT_EQ(message.find(std::string("the compression exceeds the buckling load of this beam: factor ") +
                               GetParam().factor),
                  0u)
            << message;
        EXPECT_NE(message.find(" < 1 "), std::string::npos) << message;
    }
}

SolverSettings With(Arithmetic arithmetic, FactorisationMethod method = FactorisationMethod::Automatic)
{
    SolverSettings settings;
    settings.arithmetic = arithmetic;
    settings.method = method;
    return settings;
}

const Overloaded kOverloaded[] = {
    {"LinearExtended", 1.25, [](const Model& m) { SolveLinearStatic(m); }, "0.8"},
    {"LinearDouble", 1.25, [](const Model& m) { SolveLinearStatic(m, With(Arithmetic::Double)); }, "0.8"},
    {"LinearLU", 1.25, [](const Model& m) { SolveLinearStatic(m, With(Arithmetic::Double, FactorisationMethod::LU)); },
     "0.8"},
    {"BeyondTheSecond", 5.0, [](const Model& m) { SolveLinearStatic(m); }, "0.2"},
    {"Newton", 2.0, [](const Model& m) { SolveNewton(m); }, "0.5"},
    {"Modes", 2.0, [](const Model& m) { SolveModes(m, 2); }, "0.5"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OverloadedBeam, ::testing::ValuesIn(kOverloaded),
                         [](const auto& test) { return std::string(test.param.name); });

// What a buckling analysis cannot do says why.
struct Unbuckling
{
    const char* name;
    std::function<void()> solve;
    const char* message;
};

void PrintTo(const Unbuckling& c, std::ostream* os) { *os << c.name; }

class BucklingMisuse : public ::testing::TestWithParam<Unbuckling>
{
};

TEST_P(BucklingMisuse, SaysWhatIsWrong) { ExpectProblemError(GetParam().solve, GetParam().message); }

Model PinnedBeam(WeakForm form)
{
    Model model(Discretisation(Mesh(0.0, kL, 8), Interpolation::Hermite()), std::move(form));
    model.fixValue(0.0, 0.0);
    model.fixValue(kL, 0.0);
    return model;
}

const Unbuckling kUnbuckling[] = {
    {"NoAxialForce", [] { SolveBuckling(PinnedBeam(WeakForm{terms::Bending(kEI)}), 1); }, "has no axial force"},
    {"TensionOnly",
     [] {
         SolveBuckling(PinnedBeam(WeakForm{terms::Bending(kEI), terms::AxialForce(3.0)}), 1);
     },
     "compresses the beam nowhere"},
    {"NotHeld",
     []
     {
         Model model(Discretisation(Mesh(0.0, kL, 8), Interpolation::Hermite()),
                     WeakForm{terms::Bending(kEI), terms::AxialForce(-1.0)});
         model.fixValue(0.0, 0.0);
         SolveBuckling(model, 1);
     },
     "not held: a rotation about x = 0"},
    {"TooManyModes",
     [] {
         SolveBuckling(PinnedBeam(WeakForm{terms::Bending(kEI), terms::AxialForce(-1.0)}), 20);
     },
     "1 to 16 buckling modes can be asked for, not 20"},
    // Compression on one element of sixteen: its few modes are all there is.
    {"CompressionOnTooLittle",
     []
     {
         Model model(Discretisation(Mesh(0.0, kL, 16), Interpolation::Hermite()),
                     WeakForm{terms::Bending(kEI),
                              terms::AxialForce([](const Point& p) { return p.x < kL / 16 ? -1.0 : 0.0; })});
         model.fixValue(0.0, 0.0);
         model.fixValue(kL, 0.0);
         SolveBuckling(model, 5);
     },
     "of the 5 buckling modes asked for exist"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BucklingMisuse, ::testing::ValuesIn(kUnbuckling),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
