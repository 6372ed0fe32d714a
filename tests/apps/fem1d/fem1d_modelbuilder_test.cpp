// fem1d's model builder: each element's region, the last region given
// holding where several overlap, at any number of regions.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

#include "physics/modelbuilder.h"

using namespace fem1d;
using namespace fem1d::app;

namespace
{

// The first region spans [start, end], so index 0 is what an element falls back to where no later
// region holds it, which is why LastRegionHolding starts from 0.
Problem Domain(double start, double end, int elements)
{
    Problem problem;
    problem.start = start;
    problem.end = end;
    problem.elements = elements;
    problem.regions.push_back({start, end, 0, Coefficients()});
    return problem;
}

void AddRegion(Problem& problem, double start, double end)
{
    // The region's index in the vector is what mesh->region is compared against; the third field,
    // size() + 1 here, is never checked by these tests.
    problem.regions.push_back({start, end, static_cast<int>(problem.regions.size()) + 1, Coefficients()});
}

// The rule as the README states it, region by region for each element.
int LastRegionHolding(const Problem& problem, double x)
{
    int found = 0;
    // Index 0 is skipped and each later region holding x overwrites found, so the highest index
    // wins, with both ends counting as inside. Example: regions [0, 0.6] and [0.4, 1] at x = 0.5
    // give 2.
    for (std::size_t r = 1; r < problem.regions.size(); ++r)
        if (x >= problem.regions[r].start && x <= problem.regions[r].end)
            found = static_cast<int>(r);
    return found;
}

void ExpectTheRule(const Problem& problem)
{
    const std::shared_ptr<const Mesh> mesh = BuildMesh(problem);
    for (int e = 0; e < mesh->elementCount(); ++e)
    {
        // Only the element's middle is tested, so a region ending on a node never decides which
        // side owns that node: on 20 elements of [0, 1] the touching end 0.5 is a node, and the
        // middles 0.475 and 0.525 fall plainly in regions 1 and 2.
        const double middle = mesh->node(e) + 0.5 * mesh->elementLength(e);
        ASSERT_EQ(mesh->region(e), LastRegionHolding(problem, middle)) << "element " << e << " at " << middle;
    }
}

TEST(Regions, NestedOverlappingAndTouchingTheLastHolds)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> regions;
    };
    const Case cases[] = {
        {"none", {}},
        {"nested, inner last", {{0, 1}, {0.25, 0.5}}},
        {"nested, outer last", {{0.25, 0.5}, {0, 1}}},
        {"overlapping", {{0, 0.6}, {0.4, 1}}},
        {"overlapping, later starts first", {{0.4, 1}, {0, 0.6}}},
        {"touching", {{0, 0.5}, {0.5, 1}}},
        {"an earlier region outlasting a later one", {{0, 0.9}, {0.1, 0.2}, {0.3, 0.4}}},
        {"same interval twice", {{0.2, 0.7}, {0.2, 0.7}}},
        {"gaps left to the domain", {{0.1, 0.2}, {0.7, 0.8}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Problem problem = Domain(0, 1, 20);
        for (const auto& [a, b] : c.regions)
            AddRegion(problem, a, b);
        ExpectTheRule(problem);
    }
}

TEST(Regions, RandomOverlapsOnAGradedMeshFollowTheRule)
{
    // A fixed seed repeats the same 20 problems on every run, with ends drawn over the whole
    // domain [-1, 3] and a graded mesh that puts element middles at uneven places.
    std::mt19937 random(14);
    std::uniform_real_distribution<double> position(-1.0, 3.0);
    for (int trial = 0; trial < 20; ++trial)
    {
        Problem problem = Domain(-1, 3, 50);
        problem.grading = 4;
        for (int r = 0; r < 40; ++r)
        {
            double a = position(random), b = position(random);
            if (a > b)
                std::swap(a, b);
            // Two equal draws would make a region of no length; such a pair is skipped.
            if (a < b)
                AddRegion(problem, a, b);
        }
        ExpectTheRule(problem);
    }
}

TEST(Regions, AHundredThousandRegionsInAFewSeconds)
{
    // Unit regions [i, i + 1], then one over [50000, 50010] given last: element
    // e, on [e, e + 1], lies in region e + 1 but for the ten the last one takes.
    constexpr int kRegions = 100000;
    Problem problem = Domain(0, kRegions, kRegions);
    for (int i = 0; i < kRegions; ++i)
        AddRegion(problem, i, i + 1);
    AddRegion(problem, 50000, 50010);
    // Only BuildMesh is timed; adding the 100001 regions happens before the clock starts.
    const auto start = std::chrono::steady_clock::now();
    const std::shared_ptr<const Mesh> mesh = BuildMesh(problem);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(mesh->elementCount(), kRegions);
    // Example: element 50004 on [50004, 50005] is held by unit region 50005 and by the last
    // region, index 100001, which wins.
    for (int e = 0; e < kRegions; ++e)
        ASSERT_EQ(mesh->region(e), e >= 50000 && e < 50010 ? kRegions + 1 : e + 1) << "element " << e;
    // Region by region for each element this took minutes.
    EXPECT_LT(seconds, 10.0);
}

} // namespace
