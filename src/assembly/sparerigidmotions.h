#ifndef FEM1D_ASSEMBLY_SPARERIGIDMOTIONS_H
#define FEM1D_ASSEMBLY_SPARERIGIDMOTIONS_H

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "physics/term.h"
#include "precision/extended.h"

namespace fem1d
{

// An element's rigid motions R in its unknowns with global signs (values,
// and slopes dw/dx for Hermite): the constants are all ones (Hermite:
// values 1, slopes 0); the straight line through the element's centre has
// values -h/2 and h/2 and slopes 1, orthogonal to the constants. Lines
// exist for Hermite only.
struct ElementMotions
{
    int count = 0;
    double r[2][4] = {};
    Extended norm[2]; // r^T r, exactly
};

inline ElementMotions MotionsOf(RigidMotions which, int N, bool hermite, double length)
{
    ElementMotions motions;
    if (which == RigidMotions::None)
        return motions;
    motions.count = 1;
    for (int k = 0; k < N; ++k)
        motions.r[0][k] = hermite && k % 2 == 1 ? 0.0 : 1.0;
    motions.norm[0] = Extended(hermite ? 2.0 : static_cast<double>(N));
    if (hermite && which == RigidMotions::Lines)
    {
        motions.count = 2;
        const double half = 0.5 * length;
        const double line[4] = {-half, 1.0, half, 1.0};
        for (int k = 0; k < 4; ++k)
            motions.r[1][k] = line[k];
        motions.norm[1] = 2.0 * (Extended(half) * half) + 2.0;
    }
    return motions;
}

// max |K r| / (||K|| ||r||) over the motions r (max norms): how far K is
// from sparing them, 0 where it spares them exactly.
inline double SparingDefect(const double (&K)[4][4], int N, const ElementMotions& motions)
{
    double norm = 0.0, defect = 0.0;
    for (int i = 0; i < N; ++i)
    {
        double row = 0.0;
        for (int j = 0; j < N; ++j)
            row += std::fabs(K[i][j]);
        norm = std::max(norm, row);
    }
    for (int m = 0; m < motions.count; ++m)
    {
        double size = 0.0;
        for (int j = 0; j < N; ++j)
            size = std::max(size, std::fabs(motions.r[m][j]));
        for (int i = 0; i < N; ++i)
        {
            double product = 0.0;
            for (int j = 0; j < N; ++j)
                product += K[i][j] * motions.r[m][j];
            const double ratio = product == 0.0 ? 0.0 : std::fabs(product) / (norm * size);
            if (std::isnan(ratio) || ratio > defect) // NaN, from data that is not finite, stays
                defect = ratio;
        }
    }
    return defect;
}

// Whether K R vanishes to rounding: max |K r| within 1000 N units in the
// last place of ||K|| ||r|| (max norms) for every motion r.
inline bool SparesToRounding(const double (&K)[4][4], int N, const ElementMotions& motions)
{
    return SparingDefect(K, N, motions) <= 1000.0 * N * DBL_EPSILON;
}

namespace detail
{

// Y = K R and Z = R^T K, exactly in T (K and R are doubles); whether Y is zero.
template <class T>
bool Products(const double (&K)[4][4], int N, const ElementMotions& motions, Extended (&Y)[4][2], Extended (&Z)[2][4])
{
    bool spared = true;
    for (int m = 0; m < motions.count; ++m)
        for (int i = 0; i < N; ++i)
        {
            T y(0.0), z(0.0);
            for (int j = 0; j < N; ++j)
            {
                y += T(K[i][j]) * motions.r[m][j];
                z += T(K[j][i]) * motions.r[m][j];
            }
            Y[i][m] = ToExtended(y);
            Z[m][i] = ToExtended(z);
            spared = spared && y == T(0.0);
        }
    return spared;
}

inline bool Symmetric(const double (&K)[4][4], int N)
{
    double largest = 0.0, asymmetry = 0.0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            largest = std::max(largest, std::fabs(K[i][j]));
            asymmetry = std::max(asymmetry, std::fabs(K[i][j] - K[j][i]));
        }
    return asymmetry <= 64 * DBL_EPSILON * largest;
}

// D = Y G R^T, plus R G Z - R G (R^T Y) G R^T for a symmetric K, in double-double.
template <class T>
void SubtractCorrection(const Extended (&Y)[4][2], const Extended (&Z)[2][4], const ElementMotions& motions, int N,
                        bool symmetric, T (&out)[4][4])
{
    const int count = motions.count;
    const auto& r = motions.r;
    Extended YG[4][2], GZ[2][4], GCG[2][2];
    for (int m = 0; m < count; ++m)
        for (int i = 0; i < N; ++i)
        {
            YG[i][m] = Y[i][m] / motions.norm[m];
            GZ[m][i] = Z[m][i] / motions.norm[m];
        }
    for (int m = 0; m < count; ++m)
        for (int l = 0; l < count; ++l)
        {
            Extended sum(0.0);
            for (int k = 0; k < N; ++k)
                sum += r[m][k] * YG[k][l];
            GCG[m][l] = sum / motions.norm[m];
        }
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            Extended D(0.0);
            for (int m = 0; m < count; ++m)
            {
                D += YG[i][m] * r[m][j];
                if (symmetric)
                {
                    D += r[m][i] * GZ[m][j];
                    for (int l = 0; l < count; ++l)
                        D -= r[m][i] * GCG[m][l] * r[l][j];
                }
            }
            out[i][j] -= FromExtended<T>(D);
        }
}

} // namespace detail

// An element stiffness of terms that spare the rigid motions R, given in
// double and made to spare them exactly in the scalar type T: K P for a
// general matrix, P K P for a symmetric one, P the orthogonal projector
// onto the complement of R.
//
// P K P = K - D with D = Y G R^T + R G Z - R G (R^T Y) G R^T, Y = K R,
// Z = R^T K, G = (R^T R)^-1. Y and Z are as small as K's failure to spare R
// (rounding, some 1e-16 of K) and are computed exactly in T; D then needs
// only double-double, its rounding some 1e-32 of itself, so that the result
// spares R to T's own precision. A matrix that already spares R exactly
// comes out unchanged.
template <class T> void SpareRigidMotions(const double (&K)[4][4], T (&out)[4][4], int N, const ElementMotions& motions)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            out[i][j] = T(K[i][j]);
    if (motions.count == 0)
        return;
    Extended Y[4][2], Z[2][4];
    if (detail::Products<T>(K, N, motions, Y, Z))
        return;
    detail::SubtractCorrection(Y, Z, motions, N, detail::Symmetric(K, N), out);
}

} // namespace fem1d

#endif
