// Conditions and results refuse indices that do not exist rather than read
// or write past their arrays.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

// Linear Lagrange elements on [0, 1] give elements + 1 unknowns, numbered 0 to elements.
Model Bar(int elements)
{
    return Model(Discretisation(Mesh(0.0, 1.0, elements), Interpolation::Lagrange(1)),
                 WeakForm{terms::Diffusion(1.0), terms::Source(1.0), terms::Mass(1.0)});
}

TEST(Conditions, UnknownsOutsideTheModelAreErrors)
{
    Model model = Bar(10); // 11 unknowns
    Conditions& conditions = model.conditions();
    // Both indices above the last unknown and negative indices are refused.
    ExpectProblemError([&] { conditions.prescribe(1000, 0.0); }, "unknown 1000, which does not exist");
    ExpectProblemError([&] { conditions.addLoad(-1, 1.0); }, "unknown -1, which does not exist");
    ExpectProblemError([&] { conditions.addSpring(11, 1.0); }, "the unknowns are numbered 0 to 10");
    ExpectProblemError([&] { conditions.addRobin(11, 1.0, 0.0); }, "unknown 11");
    // None of the refused calls left an entry behind in any list.
    EXPECT_TRUE(conditions.prescribed().empty() && conditions.loads().empty() && conditions.springs().empty());
}

TEST(Conditions, ManyFixedValuesAreFound)
{
    // Each prescribed unknown is found among 10^5 others without a search.
    Model model = Bar(100000);
    // Prescribes the even unknowns from 0 to 100000, which are 50001 of them.
    for (int d = 0; d <= 100000; d += 2)
        model.conditions().prescribe(d, 0.0);
    EXPECT_TRUE(model.conditions().isPrescribed(100000));
    EXPECT_FALSE(model.conditions().isPrescribed(99999));
    // A second prescription of the same unknown is an error even with a different value; it does
    // not overwrite the first.
    ExpectProblemError([&] { model.conditions().prescribe(4, 1.0); }, "unknown 4 is prescribed twice");
}

TEST(Results, AnotherModelsSolutionIsRefused)
{
    // The two models have 5 and 9 unknowns, so a solution of one cannot match the other.
    Model small = Bar(4), large = Bar(8);
    small.fixValue(0.0, 0.0);
    large.fixValue(0.0, 0.0);
    const StaticSolution s = SolveLinearStatic(small);
    ExpectProblemError([&] { EnergyNorm(large, s); }, "it is not a solution of this model");
    // Only 2 modes are asked for, so mode 5 does not exist. The refusal is a standard
    // std::out_of_range, not a problem error.
    EXPECT_THROW(SolveModes(large, 2).shape(5), std::out_of_range);
}

} // namespace
