// fem1d against closed forms, through problem files: each physics, the
// coefficient functions of x and the regions, conditions, reactions,
// Newton's method, modes and convergence studies.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <cmath>
#include <sstream>
#include <string>

#include "solvedproblem.h"
#include "language/problemreader.h"
#include "study/convergencestudy.h"
#include "study/richardson.h"
#include "output/balance.h"
#include "output/csvwriter.h"
#include "output/report.h"
#include "output/tables.h"

using namespace fem1d;
using namespace fem1d::app;
using namespace fem1d::app::testing;

namespace
{

const double kPi = 3.14159265358979323846;

TEST(Diffusion, UniformSourceIsExactForQuadraticElements)
{
    // -u'' = 2 on [0, 1], u(0) = u(1) = 0: u = x (1 - x), flux = -(1 - 2x).
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (5)\nElement (Lagrange, 2)\nSource (2)\n"
                   "#Fixed value: (0, 0)\n#Fixed value: (1, 0)\n");
    ASSERT_EQ(s.nodes.rows(), 11u); // interior nodes included
    ExpectColumn(
        s, 1, [](double x) { return x * (1 - x); }, 1e-14);
    ExpectColumn(
        s, 2, [](double x) { return 1 - 2 * x; }, 1e-13);
    ExpectColumn(
        s, 3, [](double x) { return -(1 - 2 * x); }, 1e-13);
    EXPECT_NEAR(s.Reaction(0), -1.0, 1e-13);
    EXPECT_NEAR(s.Reaction(1), -1.0, 1e-13);
}

TEST(Diffusion, LinearSourceRunsFromTheDomainsStartToItsEnd)
{
    // -u'' = x on [0, 1] (Source (0, 1)), u(0) = u(1) = 0: u = x (1 - x^2) / 6.
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (6)\nElement (Lagrange, 3)\nSource (0, 1)\n"
                   "#Fixed value: (0, 0)\n#Fixed value: (1, 0)\n");
    ExpectColumn(
        s, 1, [](double x) { return x * (1 - x * x) / 6; }, 1e-14);
    ExpectColumn(
        s, 2, [](double x) { return (1 - 3 * x * x) / 6; }, 1e-13);
}

TEST(Diffusion, SteppedBarFluxContinuousDerivativeJumpingByTheRatioOfEA)
{
    // A bar fixed at 0, pulled by P at 1; EA = 2 on [0, 0.5), 8 on [0.5, 1]:
    // u' = P / EA on each side, two rows at 0.5 (left, then right) with the
    // same u, the flux -P on every row.
    for (int p : {1, 2, 3})
    {
        const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (4)\nElement (Lagrange, " + std::to_string(p) +
                       ")\nConductivity (2)\nRegion (0.5, 1)\nConductivity (8)\n#Fixed value: (0, 0)\n"
                       "#Point load: (1, 4)\n");
        EXPECT_NEAR(s.At("u", 0.5), 4 * 0.5 / 2, 1e-14);
        EXPECT_EQ(s.At("u", 0.5, Side::Left), s.At("u", 0.5, Side::Right));
        EXPECT_NEAR(s.At("u", 1.0), 4 * 0.5 / 2 + 4 * 0.5 / 8, 1e-14);
        EXPECT_NEAR(s.At("dudx", 0.5, Side::Left), 4.0 / 2, 1e-13);
        EXPECT_NEAR(s.At("dudx", 0.5, Side::Right), 4.0 / 8, 1e-13);
        EXPECT_EQ(s.RowsAt(0.5), 2u);
        EXPECT_EQ(s.RowsAt(0.25), 1u);
        ExpectColumn(
            s, 3, [](double) { return -4.0; }, 1e-13);
        EXPECT_NEAR(s.Reaction(0), -4.0, 1e-12);
    }
}

TEST(Diffusion, OverlappingRegionsTheLastHolds)
{
    // EA 2 on [0, 1], then 4 on [0.25, 0.5]: the end load P = 1 stretches the bar by sum of l / EA.
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (8)\nRegion (0, 1)\nConductivity (2)\n"
                   "Region (0.25, 0.5)\nConductivity (4)\n#Fixed value: (0, 0)\n#Point load: (1, 1)\n");
    EXPECT_NEAR(s.At("u", 1.0), 0.25 / 2 + 0.25 / 4 + 0.5 / 2, 1e-14);
    EXPECT_NEAR(s.At("u", 0.5), 0.25 / 2 + 0.25 / 4, 1e-14);
}

