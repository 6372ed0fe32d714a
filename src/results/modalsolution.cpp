#include "results/modalsolution.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fem1d
{

double ModalSolution::omega(int i) const { return std::sqrt(std::max(eigenvalue(i), 0.0)); }

double ModeShapeSign(const Discretisation& discretisation, const LargeVector<double>& unknowns)
{
    std::vector<double> values; // the value unknowns, in ascending x
    for (std::size_t d = 0; d < unknowns.size(); ++d)
        if (discretisation.kind(static_cast<int>(d)) == UnknownKind::Value)
            values.push_back(unknowns[d]);
    double largest = 0.0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    // The first peak of the magnitude that is at least half the largest:
    // a shape's first large lobe, which refinement does not move, and the
    // first of two equal peaks whatever their rounding.
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const double magnitude = std::fabs(values[i]);
        if (magnitude >= 0.5 * largest && (i == 0 || magnitude >= std::fabs(values[i - 1])) &&
            (i + 1 == n || magnitude >= std::fabs(values[i + 1])))
            return values[i] < 0.0 ? -1.0 : 1.0;
    }
    return 1.0;
}

} // namespace fem1d
