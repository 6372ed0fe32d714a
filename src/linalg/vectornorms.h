#ifndef FEM1D_VECTORNORMS_H
#define FEM1D_VECTORNORMS_H

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace fem1d
{

// max |x_i|, the norm in which the solvers measure solutions and corrections.
inline double MaximumMagnitude(const double* x, std::size_t n)
{
    double maximum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        maximum = std::max(maximum, std::fabs(x[i]));
    return maximum;
}

} // namespace fem1d

#endif