TEST(Diffusion, RegionKeepsTheWholeDomainsFunctionsOfX)
{
    // a = 1 + 2x over [0, 1]; the region [0.5, 1] adds f = 1 and keeps a as it is (not
    // restarted from 1 at x = 0.5). u(0) = 0, no flux at 1: flux = -(1 - max(x, 1/2)),
    // u(1) = ln(2) / 4 - 1/4 + 3 ln(3/2) / 4.
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (40)\nElement (Lagrange, 3)\n"
                   "Conductivity (1, 3)\nRegion (0.5, 1)\nSource (1)\n#Fixed value: (0, 0)\n");
    EXPECT_NEAR(s.At("u", 1.0), std::log(2.0) / 4 - 0.25 + 0.75 * std::log(1.5), 1e-10);
    EXPECT_NEAR(s.At("flux", 0.25), -0.5, 1e-6);
    EXPECT_NEAR(s.At("flux", 0.75), -0.25, 1e-6);
    EXPECT_NEAR(s.Reaction(0), -0.5, 1e-10);
}

TEST(Diffusion, RegionCoefficientWithTwoValuesRunsOverTheRegion)
{
    // f = 0 on [0, 0.5], f from 0 to 2 over [0.5, 1], u(0) = 0, no flux at 1: the reaction
    // balances the load integral 0.5, and u(1) = integral of (load beyond x) = 1/12 + 1/24.
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (20)\nElement (Lagrange, 3)\n"
                   "Region (0.5, 1)\nSource (0, 2)\n#Fixed value: (0, 0)\n");
    EXPECT_NEAR(s.Reaction(0), -0.5, 1e-12);
    // u' is the load beyond x: 0.5 up to x = 0.5, then 2 (0.25 - (x - 0.5)^2), so
    // u(1) = 0.25 + integral over [0.5, 1] of 2 (0.25 - (x - 0.5)^2).
    EXPECT_NEAR(s.At("u", 1.0), 0.25 + 2 * (0.125 - 0.125 / 3), 1e-12);
}

TEST(Diffusion, CoolingFinWithConvectiveTip)
{
    // -T'' + m^2 T = m^2 T_inf, T(0) = T0, -T'(L) = H (T(L) - T_inf) with k = 1:
    // theta = T - T_inf = theta0 (cosh m(L - x) + (H/m) sinh m(L - x)) / (cosh mL + (H/m) sinh mL).
    const double m = 3.0, L = 1.0, H = 2.0, T0 = 100, Tinf = 20;
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (40)\nElement (Lagrange, 3)\nReaction (9)\n"
                   "Source (180)\n#Fixed value: (0, 100)\nConvective (1, 2, 20)\n");
    auto theta = [&](double x)
    {
        return (T0 - Tinf) * (std::cosh(m * (L - x)) + H / m * std::sinh(m * (L - x))) /
               (std::cosh(m * L) + H / m * std::sinh(m * L));
    };
    ExpectColumn(
        s, 1, [&](double x) { return Tinf + theta(x); }, 2e-6); // cubic elements: h^4
    EXPECT_NEAR(s.At("flux", 1.0), H * theta(1.0), 1e-4);       // a one-sided derivative
    // The base supplies what the length and the tip give off.
    EXPECT_NEAR(s.Reaction(0),
                (T0 - Tinf) * m * (std::sinh(m * L) + H / m * std::cosh(m * L)) /
                    (std::cosh(m * L) + H / m * std::sinh(m * L)),
                1e-7);
}

TEST(Diffusion, ConvectionBoundaryLayerConvergesAtSecondOrder)
{
    // -u'' + 3 u' = 0, u(0) = 0, u(1) = 1: u = (e^{3x} - 1) / (e^3 - 1); the convergence
    // study's change falls as h^2 for linear elements.
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (10)\nConvection (3)\n#Fixed value: (0, 0)\n"
                   "#Fixed value: (1, 1)\nRefine (3)\n");
    const Table t = ConvergenceTable(s.results);
    ASSERT_EQ(t.rows(), 4u);
    EXPECT_TRUE(std::isnan(t[3].values[0]));
    EXPECT_TRUE(std::isnan(t[4].values[1]));
    EXPECT_NEAR(t[4].values[3], 2.0, 0.05);
    EXPECT_EQ(t[1].text[3], "80");
    ExpectColumn(
        s, 1, [](double x) { return std::expm1(3 * x) / std::expm1(3.0); }, 2e-4);
}

