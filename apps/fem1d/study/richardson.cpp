#include "study/richardson.h"

#include <cmath>
#include <vector>

namespace fem1d::app
{

int OmegaOrder(const Problem& problem) { return problem.hermite ? 4 : 2 * problem.order; }

double ExtrapolatedOmega(const Results& results, int mode)
{
    const std::vector<LevelSummary>& levels = results.levels;
    if (levels.size() < 2)
        return std::nan("");
    const double fine = levels.back().omegas[mode];
    const double coarse = levels[levels.size() - 2].omegas[mode];
    const double ratio = std::ldexp(1.0, OmegaOrder(*results.problem));
    return fine + (fine - coarse) / (ratio - 1.0);
}

} // namespace fem1d::app
