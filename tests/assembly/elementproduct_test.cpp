// The element product y += K x in quad-double, written with split products
// and sums of errors, against the plain quad-double arithmetic it replaces,
// on a fine beam's element: entries of 1e18 whose sum against x cancels to
// some 1e-2, with tails down to 1e-64 of them.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembler.h"

using namespace fem1d;

namespace
{

TEST(ElementProduct, QuadDoubleMeetsThePlainArithmeticWhereTermsCancel)
{
    const double h = 1e-6; // EI / h^3 of a Hermite element a millionth long
    const double k[4][4] = {{12, 6, -12, 6}, {6, 4, -6, 2}, {-12, -6, 12, -6}, {6, 2, -6, 4}};
    QuadExtended K[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // Tails that every part of the split must carry.
            const QuadExtended third(1.0 / 3.0 + i - j);
            K[i][j] = QuadExtended(k[i][j]) / (h * h * h) * (1.0 + third * 1e-17);
        }
    // A smooth w and slope (in units of h): the rows cancel to their last digits.
    const double x[4] = {0.1, 0.2 * h, 0.1 + 0.2 * h, 0.2 * h};
    QuadExtended fast[4], plain[4];
    for (int i = 0; i < 4; ++i)
        fast[i] = plain[i] = QuadExtended(0.25) / 3.0 * (i + 1); // a running sum to add to
    AddProductTo(K, x, 4, fast);
    AddProductTo<QuadExtended, QuadExtended>(K, x, 4, plain);
    for (int i = 0; i < 4; ++i)
    {
        double size = std::fabs(to_double(plain[i]));
        for (int j = 0; j < 4; ++j)
            size += std::fabs(to_double(K[i][j]) * x[j]);
        EXPECT_LT(std::fabs(to_double(fast[i] - plain[i])), 1e-46 * size) << "row " << i;
        // The cancellation is real: a double-double sum would not do.
        EXPECT_LT(std::fabs(to_double(plain[i])), 1e-15 * size) << "row " << i;
    }
}

} // namespace