TEST(Diffusion, ConvergenceStudyOrdersFollowTheElementOrder)
{
    // L2 change of order p + 1 for Lagrange p, on -((1 + x) u')' = 1.
    for (int p : {1, 2})
    {
        const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (4)\nElement (Lagrange, " + std::to_string(p) +
                       ")\nConductivity (1, 2)\nSource (1)\n#Fixed value: (0, 0)\n#Fixed value: (1, 0)\nRefine (3)\n");
        const Table t = ConvergenceTable(s.results);
        EXPECT_NEAR(t[4].values[3], p + 1, 0.1) << "p = " << p;
    }
}

TEST(Diffusion, TemperatureDependentConductivityByNewton)
{
    // -((1 + u) u')' = 0, u(0) = 0, u(1) = 1: u = -1 + (1 + 3x)^(1/2), flux -3/2.
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (64)\nElement (Lagrange, 2)\nNonlinear (1)\n"
                   "#Fixed value: (0, 0)\n#Fixed value: (1, 1)\nNewton (1e-12, 30)\n");
    ExpectColumn(
        s, 1, [](double x) { return -1 + std::sqrt(1 + 3 * x); }, 1e-7);
    ExpectColumn(
        s, 3, [](double) { return -1.5; }, 1e-3);
    const std::vector<double>& r = s.results.staticSolution->residuals();
    ASSERT_GE(r.size(), 3u);
    EXPECT_LE(r.back(), 1e-12 * r.front());
    // The heat that enters at x = 1 leaves at x = 0.
    EXPECT_NEAR(s.Reaction(0), -1.5, 1e-6);
    EXPECT_NEAR(s.Reaction(1), 1.5, 1e-6);
}

TEST(Diffusion, SpringAndPointLoadBalanceTheReaction)
{
    // Fixed at 0, spring k = 3 at 1, load P = 2 at 1: u(1) = P / (EA / L + k).
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (3)\nConductivity (6)\n#Fixed value: (0, 0)\n"
                   "Spring (1, 3)\n#Point load: (1, 2)\n");
    EXPECT_NEAR(s.At("u", 1.0), 2.0 / (6 + 3), 1e-14);
    EXPECT_NEAR(s.Reaction(0) + 2.0 - 3 * s.At("u", 1.0), 0.0, 1e-13);
}

TEST(Beam, CantileverTipLoadIsExactInEveryColumn)
{
    // w = P x^2 (3L - x) / (6 EI), moment EI w'' = P (L - x), shear = -P.
    const double P = -5, EI = 2, L = 3;
    const Solved s("Equation (Beam)\nDomain (0, 3)\nElements (6)\nRigidity (2)\n#Fixed value: (0, 0)\n"
                   "#Fixed slope: (0, 0)\n#Point load: (3, -5)\n");
    ExpectColumn(
        s, 1, [&](double x) { return P * x * x * (3 * L - x) / (6 * EI); }, 1e-13);
    ExpectColumn(
        s, 2, [&](double x) { return P * x * (2 * L - x) / (2 * EI); }, 1e-13);
    ExpectColumn(
        s, 3, [&](double x) { return P * (L - x); }, 1e-11);
    ExpectColumn(
        s, 4, [&](double) { return -P; }, 1e-10);
    EXPECT_NEAR(s.Reaction(0), -P, 1e-11);     // the root force
    EXPECT_NEAR(s.Reaction(1), -P * L, 1e-11); // the root moment, against the load's
}

TEST(Beam, TaperedRigidityEntersTheShear)
{
    // EI = 1 + x on [0, 1] and w = x^3, held by its values and slopes at both
    // ends, under q = (EI w'')'' = 12: moment 6x (1 + x), shear 6 + 12 x.
    const Solved s("Equation (Beam)\nDomain (0, 1)\nElements (5)\nRigidity (1, 2)\nLoad (12)\n"
                   "#Fixed value: (0, 0)\n#Fixed slope: (0, 0)\n#Fixed value: (1, 1)\n#Fixed slope: (1, 3)\n");
    ExpectColumn(
        s, 1, [](double x) { return x * x * x; }, 1e-13);
    ExpectColumn(
        s, 3, [](double x) { return 6 * x * (1 + x); }, 1e-10);
    ExpectColumn(
        s, 4, [](double x) { return 6 + 12 * x; }, 1e-9);
}

