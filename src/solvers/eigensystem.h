#ifndef FEM1D_SOLVERS_EIGENSYSTEM_H
#define FEM1D_SOLVERS_EIGENSYSTEM_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "linalg/bandmatrix.h"
#include "mesh/discretisation.h"
#include "model/conditions.h"
#include "precision/extended.h"
#include "solvers/freerigidmotion.h"

namespace fem1d
{

// K phi = lambda M phi restricted to the unknowns that are not prescribed,
// K in the arithmetic's type.
template <class T>
struct FreeSystem
{
    std::vector<int> unknowns; // free index -> global unknown
    BandMatrix<T> K;
    BandMatrix<double> M;
};

// Eigenvalues and their vectors over the free unknowns, in the order found.
struct Eigenpairs
{
    std::vector<double> values;
    std::vector<double> vectors; // column i: one entry per free unknown
};

template <class T>
FreeSystem<T> Restrict(const Conditions& conditions, const BandMatrix<T>& K, const BandMatrix<double>& M)
{
    const int n = K.size();
    const int kd = K.halfBandwidth();
    std::vector<int> freeIndex(n, 0);
    for (const Conditions::Prescribed& condition : conditions.prescribed())
        freeIndex[condition.unknown] = -1;
    FreeSystem<T> system;
    for (int d = 0; d < n; ++d)
        if (freeIndex[d] == 0)
        {
            freeIndex[d] = static_cast<int>(system.unknowns.size());
            system.unknowns.push_back(d);
        }
        else
            freeIndex[d] = -1;
    const int nf = static_cast<int>(system.unknowns.size());
    // Removing unknowns only brings the others closer: the band stays kd wide.
    system.K = BandMatrix<T>(nf, kd);
    system.M = BandMatrix<double>(nf, kd);
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            if (freeIndex[i] >= 0 && freeIndex[j] >= 0)
            {
                system.K.At(freeIndex[i], freeIndex[j]) = K.At(i, j);
                system.M.At(freeIndex[i], freeIndex[j]) = M.At(i, j);
            }
    return system;
}

// K and M scaled by powers of four so that their largest diagonal entries
// lie near 1: K' = K / 4^k and M' = M / 4^m. Powers of four scale without
// rounding, and so do the square roots of the Cholesky factorisations, so
// that the eigensolvers find exactly lambda' = lambda 4^(m - k) and
// phi' = phi 2^m, and never meet numbers near the ends of double's range,
// whatever the problem's units.
struct Scaling
{
    int stiffness = 0; // k
    int mass = 0;      // m
};

namespace detail
{

inline int QuarticExponent(double largest)
{
    return largest > 0.0 && std::isfinite(largest) ? std::ilogb(largest) / 2 : 0;
}

inline void ScaleBy(double& x, int exponent) { x = std::ldexp(x, exponent); }
inline void ScaleBy(Extended& x, int exponent) { x = Extended(std::ldexp(x.x[0], exponent), std::ldexp(x.x[1], exponent)); }

template <class T>
void ScaleMatrix(BandMatrix<T>& A, int exponent)
{
    const int n = A.size(), kd = A.halfBandwidth();
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            ScaleBy(A.At(i, j), exponent);
}

} // namespace detail

template <class T>
Scaling ScaleSystem(FreeSystem<T>& system)
{
    double largestK = 0.0, largestM = 0.0;
    for (int i = 0; i < system.K.size(); ++i)
    {
        largestK = std::max(largestK, std::fabs(ToDouble(system.K.At(i, i))));
        largestM = std::max(largestM, std::fabs(system.M.At(i, i)));
    }
    Scaling scaling{detail::QuarticExponent(largestK), detail::QuarticExponent(largestM)};
    detail::ScaleMatrix(system.K, -2 * scaling.stiffness);
    detail::ScaleMatrix(system.M, -2 * scaling.mass);
    return scaling;
}

// The eigenpairs of the unscaled system, from those of the scaled one.
inline void Unscale(Eigenpairs& pairs, const Scaling& scaling)
{
    for (double& lambda : pairs.values)
        lambda = std::ldexp(lambda, 2 * (scaling.stiffness - scaling.mass));
    for (double& entry : pairs.vectors)
        entry = std::ldexp(entry, -scaling.mass);
}

// The shift of shift-invert Lanczos: 0 where K holds every rigid motion;
// otherwise a shift far below the lowest elastic eigenvalues but large
// enough to make K - sigma M definite.
template <class T>
double LanczosShift(const FreeSystem<T>& system, const Discretisation& discretisation)
{
    if (FreeRigidMotion(system.K, discretisation, &system.unknowns).empty())
        return 0.0;
    double ratio = 0.0;
    for (int i = 0; i < system.K.size(); ++i)
        if (system.M.At(i, i) > 0.0)
            ratio = std::max(ratio, ToDouble(system.K.At(i, i)) / system.M.At(i, i));
    return -1e-6 * ratio;
}

} // namespace fem1d

#endif
