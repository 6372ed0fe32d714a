// fem1d's time-dependent analyses through problem files: the heated slab's
// series in the history, the columns of each analysis, the snapshots, the
// energy account, the reactions and balance at t_end with the capacity
// terms, time functions by region, a static start, and the convergence
// study that halves h and dt together.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "language/problemreader.h"
#include "output/balance.h"
#include "output/tables.h"
#include "study/convergencestudy.h"
#include "solvedproblem.h"

using namespace fem1d;
using namespace fem1d::app;

namespace
{

using fem1d::app::testing::Solved;

std::string Names(const Table& t)
{
    std::string names;
    for (const Column& c : t.columns)
        names += (names.empty() ? "" : ",") + c.name;
    return names;
}

const std::string kSlab = "Equation (Diffusion)\nDomain (0, 1)\nElements (50)\nElement (Lagrange, 3)\nInitial (1)\n"
                          "#Fixed value: (0, 0)\n#Fixed value: (1, 0)\n";

// u(1/2, t) of the heated slab against its series, within the
// discretisation error of 50 cubic elements.
TEST(Transient, HeatedSlabHistoryMeetsTheSeries)
{
    const Solved s(kSlab + "Solve (Transient, 0.1, 1e-4)\nHistory (0.5, 0.25)\n");
    const Table history = HistoryTable(s.results);
    ASSERT_EQ(Names(history), "t,x=0.5,x=0.25");
    ASSERT_EQ(history.rows(), 1001u);
    EXPECT_EQ(history[0].values[0], 0.0);
    EXPECT_EQ(history[0].values[1000], 0.1);
    EXPECT_EQ(history[1].values[0], 1.0); // the initial field as given
    EXPECT_NEAR(history[1].values[500], 0.7723116069, 6e-5);
    EXPECT_NEAR(history[1].values[1000], 0.4744874604, 6e-5);
}

// The columns of PREFIX.csv: the static ones, then the rates.
TEST(Columns, EachAnalysisHasItsRates)
{
    struct Case
    {
        std::string text, names;
    };
    const std::string beam =
        "Equation (Beam)\nDomain (0, 1)\nElements (4)\n#Fixed value: (0, 0)\n#Fixed slope: (0, 0)\n";
    for (const Case& c : {Case{kSlab + "Solve (Transient, 0.1, 0.01)\n", "x,u,dudx,flux,dudt"},
                          Case{kSlab + "Solve (Dynamic, 0.1, 0.01)\n", "x,u,dudx,flux,velocity,acceleration"},
                          Case{beam + "Solve (Dynamic, 0.1, 0.01)\n", "x,w,slope,moment,shear,velocity,acceleration"}})
        EXPECT_EQ(Names(Solved(c.text).nodes), c.names);
}

// Ten snapshots where ten divide the steps, else one; k where given. The
// times are (j t_end) / k in double, each the shortest text that reads
// back to it (7 x 0.3 / 10 is 0.21000000000000002, 9 x 0.3 / 10 0.26999999999999996).
TEST(Snapshots, TenWhereTheyDivideTheStepsElseOne)
{
    EXPECT_EQ(
        Names(SnapshotTable(Solved(kSlab + "Solve (Transient, 0.3, 0.01)\n").results)),
        "x,t=0,t=0.03,t=0.06,t=0.09,t=0.12,t=0.15,t=0.18,t=0.21000000000000002,t=0.24,t=0.26999999999999996,t=0.3");
    EXPECT_EQ(Names(SnapshotTable(Solved(kSlab + "Solve (Transient, 0.07, 0.01)\n").results)), "x,t=0,t=0.07");
    const Table two = SnapshotTable(Solved(kSlab + "Solve (Transient, 0.4, 0.1)\nSnapshots (2)\n").results);
    EXPECT_EQ(Names(two), "x,t=0,t=0.2,t=0.4");
    EXPECT_EQ(two.rows(), 151u); // every node of the cubic elements, once
}

// A bar struck at its end: average acceleration balances its energy
// account, the work of the blow going into kinetic and strain energy.
TEST(Dynamic, StruckBarBalancesItsEnergy)
{
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (50)\nConductivity (4)\nCapacity (1)\n"
                   "#Fixed value: (0, 0)\n#Point load: (1, -1, Pulse, 0, 0.1)\nSolve (Dynamic, 1, 0.005)\n");
    const Table energy = EnergyTable(s.results);
    ASSERT_EQ(Names(energy), "t,kinetic,strain,work,dissipated,balance");
    double largest = 0.0, balance = 0.0;
    for (std::size_t n = 0; n < energy.rows(); ++n)
    {
        largest = std::max(largest, energy[1].values[n] + energy[2].values[n]);
        balance = std::max(balance, std::fabs(energy[5].values[n]));
        EXPECT_EQ(energy[4].values[n], 0.0); // no damping
    }
    EXPECT_GT(largest, 0.0);
    EXPECT_LT(balance, 1e-12 * largest);
    EXPECT_NEAR(energy[3].values.back(), largest, 1e-12 * largest); // the blow's work, all of it kept
}