TEST(Beam, SimplySupportedPointLoadOffTheUniformNodes)
{
    // P at a = 0.7 on a span of 2: w(a) = P a^2 b^2 / (3 EI L), reactions -P b / L and -P a / L.
    const double P = -4, a = 0.7, b = 1.3, L = 2, EI = 2;
    const Solved s("Equation (Beam)\nDomain (0, 2)\nElements (4)\nRigidity (2)\n#Fixed value: (0, 0)\n"
                   "#Fixed value: (2, 0)\n#Point load: (0.7, -4)\n");
    EXPECT_EQ(s.results.model->discretisation().mesh().elementCount(), 4);
    EXPECT_NEAR(s.At("w", a), P * a * a * b * b / (3 * EI * L), 1e-13);
    EXPECT_NEAR(s.Reaction(0), -P * b / L, 1e-12);
    EXPECT_NEAR(s.Reaction(1), -P * a / L, 1e-12);
    EXPECT_NEAR(s.At("moment", a), -P * a * b / L, 1e-10); // sagging; at the kink both sides agree
}

TEST(Beam, TwoSpansShareTheLoadThreeEighthsFiveQuarters)
{
    const Solved s("Equation (Beam)\nDomain (0, 2)\nElements (8)\nLoad (1.5)\n#Fixed value: (0, 0)\n"
                   "#Fixed value: (1, 0)\n#Fixed value: (2, 0)\n");
    EXPECT_NEAR(s.Reaction(0), -3 * 1.5 / 8, 1e-12);
    EXPECT_NEAR(s.Reaction(1), -5 * 1.5 / 4, 1e-12);
    EXPECT_NEAR(s.Reaction(2), -3 * 1.5 / 8, 1e-12);
}

TEST(Beam, FoundationAloneCarriesAProportionalLoad)
{
    // k = 2 and q = k (2 + x) from 4 to 6: a free beam settles into w = 2 + x, no bending.
    const Solved s("Equation (Beam)\nDomain (0, 1)\nElements (4)\nFoundation (2)\nLoad (4, 6)\n");
    ExpectColumn(
        s, 1, [](double x) { return 2 + x; }, 1e-12);
    ExpectColumn(
        s, 3, [](double) { return 0.0; }, 1e-10);
}

TEST(Beam, PointMomentTurnsAFreeEndIntoAParabola)
{
    // A moment M at the free end of a cantilever: w = M x^2 / (2 EI), positive M increasing w'.
    const Solved s("Equation (Beam)\nDomain (0, 2)\nElements (4)\nRigidity (2)\n#Fixed value: (0, 0)\n"
                   "#Fixed slope: (0, 0)\n#Point moment: (2, 5)\n");
    ExpectColumn(
        s, 1, [](double x) { return 5 * x * x / 4; }, 1e-12);
    ExpectColumn(
        s, 3, [](double) { return 5.0; }, 1e-10);
}

TEST(Modes, FixedFreeBarQuarterWaves)
{
    // omega_n = (2n - 1) pi / (2L) (EA / rhoA)^(1/2), shapes sin((2n - 1) pi x / 2L).
    const Solved s("Equation (Diffusion)\nDomain (0, 3)\nElements (40)\nElement (Lagrange, 2)\nConductivity (2)\n"
                   "Capacity (0.5)\n#Fixed value: (0, 0)\nSolve (Modes, 3)\n");
    const Table modes = ModeTable(s.results);
    ASSERT_EQ(modes.rows(), 3u);
    for (int n = 1; n <= 3; ++n)
    {
        const double omega = (2 * n - 1) * kPi / 6 * 2;
        EXPECT_NEAR(modes[2].values[n - 1], omega, 3e-6 * omega) << n;
        const double computed = modes[2].values[n - 1];
        EXPECT_NEAR(modes[1].values[n - 1], computed * computed, 1e-12 * omega * omega) << n;
        EXPECT_NEAR(modes[3].values[n - 1], modes[2].values[n - 1] / (2 * kPi), 1e-15);
        // Shapes of unit peak; the sign is the shape's own (sin is positive at 0.6 for these three).
        const double sign = s.At("mode" + std::to_string(n), 0.6) > 0 ? 1.0 : -1.0;
        ExpectColumn(
            s, n, [&](double x) { return sign * std::sin((2 * n - 1) * kPi * x / 6); }, 1e-4);
    }
}

