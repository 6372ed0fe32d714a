/*
 * Extrapolates a mode value by Richardson's method from the last two levels of a convergence
 * study. It uses the element's expected order where there is one, else the order the last level
 * observed.
 */
#include "study/richardson.h"

#include <cmath>
#include <vector>

namespace fem1d::app
{

int ExpectedModeOrder(const Problem& problem)
{
    if (problem.physics == Physics::Timoshenko)
        return 0;
    return problem.hermite ? 4 : 2 * problem.order;
}

Extrapolation ExtrapolatedMode(const Results& results, int mode)
{
    const Extrapolation none{std::nan(""), std::nan("")};
    const std::vector<LevelSummary>& levels = results.levels;
    if (levels.size() < 2)
        return none;
    double order = ExpectedModeOrder(*results.problem);
    if (order == 0.0)
    {
        order = levels.back().modeOrders[mode];
        // Written as a negated test so that a NaN order is rejected too.
        if (!(order >= kLowestObservedOrder && order <= kHighestObservedOrder))
            return none;
    }
    const double fine = levels.back().modeValues[mode];
    const double coarse = levels[levels.size() - 2].modeValues[mode];
    // For example, order 2, coarse 10.4 and fine 10.1 give 10.1 - 0.3 / 3 = 10.0.
    return {fine + (fine - coarse) / (std::exp2(order) - 1.0), order};
}

} // namespace fem1d::app
