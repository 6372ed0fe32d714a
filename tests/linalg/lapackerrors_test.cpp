// LAPACK's refusal of an argument is recorded and becomes an exception; the
// library's own handler would print a line and end this process with status
// 0, so that this test would pass by never failing.
#include "linalg/lapackerrors.h"

#include <gtest/gtest.h>

#include <vector>

#include "linalg/lapack.h"
#include "support/problemerror.h"

using namespace fem1d;

TEST(LapackErrors, ARefusedArgumentIsAnException)
{
    const int n = -1, kd = 1, leading = 3;
    std::vector<double> band(3, 1.0);
    int info = 0;
    ClearLapackArgumentError();
    dpbtrf_("U", &n, &kd, band.data(), &leading, &info, 1);
    EXPECT_EQ(info, -2); // n, the second argument
    try
    {
        CheckLapackArguments("the test's factorisation");
        ADD_FAILURE() << "no exception";
    }
    catch (const ProblemError& e)
    {
        EXPECT_STREQ(e.what(), "the test's factorisation failed: the linear-algebra library refused an argument "
                               "(DPBTRF, argument 2); this is a fault of the toolkit, not of the problem: please "
                               "report it with the problem");
    }
    EXPECT_NO_THROW(CheckLapackArguments("a later step")) << "the record is cleared once reported";
}