TEST(Modes, ShapesPeakAtOnePositiveAtTheirFirstPeak)
{
    // Simply supported: the shapes sin(n pi x / L), whose first peak is at L / (2n).
    const Solved s("Equation (Beam)\nDomain (0, 1.5)\nElements (20)\nRigidity (3)\nMass (2)\n#Fixed value: (0, 0)\n"
                   "#Fixed value: (1.5, 0)\nSolve (Modes, 4)\n");
    for (std::size_t k = 1; k <= 4; ++k)
    {
        const std::vector<double>& v = s.nodes[k].values;
        double largest = 0;
        for (double value : v)
            largest = std::max(largest, std::fabs(value));
        EXPECT_NEAR(largest, 1.0, 1e-15) << "mode " << k;
        // Scaled, as the table is, by the largest magnitude at the nodes.
        const auto shape = [&](double x) { return std::sin(k * kPi * x / 1.5); };
        double nodalLargest = 0;
        for (double x : s.nodes[0].values)
            nodalLargest = std::max(nodalLargest, std::fabs(shape(x)));
        ExpectColumn(
            s, k, [&](double x) { return shape(x) / nodalLargest; }, 1e-3);
    }
}

TEST(Modes, CantileverRichardsonBeatsTheFinestMesh)
{
    // beta_1 L = 1.87510406871196: omega_1 = (beta_1 L)^2 / L^2 (EI / rhoA)^(1/2).
    const Solved s("Equation (Beam)\nDomain (0, 1.5)\nElements (3)\nRigidity (3)\nMass (2)\n#Fixed value: (0, 0)\n"
                   "#Fixed slope: (0, 0)\nSolve (Modes, 2)\nRefine (2)\n");
    const double exact = std::pow(1.87510406871196, 2) / (1.5 * 1.5) * std::sqrt(1.5);
    const double finest = s.results.modalSolution->omega(0);
    const double extrapolated = ExtrapolatedMode(s.results, 0).value;
    EXPECT_LT(std::fabs(extrapolated - exact), 0.1 * std::fabs(finest - exact));
    const Table t = ConvergenceTable(s.results);
    ASSERT_EQ(t.rows(), 6u);               // three levels, two modes
    EXPECT_NEAR(t[6].values[4], 4.0, 0.3); // mode 1 on level 2
}

TEST(Csv, NumbersReadBackToTheSameDoubles)
{
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (7)\nConductivity (3, 1)\nSource (1, -2)\n"
                   "#Fixed value: (0, 0.1)\nConvective (1, 2, 0.3)\n");
    const std::string text = CsvText(s.nodes);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "x,u,dudx,flux");
    for (std::size_t row = 0; std::getline(lines, line); ++row)
    {
        std::istringstream fields(line);
        std::string field;
        for (std::size_t c = 0; std::getline(fields, field, ','); ++c)
        {
            double value = 0;
            const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
            ASSERT_EQ(result.ptr, field.data() + field.size()) << field;
            EXPECT_EQ(value, s.nodes[c].values[row]) << "row " << row << ", column " << c;
        }
        ASSERT_LT(row, s.nodes.rows());
    }
}

TEST(Csv, LargeTablesFormattedInPartsKeepEveryRowInOrder)
{
    // Enough rows for several formatting threads; each row tells its own index.
    Table t;
    const std::size_t rows = 250001;
    Column index{"i", {}, {}}, value{"v", {}, {}};
    for (std::size_t i = 0; i < rows; ++i)
    {
        index.values.push_back(static_cast<double>(i));
        value.values.push_back(std::ldexp(1.0 / 3.0, static_cast<int>(i % 200) - 100));
    }
    t.columns = {index, value};
    const std::string text = CsvText(t);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "i,v");
    std::size_t row = 0;
    for (; std::getline(lines, line); ++row)
    {
        const std::size_t comma = line.find(',');
        double i = -1, v = 0;
        std::from_chars(line.data(), line.data() + comma, i);
        std::from_chars(line.data() + comma + 1, line.data() + line.size(), v);
        ASSERT_EQ(i, static_cast<double>(row));
        ASSERT_EQ(v, value.values[row]);
    }
    EXPECT_EQ(row, rows);
}

// ---------------------------------------------------------------------------
// Both sides of a jump, from each element's equilibrium, against closed forms.

// Every row of the column: the closed form at x, on the row's side (right:
// the value just right of x, where it jumps; rows of one side are
// continuous there).
template <class Exact> void ExpectSides(const Solved& s, const std::string& column, Exact exact, double tolerance)
{
    std::size_t c = 0;
    while (c < s.nodes.columns.size() && s.nodes[c].name != column)
        ++c;
    ASSERT_LT(c, s.nodes.columns.size()) << column;
    for (std::size_t i = 0; i < s.nodes.rows(); ++i)
    {
        const double x = s.nodes[0].values[i];
        EXPECT_NEAR(s.nodes[c].values[i], exact(x, s.nodes.side(i) == Side::Right), tolerance)
            << column << " at x = " << x << " (" << SideName(s.nodes.side(i)) << ")";
    }
}

