// The maximum norm that every refinement's stopping test reads: its largest
// magnitude wherever it lies, whatever the length, and a NaN passed over.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/vectornorms.h"

using namespace fem1d;

TEST(VectorNorms, MaximumMagnitudeFindsTheLargestAnywhere)
{
    for (std::size_t n = 1; n <= 11; ++n)
        for (std::size_t at = 0; at < n; ++at)
        {
            std::vector<double> x(n);
            for (std::size_t i = 0; i < n; ++i)
                x[i] = (i % 2 ? -1.0 : 1.0) * (1.0 + 0.1 * i);
            x[at] = -50.0;
            EXPECT_EQ(MaximumMagnitude(x.data(), n), 50.0) << n << " values, largest at " << at;
        }
    EXPECT_EQ(MaximumMagnitude(nullptr, 0), 0.0);
    const double withNaN[] = {1.0, std::nan(""), -3.0, 2.0, 0.5};
    EXPECT_EQ(MaximumMagnitude(withNaN, 5), 3.0);
}
