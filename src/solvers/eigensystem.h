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

namespace detail
{

// v^T A v of a band matrix summed in its own type, and the sum of the
// magnitudes of its terms: what rounding can leave of it.
struct Quadratic
{
    double value, magnitude;
};

template <class T>
Quadratic QuadraticForm(const BandMatrix<T>& A, const std::vector<double>& v)
{
    const int n = A.size(), kd = A.halfBandwidth();
    T sum(0.0);
    double magnitude = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
        {
            const T term = T(v[i]) * A.At(i, j) * T(v[j]);
            sum += term;
            magnitude += std::fabs(ToDouble(term));
        }
    return {ToDouble(sum), magnitude};
}

} // namespace detail

// The shift of shift-invert Lanczos: 0 where K holds every rigid motion.
// Otherwise minus the Rayleigh quotient of a smooth motion that is not
// rigid (a parabola, a cubic for beams): of the order of the lowest elastic
// eigenvalues, so that K - sigma M is definite and the shifted operator
// still tells the rigid modes from the elastic ones. (A shift far below
// them, a fraction of the largest ratio K_ii / M_ii, grows with the fourth
// power of the elements of a beam, and Lanczos then cannot tell them apart.)
// The quotient is summed in K's type; where it is within what rounding can
// leave of it, the lowest modes are beyond the arithmetic: NaN.
template <class T>
double LanczosShift(const FreeSystem<T>& system, const Discretisation& discretisation)
{
    if (FreeRigidMotion(system.K, discretisation, &system.unknowns).empty())
        return 0.0;
    const Mesh& mesh = discretisation.mesh();
    const double centre = 0.5 * (mesh.start() + mesh.end()), length = mesh.end() - mesh.start();
    const bool hermite = discretisation.interpolation().isHermite();
    std::vector<double> v(system.unknowns.size());
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        const int d = system.unknowns[i];
        const double s = (discretisation.position(d) - centre) / length;
        v[i] = discretisation.kind(d) == UnknownKind::Slope ? 3 * s * s / length : hermite ? s * s * s : s * s;
    }
    const detail::Quadratic stiffness = detail::QuadraticForm(system.K, v);
    const double mass = detail::QuadraticForm(system.M, v).value;
    if (!(stiffness.value > 1e3 * UnitRoundoff(T(0.0)) * stiffness.magnitude) || !(mass > 0.0))
        return std::nan("");
    return -stiffness.value / mass;
}

} // namespace fem1d

#endif