TEST(Beam, OffNodePointLoadHasBothShearsAndTheExactMoment)
{
    // A simply supported span L = 6 under a downward P = 12000 at a = 2.5, not
    // a node of 4 uniform elements: shear P b / L = 7000 left of the load,
    // -P a / L = -5000 right of it, moment P a b / L = 17500 there.
    const Solved s("Equation (Beam)\nDomain (0, 6)\nElements (4)\nRigidity (2e6)\n#Fixed value: (0, 0)\n"
                   "#Fixed value: (6, 0)\n#Point load: (2.5, -12000)\n");
    ASSERT_EQ(s.RowsAt(2.5), 2u);
    EXPECT_NEAR(s.At("shear", 2.5, Side::Left), 7000, 1e-12 * 12000);
    EXPECT_NEAR(s.At("shear", 2.5, Side::Right), -5000, 1e-12 * 12000);
    EXPECT_NEAR(s.At("moment", 2.5, Side::Left), 17500, 1e-12 * 17500);
    EXPECT_NEAR(s.At("moment", 2.5, Side::Right), 17500, 1e-12 * 17500);
    EXPECT_EQ(s.At("w", 2.5, Side::Left), s.At("w", 2.5, Side::Right));
    EXPECT_EQ(s.At("slope", 2.5, Side::Left), s.At("slope", 2.5, Side::Right));
    const auto beyond = [](double x, bool right) { return x > 2.5 || (x == 2.5 && right); };
    ExpectSides(
        s, "shear", [&](double x, bool right) { return beyond(x, right) ? -5000.0 : 7000.0; }, 1e-12 * 12000);
    ExpectSides(
        s, "moment", [&](double x, bool) { return 7000 * x - (x > 2.5 ? 12000 * (x - 2.5) : 0.0); }, 1e-12 * 17500);
}

TEST(Beam, PointMomentMakesTheMomentJumpByItsValue)
{
    // Simply supported, L = 4, M0 = 500 at c = 1.5, turning w' up: the shear
    // M0 / L everywhere, the moment M0 x / L left of c and M0 x / L - M0 right.
    const Solved s("Equation (Beam)\nDomain (0, 4)\nElements (8)\nRigidity (3)\n#Fixed value: (0, 0)\n"
                   "#Fixed value: (4, 0)\n#Point moment: (1.5, 500)\n");
    ASSERT_EQ(s.RowsAt(1.5), 2u);
    EXPECT_NEAR(s.At("moment", 1.5, Side::Left) - s.At("moment", 1.5, Side::Right), 500, 1e-11);
    ExpectSides(
        s, "moment", [](double x, bool right) { return 125 * x - (x > 1.5 || (x == 1.5 && right) ? 500 : 0); }, 1e-11);
    ExpectSides(
        s, "shear", [](double, bool) { return 125.0; }, 1e-11);
}

TEST(Beam, TwoSpansExactAtTheirSupports)
{
    // Spans of L = 3 under q = -2000: no moment at the pinned ends, q L^2 / 8 =
    // -2250 over the middle support, and the shear jumping at each support by
    // its reaction (3/8, 5/4 and 3/8 of |q| L). On the first span
    // M = 2250 x - 1000 x^2; the second mirrors it.
    const Solved s("Equation (Beam)\nDomain (0, 6)\nElements (12)\nRigidity (1e7)\nLoad (-2000)\n"
                   "#Fixed value: (0, 0)\n#Fixed value: (3, 0)\n#Fixed value: (6, 0)\n");
    const double tolerance = 1e-12 * 7500;
    EXPECT_NEAR(s.At("moment", 0.0), 0.0, tolerance);
    EXPECT_NEAR(s.At("moment", 6.0), 0.0, tolerance);
    EXPECT_NEAR(s.At("moment", 3.0, Side::Left), -2250, tolerance);
    EXPECT_NEAR(s.At("moment", 3.0, Side::Right), -2250, tolerance);
    EXPECT_NEAR(s.At("shear", 0.0), s.Reaction(0), tolerance);
    EXPECT_NEAR(s.At("shear", 3.0, Side::Right) - s.At("shear", 3.0, Side::Left), s.Reaction(1), tolerance);
    EXPECT_NEAR(-s.At("shear", 6.0), s.Reaction(2), tolerance);
    EXPECT_NEAR(s.Reaction(1), 7500, tolerance);
    const auto M = [](double x) { return 2250 * x - 1000 * x * x; };
    ExpectSides(
        s, "moment", [&](double x, bool) { return x <= 3 ? M(x) : M(6 - x); }, tolerance);
    ExpectSides(
        s, "shear",
        [&](double x, bool right) { return x < 3 || (x == 3 && !right) ? 2250 - 2000 * x : -(2250 - 2000 * (6 - x)); },
        tolerance);
}

