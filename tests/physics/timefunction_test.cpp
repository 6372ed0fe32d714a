// The shapes of the time functions, their derivatives and breakpoints
// against their definitions, and the values they refuse.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

// A time function under test, its value and slope written out as closed forms, and the times where
// its slope jumps.
struct ShapeCase
{
    const char* name;
    TimeFunction function;
    std::function<double(double)> value, slope; // the definition, and its derivative where smooth
    std::vector<double> breakpoints;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The default-constructed function equals Step, a constant 1. Ramp rises linearly to 1 at t = 2.
// Pulse is 1 on [0.5, 1.5). Table interpolates linearly between its points and holds the end
// values outside them.
const ShapeCase kShapes[] = {
    {"Step", TimeFunction::Step(), [](double) { return 1.0; }, [](double) { return 0.0; }, {}},
    {"Default", TimeFunction(), [](double) { return 1.0; }, [](double) { return 0.0; }, {}},
    {"Ramp",
     TimeFunction::Ramp(2.0),
     [](double t) { return t < 2.0 ? t / 2.0 : 1.0; },
     [](double t) { return t < 2.0 ? 0.5 : 0.0; },
     {2.0}},
    {"Sine",
     TimeFunction::Sine(3.0, 0.25),
     [](double t) { return std::sin(3.0 * t + 0.25); },
     [](double t) { return 3.0 * std::cos(3.0 * t + 0.25); },
     {}},
    {"Cosine",
     TimeFunction::Cosine(7.27e-5),
     [](double t) { return std::cos(7.27e-5 * t); },
     [](double t) { return -7.27e-5 * std::sin(7.27e-5 * t); },
     {}},
    {"Pulse",
     TimeFunction::Pulse(0.5, 1.5),
     [](double t) { return t >= 0.5 && t < 1.5 ? 1.0 : 0.0; },
     [](double) { return 0.0; },
     {0.5, 1.5}},
    {"Table",
     TimeFunction::Table({{1.0, 2.0}, {2.0, -2.0}, {4.0, 0.0}}),
     [](double t) {
         // For example, at t = 3 the third piece gives -2 + 1 = -1, halfway between -2 at t = 2
         // and 0 at t = 4.
         return t < 1.0 ? 2.0 : t < 2.0 ? 2.0 - 4.0 * (t - 1.0) : t < 4.0 ? -2.0 + (t - 2.0) : 0.0;
     },
     [](double t) {
         // The slopes are (-2 - 2) / (2 - 1) = -4 on the second piece and (0 + 2) / (4 - 2) = 1 on
         // the third.
         return t < 1.0 ? 0.0 : t < 2.0 ? -4.0 : t < 4.0 ? 1.0 : 0.0;
     },
     {1.0, 2.0, 4.0}},
    {"Callable",
     TimeFunction([](double t) { return std::exp(-t); }),
     [](double t) { return std::exp(-t); },
     [](double t) { return -std::exp(-t); },
     {}},
};

class Shape : public ::testing::TestWithParam<ShapeCase>
{
};

// Before, at and after every breakpoint, and between them: jumps are taken
// from the right (a pulse is on at its start, off at its end).
TEST_P(Shape, ValueAndSlopeFollowTheDefinition)
{
    const ShapeCase& c = GetParam();
    for (double t : {-1.0, 0.0, 0.3, 0.5, 0.999, 1.0, 1.2, 1.5, 1.9999, 2.0, 2.5, 3.7, 4.0, 9.0})
    {
        // The tolerance is relative to the value, and absolute 1e-15 when the value is below 1 in
        // size.
        EXPECT_NEAR(c.function(t), c.value(t), 1e-15 * std::max(1.0, std::fabs(c.value(t)))) << "t = " << t;
        bool atBreakpoint = false;
        for (double b : c.breakpoints)
            atBreakpoint = atBreakpoint || std::fabs(t - b) < 1e-3;
        if (!atBreakpoint)
        { // a central difference of the user's function straddles no kink
            // A tolerance of 1e-9 leaves room for the numerical difference used for the Callable
            // case.
            EXPECT_NEAR(c.function.derivative(t), c.slope(t), 1e-9) << "t = " << t;
        }
    }
    // The breakpoints must match exactly, in the same order; for shapes without a kink the list is
    // empty.
    EXPECT_EQ(c.function.breakpoints(), c.breakpoints);
}

INSTANTIATE_TEST_SUITE_P(Functions, Shape, ::testing::ValuesIn(kShapes),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(TimeFunction, SecondDerivativeOfTheSineIsMinusOmegaSquaredTimesIt)
{
    const TimeFunction f = TimeFunction::Sine(5.0, 0.1);
    for (double t : {0.0, 0.2, 1.3})
        EXPECT_NEAR(f.derivative(t, 2), -25.0 * std::sin(5.0 * t + 0.1), 1e-13);
    const TimeFunction user([](double t) { return t * t * t; });
    // The second derivative of t^3 is 6t, which is 12 at t = 2. The loose 1e-5 allows for a
    // numerical estimate of a user's function.
    EXPECT_NEAR(user.derivative(2.0, 2), 12.0, 1e-5);
}

TEST(TimeFunction, RefusesShapesThatAreNotFunctionsOfTime)
{
    ExpectProblemError([] { TimeFunction::Ramp(0.0); }, "a ramp's time t1 must be positive, not 0");
    ExpectProblemError([] { TimeFunction::Pulse(2.0, 1.0); }, "a pulse must start before it ends");
    ExpectProblemError([] { TimeFunction::Table({{0.0, 1.0}}); }, "a table needs at least two points");
    // Two points at the same time are refused, as a table's times must strictly ascend.
    ExpectProblemError([] { TimeFunction::Table({{0.0, 1.0}, {0.0, 2.0}}); }, "times must ascend strictly");
    ExpectProblemError([] { TimeFunction::Sine(std::nan("")); }, "angular frequency is nan");
    // An empty std::function cannot be a time function and is refused on construction.
    ExpectProblemError([] { TimeFunction(std::function<double(double)>()); }, "not an empty one");
}

} // namespace
