// Mesh construction: shares of the segments, grading, breakpoints, lookups, errors.
#include "mesh/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

// Three segments result: [0, 0.25], [0.25, 0.3] and [0.3, 1]. The repeated 0.3 and the breakpoint
// at the end 1.0 add no segment.
TEST(Mesh, SegmentsShareTheElementsInProportionToTheirLengths)
{
    // Segments of 0.25, 0.05 and 0.7 of 10 elements: round(2.5) = 3 (half away from zero), max(1, 0.5 -> 1), 7.
    const Mesh mesh(0.0, 1.0, 10, {0.3, 0.25, 0.3, 1.0});
    // The shares 3 + 1 + 7 give 11 elements, one more than asked for, because the middle segment's
    // half element is raised to one.
    ASSERT_EQ(mesh.elementCount(), 11);
    EXPECT_EQ(mesh.node(3), 0.25);
    EXPECT_EQ(mesh.node(4), 0.3);
    EXPECT_EQ(mesh.end(), 1.0);
    // Elements 0 to 2 fill the first segment, element 3 alone the second, and the remaining seven
    // the third.
    const int expectedData[] = {0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2};
    for (int e = 0; e < 11; ++e)
        EXPECT_EQ(mesh.region(e), expectedData[e]) << e;
    // Element 5 lies in the third segment, whose length 0.7 is split into 7 equal elements of 0.1.
    EXPECT_NEAR(mesh.elementLength(5), 0.1, 1e-15);
}

TEST(Mesh, GradingMakesLastOverFirstTheRatioInEverySegment)
{
    // The breakpoint at 1 splits [-1, 3] into two segments of length 2 with 4 elements each. Each
    // is graded geometrically with step ratio 5^(1/3), so that its last element is 5 times its
    // first.
    const Mesh mesh(-1.0, 3.0, 8, {1.0}, 5.0);
    ASSERT_EQ(mesh.elementCount(), 8);
    for (int segment = 0; segment < 2; ++segment)
    {
        const int first = 4 * segment;
        EXPECT_NEAR(mesh.elementLength(first + 3) / mesh.elementLength(first), 5.0, 1e-13);
        // Geometric: every ratio alike.
        EXPECT_NEAR(mesh.elementLength(first + 2) / mesh.elementLength(first + 1),
                    mesh.elementLength(first + 1) / mesh.elementLength(first), 1e-13);
    }
    EXPECT_EQ(mesh.node(4), 1.0);
    // Both segments repeat the same grading, so the overall extremes keep the ratio 5 as well.
    EXPECT_NEAR(mesh.smallestElement() * 5.0, mesh.largestElement(), 1e-13);
}

TEST(Mesh, FindsElementsAndNodes)
{
    // Nodes given directly make three elements: [0, 0.1], [0.1, 0.5] and [0.5, 2].
    const Mesh mesh(std::vector<double>{0.0, 0.1, 0.5, 2.0});
    EXPECT_EQ(mesh.findElement(0.0), 0);
    EXPECT_EQ(mesh.findElement(0.1), 0); // the left element at a shared node
    EXPECT_EQ(mesh.findElement(0.3), 1);
    EXPECT_EQ(mesh.findElement(2.0), 2);
    // A point beyond the last node gives -1, and so does NaN, since every comparison with it is
    // false.
    EXPECT_EQ(mesh.findElement(2.5), -1);
    EXPECT_EQ(mesh.findElement(std::nan("")), -1);
    // A point within a small tolerance of a node finds that node; a point between nodes gives -1.
    EXPECT_EQ(mesh.findNode(0.5 + 1e-13), 2);
    EXPECT_EQ(mesh.findNode(0.0), 0);
    EXPECT_EQ(mesh.findNode(0.3), -1);
}

// Each case pairs a test label, a construction expected to throw, and text expected in the error.
struct BadMesh
{
    const char* name;
    std::function<void()> build;
    const char* message;
};

// Makes gtest print the case's name instead of the bytes of its function object.
void PrintTo(const BadMesh& c, std::ostream* os) { *os << c.name; }

class MeshErrors : public ::testing::TestWithParam<BadMesh>
{
};

TEST_P(MeshErrors, SayWhatToChange) { ExpectProblemError(GetParam().build, GetParam().message); }

// In GradingBeyondRounding, a grading of 1e300 over 200 elements leaves the first lengths too
// small to change x = 1 in double arithmetic. The mesh therefore reports a non-positive length.
const BadMesh kBadMeshes[] = {
    {"EmptyDomain", [] { Mesh(1.0, 1.0, 3); }, "the domain [1, 1] is empty"},
    {"NoElements", [] { Mesh(0.0, 1.0, 0); }, "at least one element, not 0"},
    {"NegativeGrading", [] { Mesh(0.0, 1.0, 3, {}, -2.0); }, "the grading -2"},
    {"BreakpointOutside", [] { Mesh(0.0, 1.0, 3, {1.5}); }, "x = 1.5 lies outside the domain [0, 1]"},
    {"DescendingNodes",
     [] {
         // The node 0.5 after 1.0 makes the second element, element 1, run backwards.
         Mesh(std::vector<double>{0.0, 1.0, 0.5});
     },
     "element 1 has zero or negative length"},
    {"GradingBeyondRounding", [] { Mesh(1.0, 2.0, 200, {}, 1e300); }, "zero or negative length"},
};

// Names each instantiated test after its case, so a failure reads as Cases/EmptyDomain and the
// like.
INSTANTIATE_TEST_SUITE_P(Cases, MeshErrors, ::testing::ValuesIn(kBadMeshes),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
