// Numbering of the unknowns, Hermite signs, unknowns found by position.
#include "mesh/discretisation.h"

#include <gtest/gtest.h>

#include "support/problemerror.h"

using namespace fem1d;

namespace
{

TEST(Discretisation, LagrangeNumbersNodesInAscendingX)
{
    const Discretisation d(Mesh(0.0, 3.0, 3), Interpolation::Lagrange(3));
    EXPECT_EQ(d.unknownCount(), 10);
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

TEST(Discretisation, LagrangeOrderOutsideOneToThreeIsRefused)
{
    EXPECT_THROW(Interpolation::Lagrange(4), ProblemError);
    EXPECT_THROW(Interpolation::Lagrange(0), ProblemError);
}

} // namespace
