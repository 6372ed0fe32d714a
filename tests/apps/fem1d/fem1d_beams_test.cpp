// fem1d's beams against closed forms, through problem files: the
// Timoshenko beam's deflections, section forces and frequencies, the axial
// force of either theory (a beam-column's amplification, its reactions),
// and the buckling loads of columns, with the convergence study of each.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "columnconstants.h"
#include "solvedproblem.h"
#include "study/richardson.h"
#include "output/balance.h"
#include "output/tables.h"

using namespace fem1d;
using fem1d::columns::BesselZero;
using fem1d::columns::TanRoot;
using namespace fem1d::app;
using namespace fem1d::app::testing;

namespace
{

const double kPi = 3.14159265358979323846;

TEST(ClosedForms, TheConstantsOfTheColumnsAreTheKnownOnes)
{
    EXPECT_NEAR(TanRoot() * TanRoot(), 20.19072856, 1e-8);
    EXPECT_NEAR(2.25 * BesselZero() * BesselZero(), 7.837, 5e-4);
}

// ---------------------------------------------------------------------------
// The Timoshenko beam, static: exact at the nodes, in every column.

// A cantilever on [0, L], EI = 2, kGA = 8 (a deep beam: shear doubles the
// bending's deflection), under q = -3 and a tip load P = 1: the shear V =
// -q (L - x) - P, the moment M = q (L - x)^2 / 2 + P (L - x), the rotation
// EI theta = q (L^3 - (L - x)^3) / 6 + P (L^2 - (L - x)^2) / 2, and w the
// integral of theta plus the shear strain w' - theta = -V / kGA.
TEST(Timoshenko, CantileverIsExactInEveryColumnWithTheShearDeflection)
{
    const double L = 2, EI = 2, GA = 8, q = -3, P = 1;
    const Solved s("Equation (Timoshenko)\nDomain (0, 2)\nElements (4)\nRigidity (2)\nShear (8)\nLoad (-3)\n"
                   "#Fixed value: (0, 0)\n#Fixed rotation: (0, 0)\n#Point load: (2, 1)\n");
    const auto V = [&](double x) { return -q * (L - x) - P; };
    const auto M = [&](double x) { return q * (L - x) * (L - x) / 2 + P * (L - x); };
    const auto theta = [&](double x)
    { return (q * (std::pow(L, 3) - std::pow(L - x, 3)) / 6 + P * (L * L - (L - x) * (L - x)) / 2) / EI; };
    const auto w = [&](double x)
    {
        const double bending = q * (std::pow(L, 3) * x + (std::pow(L - x, 4) - std::pow(L, 4)) / 4) / 6 +
                               P * (L * L * x + (std::pow(L - x, 3) - std::pow(L, 3)) / 3) / 2;
        const double shear = q * (L * x - x * x / 2) + P * x; // kGA times the integral of w' - theta = -V / kGA
        return bending / EI + shear / GA;
    };
    ASSERT_EQ(s.nodes[2].name, "rotation");
    ExpectColumn(s, 1, w, 1e-13);
    ExpectColumn(s, 2, theta, 1e-13);
    ExpectColumn(s, 3, M, 1e-12);
    ExpectColumn(s, 4, V, 1e-12);
    // The tip's closed forms: q L^4 / 8EI + q L^2 / 2kGA and P L^3 / 3EI + P L / kGA.
    EXPECT_NEAR(s.At("w", L),
                q * std::pow(L, 4) / (8 * EI) + q * L * L / (2 * GA) + P * std::pow(L, 3) / (3 * EI) + P * L / GA,
                1e-13);
    // The reactions: the root's force, and its moment as kind rotation.
    const Table reactions = ReactionTable(s.results);
    ASSERT_EQ(reactions.rows(), 2u);
    EXPECT_EQ(reactions[1].text[1], "rotation");
    EXPECT_NEAR(reactions[2].values[0], -(q * L + P), 1e-12);
    EXPECT_NEAR(reactions[2].values[1], -(q * L * L / 2 + P * L), 1e-12);
}

struct TipCase
{
    const char* name;
    std::string load;
    double tip; // of EI = 3, kGA = 5, L = 1.5
};

void PrintTo(const TipCase& c, std::ostream* os) { *os << c.name; }

class TimoshenkoTip : public ::testing::TestWithParam<TipCase>
{
};

// Cantilevers under a uniform and a tip load, a fixed-fixed beam (shear
// adds q L^2 / 8kGA at its middle) and a very slender cantilever, whose
// shear is too stiff to show: the Euler-Bernoulli answer, the element not
// locking.
TEST_P(TimoshenkoTip, DeflectionAtTheNodeIsTheClosedForm)
{
    const Solved s("Equation (Timoshenko)\nDomain (0, 1.5)\nElements (3)\nRigidity (3)\n" + GetParam().load);
    const double x = s.problem.valuePoints.empty() ? 1.5 : 0.75; // the tip, or the middle
    EXPECT_NEAR(s.At("w", x), GetParam().tip, 1e-12 * std::fabs(GetParam().tip));
}

const double kL = 1.5, kEI = 3, kGA = 5;
const TipCase kTips[] = {
    {"UniformLoad", "Shear (5)\nLoad (-2)\n#Fixed value: (0, 0)\n#Fixed rotation: (0, 0)\n",
     -2 * std::pow(kL, 4) / (8 * kEI) - 2 * kL* kL / (2 * kGA)},
    {"TipLoad", "Shear (5)\n#Fixed value: (0, 0)\n#Fixed rotation: (0, 0)\n#Point load: (1.5, 7)\n",
     7 * std::pow(kL, 3) / (3 * kEI) + 7 * kL / kGA},
    {"FixedFixedUniformLoad",
     "Shear (5)\nLoad (-2)\n#Fixed value: (0, 0)\n#Fixed rotation: (0, 0)\n#Fixed value: (1.5, 0)\n"
     "#Fixed rotation: (1.5, 0)\n#Value at: (0.75)\n",
     -2 * std::pow(kL, 4) / (384 * kEI) - 2 * kL* kL / (8 * kGA)},
    // kGA = 12 EI / h^2 for a section of depth h (kappa G = E): L / h = 7900, and the shear's part
    // 4 EI / (kGA L^2) = 5e-9 of q L^4 / 8EI; an element that locked would stiffen far beyond that.
    {"ThinLimit", "Shear (1e9)\nLoad (-2)\n#Fixed value: (0, 0)\n#Fixed rotation: (0, 0)\n",
     -2 * std::pow(kL, 4) / (8 * kEI) - 2 * kL* kL / (2 * 1e9)},
};

INSTANTIATE_TEST_SUITE_P(Cases, TimoshenkoTip, ::testing::ValuesIn(kTips),
                         [](const auto& test) { return std::string(test.param.name); });

// A point moment turns a Timoshenko beam's sections: theta, not the slope.
TEST(Timoshenko, PointMomentActsOnTheRotation)
{
    // A cantilever under a tip moment M: constant moment, no shear, so w' = theta = M x / EI.
    const Solved s("Equation (Timoshenko)\nDomain (0, 2)\nElements (4)\nRigidity (2)\nShear (3)\n"
                   "#Fixed value: (0, 0)\n#Fixed rotation: (0, 0)\n#Point moment: (2, 5)\n");
    ExpectColumn(
        s, 1, [](double x) { return 5 * x * x / 4; }, 1e-12);
    ExpectColumn(
        s, 2, [](double x) { return 5 * x / 2; }, 1e-12);
    ExpectColumn(
        s, 3, [](double) { return 5.0; }, 1e-11);
    ExpectColumn(
        s, 4, [](double) { return 0.0; }, 1e-11);
}

// ---------------------------------------------------------------------------
// The Timoshenko beam's frequencies.

// Simply supported, the modes are sin(n pi x / L) and omega^2 the lower root of
// (rhoA w^2 - kGA k^2)(rhoI w^2 - EI k^2 - kGA) = (kGA k)^2, k = n pi / L.
double TimoshenkoOmega(int n, double L, double EI, double GA, double rhoA, double rhoI)
{
    const double k = n * kPi / L, k2 = k * k;
    const double b = rhoA * (EI * k2 + GA) + rhoI * GA * k2;
    const double c = GA * EI * k2 * k2;
    return std::sqrt((b - std::sqrt(b * b - 4 * rhoA * rhoI * c)) / (2 * rhoA * rhoI));
}

TEST(Timoshenko, SimplySupportedFrequenciesConvergeAndExtrapolateAtTheOrderTheyShow)
{
    // A deep beam: L = 2, EI = 3, kGA = 20, rhoA = 2, rhoI = 0.05; its elements soon shorter than its depth.
    const Solved s("Equation (Timoshenko)\nDomain (0, 2)\nElements (4)\nRigidity (3)\nShear (20)\nMass (2)\n"
                   "Inertia (0.05)\n#Fixed value: (0, 0)\n#Fixed value: (2, 0)\nSolve (Modes, 3)\nRefine (4)\n");
    const Table t = ConvergenceTable(s.results);
    for (int n = 1; n <= 3; ++n)
    {
        const double exact = TimoshenkoOmega(n, 2, 3, 20, 2, 0.05);
        const double finest = s.results.modalSolution->omega(n - 1);
        EXPECT_GT(finest, exact) << "a consistent mass bounds omega from above";
        EXPECT_LT(finest - exact, 1e-3 * exact) << n;
        // The last change of each mode falls as h^2, and the extrapolation with that order beats the finest mesh.
        EXPECT_NEAR(t[6].values[t.rows() - 4 + n], 2.0, 0.1) << n;
        const Extrapolation e = ExtrapolatedMode(s.results, n - 1);
        EXPECT_EQ(e.order, t[6].values[t.rows() - 4 + n]) << n;
        EXPECT_LT(std::fabs(e.value - exact), 0.05 * (finest - exact)) << n;
    }
    // The shapes: w of sin(n pi x / L), scaled to 1 at their peak.
    ExpectColumn(
        s, 1, [](double x) { return std::sin(kPi * x / 2); }, 1e-5);
}

// Without Refine's third level, the Timoshenko element has no order to extrapolate with.
TEST(Timoshenko, NoExtrapolationWithoutTheOrderItsChangesShow)
{
    const Solved s("Equation (Timoshenko)\nDomain (0, 2)\nElements (4)\nRigidity (3)\nShear (20)\n"
                   "#Fixed value: (0, 0)\n#Fixed value: (2, 0)\nSolve (Modes, 1)\nRefine (1)\n");
    EXPECT_TRUE(std::isnan(ExtrapolatedMode(s.results, 0).value));
    EXPECT_EQ(ExpectedModeOrder(s.problem), 0);
}

// ---------------------------------------------------------------------------
// The axial force in a static solve.

// A pinned beam-column, EI = 2, L = 3, under q = -1 and a compression
// P = 1.1, half its buckling load: with k^2 = P / EI, w(s) = q / (P k^2)
// (cos(k s) / cos(k L / 2) - 1) + q (s^2 - L^2 / 4) / (2 P) and M(s) = EI q / P
// (1 - cos(k s) / cos(k L / 2)), s from the middle: about twice the
// deflection without compression. The shear column is the force a cut
// transmits, the axial force's -N w' included: -q L / 2 at the supports,
// which the reactions balance. The same of a Timoshenko beam whose shear is
// too stiff to show.
TEST(AxialForce, BeamColumnBelowItsBucklingLoadIsAmplifiedAsItsClosedForm)
{
    const double L = 3, EI = 2, q = -1, P = 1.1, k = std::sqrt(P / EI);
    const double middle = q / (P * k * k) * (1 / std::cos(k * L / 2) - 1) - q * L * L / (8 * P);
    const double moment = EI * q / P * (1 - 1 / std::cos(k * L / 2));
    EXPECT_GT(middle / (5 * q * std::pow(L, 4) / (384 * EI)), 1.9);
    for (const std::string shear : {"", "Shear (1e10)\n"})
    {
        const Solved s(std::string("Equation (") + (shear.empty() ? "Beam" : "Timoshenko") +
                       ")\nDomain (0, 3)\nElements (16)\nRigidity (2)\n" + shear +
                       "Load (-1)\nAxial (-1.1)\n#Fixed value: (0, 0)\n#Fixed value: (3, 0)\n");
        SCOPED_TRACE(s.problem.physics == Physics::Beam ? "Beam" : "Timoshenko");
        EXPECT_NEAR(s.At("w", 1.5), middle, 1e-5 * std::fabs(middle));
        EXPECT_NEAR(s.At("moment", 1.5), moment, 1e-5 * std::fabs(moment));
        EXPECT_NEAR(s.At("shear", 0), -q * L / 2, 1e-9);
        EXPECT_NEAR(s.At("shear", 3), q * L / 2, 1e-9);
        EXPECT_NEAR(s.Reaction(0), -q * L / 2, 1e-9);
        EXPECT_NEAR(s.Reaction(1), -q * L / 2, 1e-9);
    }
}

// A cantilever column, EI = 2, L = 3, fixed at 0 (its rotation, the slope
// of this beam), under a compression F = 0.3 and a lateral force H = 0.1 at
// its top: with k^2 = F / EI the top moves by H (tan kL - kL) / (F k), and
// the base resists the lateral force's moment and the compression's through
// that deflection, H L + F delta, which the balance counts as the axial
// force's.
TEST(AxialForce, CantileverColumnsBaseCarriesTheCompressionThroughItsDeflection)
{
    const double L = 3, EI = 2, F = 0.3, H = 0.1, k = std::sqrt(F / EI);
    const double delta = H * (std::tan(k * L) - k * L) / (F * k);
    const Solved s("Equation (Beam)\nDomain (0, 3)\nElements (24)\nRigidity (2)\nAxial (-0.3)\n"
                   "#Fixed value: (0, 0)\n#Fixed rotation: (0, 0)\n#Point load: (3, 0.1)\n");
    EXPECT_NEAR(s.At("w", L), delta, 5e-8 * delta);
    const Table reactions = ReactionTable(s.results);
    ASSERT_EQ(reactions.rows(), 2u);
    EXPECT_EQ(reactions[1].text[0], "value");
    EXPECT_EQ(reactions[1].text[1], "rotation");
    EXPECT_NEAR(reactions[2].values[0], -H, 1e-12);
    EXPECT_NEAR(reactions[2].values[1], -(H * L + F * delta), 5e-8 * (H * L + F * delta));
    const Balance b = BalanceOf(s.results);
    EXPECT_NEAR(b.moments.distributed, F * s.At("w", L), 1e-12);
    EXPECT_NEAR(b.moments.sum(), 0.0, 1e-13);
}

// A pinned beam under an axial force N: omega_n^2 = (EI k^4 + N k^2) / rhoA,
// k = n pi / L, tension raising the frequencies and compression lowering them.
TEST(AxialForce, TensionRaisesAndCompressionLowersTheFrequencies)
{
    const double L = 3, EI = 2, rhoA = 0.5;
    for (const double N : {1.5, -1.5})
    {
        const Solved s("Equation (Beam)\nDomain (0, 3)\nElements (24)\nRigidity (2)\nMass (0.5)\nAxial (" +
                       std::string(N > 0 ? "1.5" : "-1.5") +
                       ")\n#Fixed value: (0, 0)\n#Fixed value: (3, 0)\n"
                       "Solve (Modes, 3)\n");
        for (int n = 1; n <= 3; ++n)
        {
            const double kn = n * kPi / L;
            const double exact = std::sqrt((EI * std::pow(kn, 4) + N * kn * kn) / rhoA);
            EXPECT_NEAR(s.results.modalSolution->omega(n - 1), exact, 2e-5 * exact) << N << " " << n;
        }
    }
}

// ---------------------------------------------------------------------------
// Buckling.

struct ColumnCase
{
    const char* name;
    std::string problem; // on [0, 3], EI = 2, 8 elements; Solve and Refine follow
    double exact;        // the first factor
    double order;        // of its convergence
    double compression;  // the largest, -N, at x = 0
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class Column : public ::testing::TestWithParam<ColumnCase>
{
};

const double kColumnL = 3, kColumnEI = 2;
const double kEuler = kPi * kPi * kColumnEI / (kColumnL * kColumnL);
const std::string kColumn = "Domain (0, 3)\nElements (8)\nRigidity (2)\n#Fixed value: (0, 0)\n";

// A pinned column on a foundation k: min over n of EI (n pi / L)^2 + k (L / n pi)^2, two half-waves for k = 24.
double FoundationLoad(double k)
{
    double least = HUGE_VAL;
    for (int n = 1; n <= 6; ++n)
        least = std::min(least, kColumnEI * std::pow(n * kPi / kColumnL, 2) + k * std::pow(kColumnL / (n * kPi), 2));
    return least;
}

// Each factor, on three levels: the finest close, the order of the last
// change the expected one, and the extrapolation beating the finest level
// (with the order the Timoshenko column's changes show). Its files say the
// factor, and the compression it makes critical.
TEST_P(Column, BucklesAtItsClosedFormConvergingAtItsOrder)
{
    const ColumnCase& c = GetParam();
    const Solved s(c.problem + "Solve (Buckling, 1)\nRefine (2)\n");
    const double finest = s.results.bucklingSolution->factor(0);
    EXPECT_GT(finest, c.exact) << "a consistent geometric stiffness bounds the factor from above";
    EXPECT_LT(finest - c.exact, 2e-4 * c.exact);
    const Table convergence = ConvergenceTable(s.results);
    ASSERT_EQ(convergence[4].name, "factor");
    EXPECT_NEAR(convergence[6].values.back(), c.order, 0.25);
    const Extrapolation e = ExtrapolatedMode(s.results, 0);
    EXPECT_LT(std::fabs(e.value - c.exact), 0.2 * (finest - c.exact));
    const Table factors = BucklingTable(s.results);
    ASSERT_EQ(factors.rows(), 1u);
    EXPECT_EQ(factors[0].text[0], "1");
    EXPECT_EQ(factors[1].values[0], finest);
    const Compression& largest = s.results.bucklingSolution->largestCompression();
    EXPECT_EQ(largest.force, -c.compression);
    EXPECT_EQ(largest.x, 0.0);
}

const ColumnCase kColumns[] = {
    {"PinnedPinned", "Equation (Beam)\n" + kColumn + "Axial (-1)\n#Fixed value: (3, 0)\n", kEuler, 4, 1},
    {"FixedFree", "Equation (Beam)\n" + kColumn + "Axial (-1)\n#Fixed rotation: (0, 0)\n", kEuler / 4, 4, 1},
    {"FixedPinned", "Equation (Beam)\n" + kColumn + "Axial (-1)\n#Fixed slope: (0, 0)\n#Fixed value: (3, 0)\n",
     TanRoot() * TanRoot() * kColumnEI / (kColumnL * kColumnL), 4, 1},
    {"FixedFixed",
     "Equation (Beam)\n" + kColumn +
         "Axial (-1)\n#Fixed rotation: (0, 0)\n#Fixed value: (3, 0)\n"
         "#Fixed rotation: (3, 0)\n",
     4 * kEuler, 4, 1},
    {"OnAFoundation", "Equation (Beam)\n" + kColumn + "Axial (-1)\nFoundation (24)\n#Fixed value: (3, 0)\n",
     FoundationLoad(24), 4, 1},
    // q = 1 downwards along a column fixed at its base x = 0: N = -(L - x), the factor q_cr, and
    // q_cr L^3 = 9/4 j^2 EI = 7.837 EI.
    {"UnderItsOwnWeight", "Equation (Beam)\n" + kColumn + "Axial (-3, 0)\n#Fixed rotation: (0, 0)\n",
     2.25 * BesselZero() * BesselZero() * kColumnEI / std::pow(kColumnL, 3), 4, 3},
    // Engesser's P_E / (1 + P_E / kGA), kGA = 40: elements shorter than the section is deep converge as h^2.
    {"Timoshenko", "Equation (Timoshenko)\n" + kColumn + "Shear (40)\nAxial (-1)\n#Fixed value: (3, 0)\n",
     kEuler / (1 + kEuler / 40), 2, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, Column, ::testing::ValuesIn(kColumns),
                         [](const auto& test) { return std::string(test.param.name); });

// The shapes are w, scaled to 1 and positive at their first peak: for a
// pinned column the sine waves, n half-waves for the n-th.
TEST(Buckling, ShapesAreTheSineWavesOfAPinnedColumn)
{
    const Solved s("Equation (Beam)\nDomain (0, 3)\nElements (32)\nRigidity (2)\nAxial (-1)\n"
                   "#Fixed value: (0, 0)\n#Fixed value: (3, 0)\nSolve (Buckling, 3)\n");
    ASSERT_EQ(s.nodes.columns.size(), 4u);
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_EQ(s.nodes[n].name, "mode" + std::to_string(n));
        ExpectColumn(
            s, n, [n](double x) { return std::sin(n * kPi * x / kColumnL); }, 1e-5);
        EXPECT_NEAR(s.results.bucklingSolution->factor(n - 1), n * n * kEuler, 2e-5 * n * n * kEuler);
    }
}

// ---------------------------------------------------------------------------
// The examples: each the closed form its comment gives.

std::string Example(const std::string& name)
{
    std::ifstream file(std::string(FEM1D_EXAMPLES) + "/" + name, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

struct ExampleCase
{
    const char* file;
    std::function<double(const Solved&)> computed;
    double exact;
    double tolerance; // relative
};

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.file; }

class BeamExample : public ::testing::TestWithParam<ExampleCase>
{
};

TEST_P(BeamExample, GivesItsClosedForm)
{
    const ExampleCase& c = GetParam();
    const Solved s(Example(c.file));
    EXPECT_NEAR(c.computed(s), c.exact, c.tolerance * std::fabs(c.exact));
}

// The critical compression of the first mode: the factor times the largest compression.
double Critical(const Solved& s)
{
    return -s.results.bucklingSolution->factor(0) * s.results.bucklingSolution->largestCompression().force;
}

double FoundationColumn()
{
    double least = HUGE_VAL;
    for (int n = 1; n <= 6; ++n)
        least = std::min(least, 1e6 * std::pow(n * kPi / 10, 2) + 1e5 * std::pow(10 / (n * kPi), 2));
    return least;
}

const ExampleCase kExamples[] = {
    // Twice q L^4 / (8 EI): the shear's q L^2 / (2 kGA) equals it.
    {"deep-cantilever.fem", [](const Solved& s) { return s.At("w", 1); }, 2 * -1e5 / (8 * 4e6), 1e-13},
    {"sandwich-beam.fem", [](const Solved& s) { return s.At("w", 1); },
     5 * -2000 * 16 / (384 * 9.1e4) + -2000 * 4 / (8 * 1.04e6), 1e-13},
    {"euler-column-pinned.fem", Critical, kPi* kPi * 4.2e5 / 9, 1e-7},
    {"euler-column-fixed-free.fem", Critical, kPi* kPi * 4.2e5 / 36, 1e-5},
    {"euler-column-fixed-pinned.fem", Critical, TanRoot() * TanRoot() * 4.2e5 / 9, 1e-5},
    {"euler-column-fixed-fixed.fem", Critical, 4 * kPi* kPi * 4.2e5 / 9, 1e-4},
    {"column-on-foundation.fem", Critical, FoundationColumn(), 1e-5},
    // The critical weight per length, q_cr = 9/4 j^2 EI / L^3.
    {"column-own-weight.fem", [](const Solved& s) { return Critical(s) / 12; },
     2.25 * BesselZero() * BesselZero() * 3e4 / 1728, 1e-5},
};

INSTANTIATE_TEST_SUITE_P(Cases, BeamExample, ::testing::ValuesIn(kExamples),
                         [](const auto& test)
                         {
                             std::string name;
                             for (const char* c = test.param.file; *c != '.'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
