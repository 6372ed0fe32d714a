#ifndef FEM1D_VECTORNORMS_H
#define FEM1D_VECTORNORMS_H

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace fem1d
{

// max |x_i|, the norm in which the solvers measure solutions and corrections
// (a NaN is passed over: CheckFinite reports it). Four running maxima, so
// that each element waits on the one four before it, not on the last.
inline double MaximumMagnitude(const double* x, std::size_t n)
{
    double m[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k)
            m[k] = std::max(m[k], std::fabs(x[i + k]));
    for (; i < n; ++i)
        m[0] = std::max(m[0], std::fabs(x[i]));
    return std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
}

} // namespace fem1d

#endif