TEST(Diffusion, CompositeWallWithConvectiveEndsCarriesOneExactFlux)
{
    // Brick k = 0.7 on [0, 0.1], insulation 0.04 on [0.1, 0.15], air at 20
    // inside (h = 8) and -5 outside (h = 25): one flux q through films and
    // layers, q = 25 / (1/8 + 0.1/0.7 + 0.05/0.04 + 1/25), at every interface
    // and end; the convective flows into the domain are q and -q.
    for (int p : {1, 3})
    {
        const Solved s("Equation (Diffusion)\nDomain (0, 0.15)\nElements (6)\nElement (Lagrange, " + std::to_string(p) +
                       ")\nConductivity (0.7)\nRegion (0.1, 0.15)\nConductivity (0.04)\n"
                       "Convective (0, 8, 20)\nConvective (0.15, 25, -5)\n");
        const double q = 25 / (1.0 / 8 + 0.1 / 0.7 + 0.05 / 0.04 + 1.0 / 25);
        ExpectColumn(
            s, 3, [&](double) { return q; }, 1e-13 * q);
        EXPECT_NEAR(s.At("u", 0.0), 20 - q / 8, 1e-13);
        EXPECT_NEAR(s.At("u", 0.15), -5 + q / 25, 1e-13);
        EXPECT_NEAR(s.At("dudx", 0.1, Side::Left), -q / 0.7, 1e-12);
        EXPECT_NEAR(s.At("dudx", 0.1, Side::Right), -q / 0.04, 1e-11);
        const Table reactions = ReactionTable(s.results);
        ASSERT_EQ(reactions.rows(), 2u);
        EXPECT_EQ(reactions[1].text[0], "convective");
        EXPECT_NEAR(reactions[2].values[0], q, 1e-13 * q);
        EXPECT_NEAR(reactions[2].values[1], -q, 1e-13 * q);
    }
}

TEST(Beam, FineCantileverHasNoRoundOffInItsMomentAndShear)
{
    // The README's cantilever on 10^5 elements: M = q (L - x)^2 / 2 and
    // V = -q (L - x) on every row to 1e-9 of the root's 6000, where the
    // elements' third derivatives were off by hundreds of newtons.
    const Solved s("Equation (Beam)\nDomain (0, 2)\nElements (100000)\nRigidity (2.1e6)\nLoad (-3000)\n"
                   "#Fixed value: (0, 0)\n#Fixed slope: (0, 0)\n");
    ASSERT_EQ(s.nodes.rows(), 100001u);
    double worst = 0.0;
    for (std::size_t i = 0; i < s.nodes.rows(); ++i)
    {
        const double x = s.nodes[0].values[i];
        worst = std::max({worst, std::fabs(s.nodes[3].values[i] + 1500 * (2 - x) * (2 - x)),
                          std::fabs(s.nodes[4].values[i] - 3000 * (2 - x))});
    }
    EXPECT_LT(worst, 1e-9 * 6000);
}

TEST(Beam, StaticsInsideTheElementsFollowTheLoad)
{
    // A cantilever of EI = 1 on [0, 2] under q = -(1 + x): V(x) = (2 - x) + (4 - x^2) / 2 and
    // M(x) = -((2 - x)^2 / 2 + 2 (2 - x) - (8 - x^3) / 6), whose quadratic and cubic parts
    // the element's field (w'' linear) cannot follow: the plot's curves take them from statics.
    const Solved s("Equation (Beam)\nDomain (0, 2)\nElements (4)\nLoad (-1, -3)\n#Fixed value: (0, 0)\n"
                   "#Fixed slope: (0, 0)\n");
    const auto V = [](double x) { return (2 - x) + (4 - x * x) / 2; };
    const auto M = [](double x) { return -((2 - x) * (2 - x) / 2 + 2 * (2 - x) - (8 - x * x * x) / 6); };
    const Mesh& mesh = s.results.model->discretisation().mesh();
    for (int e = 0; e < mesh.elementCount(); ++e)
        for (double t : {0.0, 0.3, 0.5, 0.9, 1.0})
        {
            const double x = mesh.node(e) + t * mesh.elementLength(e);
            const StaticValues v = s.results.derived->statics(e, x);
            EXPECT_NEAR(v.shear, V(x), 1e-13) << x;
            EXPECT_NEAR(v.moment, M(x), 1e-13) << x;
        }
}

