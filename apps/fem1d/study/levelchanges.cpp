/*
 * Builds the rows of a convergence study. SummariseLevel starts a level's row with its mesh sizes
 * and a NaN change and order. CompareStatic or CompareModes then fills the change and order from
 * the rows of the levels before. An order reads the previous row's change, so levels must be
 * compared in turn.
 */
#include "study/levelchanges.h"

#include <cmath>
#include <limits>

namespace fem1d::app
{

namespace
{

const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

LevelSummary SummariseLevel(const Model& model)
{
    const Mesh& mesh = model.discretisation().mesh();
    LevelSummary summary;
    summary.elements = mesh.elementCount();
    summary.unknowns = model.discretisation().unknownCount();
    summary.largestElement = mesh.largestElement();
    summary.change = kNaN;
    summary.order = kNaN;
    return summary;
}

double ObservedOrder(double previousChange, double change)
{
    // For example, changes 0.04 then 0.01 give log2(4) = 2. A zero change gives infinity and a
    // negative ratio gives NaN; both are returned as NaN.
    const double order = std::log2(previousChange / change);
    return std::isfinite(order) ? order : kNaN;
}

void CompareStatic(LevelSummary& level, const StaticSolution& solution, const StaticSolution* previous,
                   const std::vector<LevelSummary>& before)
{
    if (before.empty())
        return;
    level.change = L2Difference(solution, *previous);
    if (before.size() > 1)
        level.order = ObservedOrder(before.back().change, level.change);
}

void CompareModes(LevelSummary& level, const std::vector<double>& values, const std::vector<LevelSummary>& before)
{
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        level.modeValues.push_back(values[i]);
        const double change = !before.empty() ? std::fabs(values[i] - before.back().modeValues[i]) : kNaN;
        level.modeChanges.push_back(change);
        level.modeOrders.push_back(before.size() > 1 ? ObservedOrder(before.back().modeChanges[i], change) : kNaN);
    }
}

} // namespace fem1d::app
