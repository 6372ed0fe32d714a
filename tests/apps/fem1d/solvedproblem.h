#ifndef FEM1D_TESTS_APPS_FEM1D_SOLVEDPROBLEM_H
#define FEM1D_TESTS_APPS_FEM1D_SOLVEDPROBLEM_H

// A problem file solved as fem1d solves it, and its node table read by
// column and place, for the tests against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "language/problemreader.h"
#include "output/tables.h"
#include "study/convergencestudy.h"

namespace fem1d::app::testing
{

// A problem file solved as fem1d solves it.
struct Solved
{
    Problem problem;
    Results results;
    Table nodes;

    explicit Solved(const std::string& text)
    {
        std::istringstream in(text);
        problem = ReadProblem(in, "test.fem", "test");
        results = SolveProblem(problem);
        nodes = NodeTable(results);
    }
    // The column's value at the node at x, its first row there (the left
    // side's where it has two), or the row of the side given.
    double At(const std::string& column, double x, Side side = Side::Both) const
    {
        const Column* found = nullptr;
        for (const Column& c : nodes.columns)
            if (c.name == column)
                found = &c;
        EXPECT_NE(found, nullptr) << column;
        for (std::size_t i = 0; i < nodes.rows(); ++i)
            if (std::fabs(nodes[0].values[i] - x) < 1e-12 && (side == Side::Both || nodes.side(i) == side))
                return found->values[i];
        ADD_FAILURE() << "no node at x = " << x << " on side " << SideName(side);
        return NAN;
    }
    std::size_t RowsAt(double x) const
    {
        std::size_t rows = 0;
        for (double node : nodes[0].values)
            rows += std::fabs(node - x) < 1e-12 ? 1 : 0;
        return rows;
    }
    double Reaction(std::size_t i) const { return results.staticSolution->reactions().at(i).value; }
};

// Every node of the table: the closed form of the column at x.
template <class Exact> void ExpectColumn(const Solved& s, std::size_t column, Exact exact, double tolerance)
{
    for (std::size_t i = 0; i < s.nodes.rows(); ++i)
    {
        const double x = s.nodes[0].values[i];
        EXPECT_NEAR(s.nodes[column].values[i], exact(x), tolerance) << s.nodes[column].name << " at x = " << x;
    }
}

} // namespace fem1d::app::testing

#endif