// Loads and reactions, every kind, sum to zero: forces, and for beams their
// moments, on every static example and on problems with the other kinds.
struct BalanceCase
{
    const char* name;
    std::string text; // a problem, or the name of an example file
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

class Balanced : public ::testing::TestWithParam<BalanceCase>
{
};

std::string ProblemText(const std::string& text)
{
    if (text.find('\n') != std::string::npos)
        return text;
    std::ifstream file(std::string(FEM1D_EXAMPLES) + "/" + text, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST_P(Balanced, LoadsAndReactionsSumToZero)
{
    const Solved s(ProblemText(GetParam().text));
    const Balance b = BalanceOf(s.results);
    const bool beam = IsBeam(s.problem.physics);
    for (const ForceTotals* t : {&b.forces, &b.moments})
    {
        if (t == &b.moments && !beam)
            continue;
        // The size of the forces that cancel: each reaction's, each part's.
        double scale = std::max({std::fabs(t->distributedLoad), std::fabs(t->pointLoads), std::fabs(t->springs),
                                 std::fabs(t->convective), std::fabs(t->distributed)});
        for (const Reaction& r : s.results.staticSolution->reactions())
            scale = std::max(scale, std::fabs(r.value) * (beam ? 1 + s.problem.end - s.problem.start : 1));
        EXPECT_LE(std::fabs(t->sum()), 1e-12 * scale) << (t == &b.forces ? "forces" : "moments");
        EXPECT_GT(scale, 0.0);
    }
}

const BalanceCase kBalanceCases[] = {
    {"AdvectionDiffusion", "advection-diffusion.fem"},
    {"BeamOnFoundation", "beam-on-foundation.fem"},
    {"Cantilever", "cantilever.fem"},
    {"CompositeWall", "composite-wall.fem"},
    {"ConvergenceStudy", "convergence-study.fem"},
    {"CoolingFin", "cooling-fin.fem"},
    {"DeepCantilever", "deep-cantilever.fem"},
    {"SandwichBeam", "sandwich-beam.fem"},
    {"NonlinearConduction", "nonlinear-conduction.fem"},
    {"SimplySupported", "simply-supported.fem"},
    {"SteppedBar", "stepped-bar.fem"},
    {"TwoSpanBeam", "two-span-beam.fem"},
    {"BeamOnSpringsWithMomentsAndATaper",
     "Equation (Beam)\nDomain (1, 4)\nElements (9)\nRigidity (3, 5)\nFoundation (0.5)\nLoad (-2, 1)\n"
     "Spring (1, 40)\nSpring (4, 60)\n#Point moment: (2, 7)\n#Point load: (3, -11)\n#Fixed slope: (1, 0.01)\n"},
    // The axial force's moment through the deflection balances the rest.
    {"BeamColumnOnSpringsWithMomentsAndATaper",
     "Equation (Beam)\nDomain (1, 4)\nElements (9)\nRigidity (3, 5)\nAxial (-0.5, 0.2)\nLoad (-2, 1)\n"
     "Spring (1, 40)\nSpring (4, 60)\n#Point moment: (2, 7)\n#Point load: (3, -11)\n#Fixed rotation: (1, 0.01)\n"},
    {"TimoshenkoWithAxialForceFoundationAndSprings",
     "Equation (Timoshenko)\nDomain (0, 3)\nElements (6)\nRigidity (2)\nShear (5, 9)\nFoundation (0.3)\n"
     "Axial (-0.4)\nLoad (1, -2)\n#Fixed value: (0, 0)\nSpring (3, 20)\n#Fixed rotation: (3, 0)\n"
     "#Point moment: (1.5, 2)\n#Point load: (2, -1)\n"},
    {"BarWithSpringsSourcesAndFilms",
     "Equation (Diffusion)\nDomain (0, 2)\nElements (10)\nElement (Lagrange, 2)\nConductivity (1, 3)\n"
     "Convection (0.4)\nReaction (0.2, 0.6)\nSource (3, -1)\nSpring (0.7, 4)\n#Point load: (1.3, -3)\n"
     "Convective (0, 2, 1)\nConvective (2, 5, -1)\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Balanced, ::testing::ValuesIn(kBalanceCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