// A source that ramps up and a fixed value that follows a sine: at t_end
// the reactions balance the source, the capacity terms and the convective
// end, its ambient value at t_end.
TEST(Reactions, BalanceAtTheEndWithTheCapacityAndTheAmbientThen)
{
    const Solved s("Equation (Diffusion)\nDomain (0, 2)\nElements (20)\nElement (Lagrange, 2)\nCapacity (3)\n"
                   "Source (4, Ramp, 0.2)\n#Fixed value: (0, 1, Sine, 2)\nConvective (2, 5, 10, Cosine, 3)\n"
                   "Solve (Transient, 0.5, 0.01)\n");
    const Balance b = BalanceOf(s.results);
    EXPECT_NEAR(b.forces.distributedLoad, 8.0, 1e-12);
    EXPECT_GT(std::fabs(b.forces.inertia), 0.1);
    const double u = s.results.staticSolution->value(2.0);
    EXPECT_NEAR(b.forces.convective, -5.0 * (u - 10.0 * std::cos(1.5)), 1e-12);
    EXPECT_NEAR(b.forces.sum(), 0.0, 1e-11);
    EXPECT_NEAR(s.results.staticSolution->value(0.0), std::sin(1.0), 1e-15);
}

// Two regions, each with a source of its own time function: at t_end the
// distributed load is each one's f times its length times its function.
TEST(TimeFunctions, EachRegionScalesItsOwnSource)
{
    const Solved s("Equation (Diffusion)\nDomain (0, 2)\nElements (8)\n#Fixed value: (0, 0)\n"
                   "Source (2, Sine, 1.5)\nRegion (1, 2)\nSource (3, Pulse, 0, 0.2)\nSolve (Transient, 0.6, 0.1)\n");
    EXPECT_NEAR(BalanceOf(s.results).forces.distributedLoad, 2.0 * 1.0 * std::sin(0.9) + 0.0, 1e-13);
    const Solved early("Equation (Diffusion)\nDomain (0, 2)\nElements (8)\n#Fixed value: (0, 0)\n"
                       "Source (2, Sine, 1.5)\nRegion (1, 2)\nSource (3, Pulse, 0, 0.2)\nSolve (Transient, 0.1, "
                       "0.1)\n");
    EXPECT_NEAR(BalanceOf(early.results).forces.distributedLoad, 2.0 * std::sin(0.15) + 3.0, 1e-13);
}

// Initial (Static): a cantilever starts from the static deflection of the
// loads at t = 0, P L^3 / (3 EI) at its tip.
TEST(Initial, StaticStartIsTheDeflectionOfTheLoadsAtTheStart)
{
    const Solved s("Equation (Beam)\nDomain (0, 2)\nElements (8)\nRigidity (3)\nMass (1)\n#Fixed value: (0, 0)\n"
                   "#Fixed slope: (0, 0)\n#Point load: (2, -5, Pulse, 0, 0.01)\nInitial (Static)\n"
                   "Solve (Dynamic, 0.02, 0.01)\nHistory (2)\n");
    EXPECT_NEAR(HistoryTable(s.results)[1].values[0], -5.0 * 8.0 / 9.0, 1e-13);
}

// Initial by the region rules: linear over its region, the slope of Hermite
// unknowns from it.
TEST(Initial, ByRegionsWithItsSlopes)
{
    const Solved s("Equation (Beam)\nDomain (0, 2)\nElements (4)\nMass (1)\n#Fixed value: (0, 0)\n"
                   "Initial (0, 2)\nRegion (1, 2)\nInitial (5)\nSolve (Dynamic, 0.01, 0.01)\nSnapshots (1)\n");
    const Table snapshots = SnapshotTable(s.results);
    ASSERT_EQ(snapshots.rows(), 5u);
    EXPECT_EQ(snapshots[1].values[1], 0.5); // x = 0.5: 2 x / 2
    EXPECT_EQ(snapshots[1].values[4], 5.0); // x = 2, in the region
    const LargeVector<double>& start = s.results.transient->snapshots.front();
    EXPECT_EQ(start[2 * 1 + 1], 1.0); // the slope at x = 0.5
    EXPECT_EQ(start[2 * 3 + 1], 0.0); // at x = 1.5, in the region
}

// Refine halves h and dt: L2 changes of the field at t_end, falling at
// second order for linear elements and Crank-Nicolson.
TEST(Refine, HalvesTheElementsAndTheStepTogether)
{
    const Solved s("Equation (Diffusion)\nDomain (0, 1)\nElements (8)\nSource (1)\n#Fixed value: (0, 0)\n"
                   "#Fixed value: (1, 0)\nSolve (Transient, 0.2, 0.02)\nRefine (4)\n");
    const Table convergence = ConvergenceTable(s.results);
    ASSERT_EQ(Names(convergence), "level,elements,unknowns,steps,change,order");
    ASSERT_EQ(convergence.rows(), 5u);
    EXPECT_EQ(convergence[3].text[0], "10");
    EXPECT_EQ(convergence[3].text[4], "160");
    EXPECT_EQ(convergence[1].text[4], "128");
    EXPECT_NEAR(convergence[5].values[4], 2.0, 0.1);
}

} // namespace
