#ifndef FEM1D_RIGIDPROJECTION_H
#define FEM1D_RIGIDPROJECTION_H

#include <algorithm>
#include <cfloat>

#include "precision/extended.h"

namespace fem1d
{

// The rigid motions that a stiffness integrand takes no energy from: every
// term that differentiates the trial function once (a u' v', b u' v) spares
// the constants, every term that differentiates it twice (EI w'' v'') also
// the straight lines. Lines needs Hermite interpolation.
enum class RigidMotions
{
    None,
    Constants,
    Lines
};

// An element stiffness of a term that spares rigid motions, given in double
// and made to spare them exactly in the scalar type T: K P for a general
// matrix, P K P for a symmetric one, P the orthogonal projector onto the
// complement of the element's rigid motions R, in the element's unknowns
// with global signs (values, and slopes dw/dx for Hermite). The constants
// are all ones (Hermite: values 1, slopes 0); the straight line through the
// element's centre has values -h/2 and h/2 and slopes 1, orthogonal to the
// constants.
//
// P K P = K - D with D = Y G R^T + R G Z - R G (R^T Y) G R^T, Y = K R,
// Z = R^T K, G = (R^T R)^-1. Y and Z are as small as K's failure to spare R
// (rounding, some 1e-16 of K) and are computed exactly in T, since K and R
// are doubles; D then needs only double-double, its rounding some 1e-32 of
// itself, so that the result spares R to T's own precision. A matrix that
// already spares R exactly comes out unchanged.
template <class T>
void SpareRigidMotions(const double (&K)[4][4], T (&out)[4][4], int N, bool hermite, RigidMotions which, double length)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            out[i][j] = T(K[i][j]);
    if (which == RigidMotions::None)
        return;
    double r[2][4];
    Extended norm[2]; // r^T r, exactly
    int motions = 1;
    for (int k = 0; k < N; ++k)
        r[0][k] = hermite && k % 2 == 1 ? 0.0 : 1.0;
    norm[0] = Extended(hermite ? 2.0 : static_cast<double>(N));
    if (hermite && which == RigidMotions::Lines)
    {
        motions = 2;
        const double half = 0.5 * length;
        const double line[4] = {-half, 1.0, half, 1.0};
        for (int k = 0; k < 4; ++k)
            r[1][k] = line[k];
        norm[1] = 2.0 * (Extended(half) * half) + 2.0;
    }

    // Y = K R and Z = R^T K, exactly in T.
    Extended Y[4][2], Z[2][4];
    bool spared = true;
    for (int m = 0; m < motions; ++m)
        for (int i = 0; i < N; ++i)
        {
            T y(0.0), z(0.0);
            for (int j = 0; j < N; ++j)
            {
                y += T(K[i][j]) * r[m][j];
                z += T(K[j][i]) * r[m][j];
            }
            Y[i][m] = ToExtended(y);
            Z[m][i] = ToExtended(z);
            spared = spared && y == T(0.0);
        }
    if (spared)
        return;
    double largest = 0.0, asymmetry = 0.0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            largest = std::max(largest, std::fabs(K[i][j]));
            asymmetry = std::max(asymmetry, std::fabs(K[i][j] - K[j][i]));
        }
    const bool symmetric = asymmetry <= 64 * DBL_EPSILON * largest;

    // Scaled by G: Y G, G Z, and G (R^T Y) G.
    Extended YG[4][2], GZ[2][4], GCG[2][2];
    for (int m = 0; m < motions; ++m)
        for (int i = 0; i < N; ++i)
        {
            YG[i][m] = Y[i][m] / norm[m];
            GZ[m][i] = Z[m][i] / norm[m];
        }
    for (int m = 0; m < motions; ++m)
        for (int l = 0; l < motions; ++l)
        {
            Extended sum(0.0);
            for (int k = 0; k < N; ++k)
                sum += r[m][k] * YG[k][l];
            GCG[m][l] = sum / norm[m];
        }
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            Extended D(0.0);
            for (int m = 0; m < motions; ++m)
            {
                D += YG[i][m] * r[m][j];
                if (symmetric)
                {
                    D += r[m][i] * GZ[m][j];
                    for (int l = 0; l < motions; ++l)
                        D -= r[m][i] * GCG[m][l] * r[l][j];
                }
            }
            out[i][j] -= FromExtended<T>(D);
        }
}

} // namespace fem1d

#endif
