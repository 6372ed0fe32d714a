// Numbering of the unknowns, Hermite signs, unknowns found by position, and
// the fields of a discretisation of several.
#include "mesh/discretisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/problemerror.h"

using namespace fem1d;

namespace
{

// Three cubic elements on [0, 3] share their end nodes, so there are 3 × 3 + 1 = 10 unknowns,
// numbered left to right. Element 1 starts at unknown 3, and unknown 4 sits at 1 + 1/3. The point
// 0.5 falls between the nodes 1/3 and 2/3, so it is refused.
TEST(Discretisation, LagrangeNumbersNodesInAscendingX)
{
    const Discretisation d(Mesh(0.0, 3.0, 3), Interpolation::Lagrange(3));
    EXPECT_EQ(d.unknownCount(), 10);
    // An element's 4 unknowns reach 3 places on either side of the diagonal.
    EXPECT_EQ(d.halfBandwidth(), 3);
    EXPECT_EQ(d.unknown(1, 0), 3);
    EXPECT_EQ(d.unknown(1, 3), 6);
    EXPECT_EQ(d.sign(1), 1.0);
    EXPECT_DOUBLE_EQ(d.position(4), 4.0 / 3.0);
    EXPECT_EQ(d.valueUnknownAt(1.0), 3);
    EXPECT_EQ(d.valueUnknownAt(2.0 / 3.0), 2); // an interior node
    EXPECT_EQ(d.pointCount(), 10);
    EXPECT_THROW(d.valueUnknownAt(0.5), ProblemError);
}

// Two elements give three nodes, each holding a value and a slope: 6 unknowns. Node k holds
// unknowns 2k and 2k + 1, so element 1's function 1, the slope at x = 0.5, is unknown 3. The slope
// at x = 1 is unknown 5.
TEST(Discretisation, HermitePutsValueAndSlopeAtEachNode)
{
    const Discretisation d(Mesh(0.0, 1.0, 2), Interpolation::Hermite());
    EXPECT_EQ(d.unknownCount(), 6);
    EXPECT_EQ(d.unknown(1, 1), 3);
    EXPECT_EQ(d.sign(1), -1.0); // element functions 1 and 3 carry minus the slope
    EXPECT_EQ(d.sign(2), 1.0);
    EXPECT_EQ(d.kind(3), UnknownKind::Slope);
    EXPECT_EQ(d.slopeUnknownAt(1.0), 5);
    EXPECT_EQ(d.describe(3), "the slope at x = 0.5");
    EXPECT_EQ(d.pointCount(), 3);
}

TEST(Discretisation, TimoshenkoPutsDeflectionAndRotationAtEachNode)
{
    // Deflection and rotation pair at each node as value and slope do, so node 2 at x = 1 holds
    // unknowns 4 and 5. Asking for a slope is still refused, since these unknowns are rotations.
    const Discretisation d(Mesh(0.0, 1.0, 2), Interpolation::Timoshenko());
    EXPECT_EQ(d.fieldCount(), 2);
    EXPECT_EQ(d.field("theta"), 1);
    EXPECT_EQ(d.unknownCount(), 6);
    EXPECT_EQ(d.halfBandwidth(), 3);
    EXPECT_EQ(d.unknown(1, 1), 3);
    EXPECT_EQ(d.sign(1), 1.0); // the element's functions are combined in global signs
    EXPECT_EQ(d.kind(3), UnknownKind::Rotation);
    EXPECT_EQ(d.fieldOf(3), 1);
    EXPECT_EQ(d.valueUnknownAt(1.0, 0), 4);
    EXPECT_EQ(d.valueUnknownAt(1.0, 1), 5);
    EXPECT_EQ(d.rotationUnknownAt(1.0), 5);
    EXPECT_EQ(d.describe(3), "the rotation at x = 0.5");
    EXPECT_THROW(d.slopeUnknownAt(1.0), ProblemError);
}

// Fields of their own names interleave at each node: the band stays an element's unknowns wide.
TEST(Discretisation, NamedFieldsInterleaveAtEachNode)
{
    // Four nodes times two fields give 8 unknowns, interleaved u, v at each node. The point x = 2
    // is node 2, so u there is unknown 2 × 2 = 4 and v is unknown 5.
    const Discretisation d(Mesh(0.0, 3.0, 3), Interpolation::Lagrange(1), {"u", "v"});
    EXPECT_EQ(d.unknownCount(), 8);
    EXPECT_EQ(d.halfBandwidth(), 3);
    EXPECT_EQ(d.elementUnknownCount(), 4);
    EXPECT_EQ(d.unknown(2, 0), 4);
    EXPECT_EQ(d.valueUnknownAt(2.0, 1), 5);
    EXPECT_EQ(d.fieldOf(5), 1);
    EXPECT_EQ(d.kind(5), UnknownKind::Value);
    EXPECT_DOUBLE_EQ(d.position(5), 2.0);
    EXPECT_EQ(d.describe(5), "the value of v at x = 2");
    EXPECT_EQ(d.describe(4), "the value of u at x = 2");
}

TEST(Discretisation, FieldsThatDoNotFitAnElementAreRefused)
{
    const Mesh mesh(0.0, 1.0, 2);
    auto message = [&](Interpolation interpolation, std::vector<std::string> fields)
    {
        try
        {
            Discretisation(mesh, interpolation, std::move(fields));
        }
        catch (const ProblemError& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // With order 2, two fields give 3 nodes × 2 = 6 unknowns per element. With Hermite, two fields
    // give 2 nodes × 2 × 2 = 8.
    EXPECT_EQ(message(Interpolation::Lagrange(2), {"u", "v"}),
              "fields u, v on Lagrange order 2 elements would give an element 6 unknowns: an element holds at most 4 "
              "(two fields of Lagrange order 1, or Interpolation::Timoshenko())");
    EXPECT_NE(message(Interpolation::Hermite(), {"w", "u"}).find("Hermite elements would give an element 8"),
              std::string::npos);
    EXPECT_EQ(message(Interpolation::Lagrange(1), {"u", "u"}), "the field 'u' is named twice");
    EXPECT_EQ(message(Interpolation::Lagrange(1), {}), "a discretisation needs at least one field");
    EXPECT_NE(message(Interpolation::Timoshenko(), {"w"}).find("two fields, w and theta, not 1"), std::string::npos);
    EXPECT_THROW(Discretisation(mesh, Interpolation::Timoshenko()).field("u"), ProblemError);
    // The point 0.5 is a node of this mesh, so the refusal comes from field index 2, past the two
    // fields named.
    EXPECT_THROW(Discretisation(mesh, Interpolation::Lagrange(1), {"u", "v"}).valueUnknownAt(0.5, 2), ProblemError);
}

TEST(Discretisation, LagrangeOrderOutsideOneToThreeIsRefused)
{
    // Orders 0 and 4 are each refused when the interpolation is built, before any mesh takes part.
    EXPECT_THROW(Interpolation::Lagrange(4), ProblemError);
    EXPECT_THROW(Interpolation::Lagrange(0), ProblemError);
}

} // namespace
