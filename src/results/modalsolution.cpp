#include "results/modalsolution.h"

#include <algorithm>
#include <cmath>

namespace fem1d
{

double ModalSolution::omega(int i) const { return std::sqrt(std::max(eigenvalue(i), 0.0)); }

double ModeShapeSign(const Discretisation& discretisation, const LargeVector<double>& unknowns)
{
    double largest = 0.0;
    for (std::size_t d = 0; d < unknowns.size(); ++d)
        if (discretisation.kind(static_cast<int>(d)) == UnknownKind::Value)
            largest = std::max(largest, std::fabs(unknowns[d]));
    // Peaks equal but for rounding (symmetric shapes) take the first one's sign.
    for (std::size_t d = 0; d < unknowns.size(); ++d)
        if (discretisation.kind(static_cast<int>(d)) == UnknownKind::Value &&
            std::fabs(unknowns[d]) >= largest * (1.0 - 1e-9))
            return unknowns[d] < 0.0 ? -1.0 : 1.0;
    return 1.0;
}

} // namespace fem1d
