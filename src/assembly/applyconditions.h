#ifndef FEM1D_ASSEMBLY_APPLYCONDITIONS_H
#define FEM1D_ASSEMBLY_APPLYCONDITIONS_H

#include <algorithm>
#include <vector>

#include "linalg/bandmatrix.h"
#include "model/conditions.h"

namespace fem1d
{

// Adds the springs and Robin terms into K.
template <class T> void AddConditionStiffness(const Conditions& conditions, BandMatrix<T>& K);
// Adds the point loads and the Robin terms' h u_inf into F.
template <class T> void AddConditionLoads(const Conditions& conditions, T* F);
// Adds (K_c U - F_c) of the springs, Robin terms and loads into R.
template <class T> void AddConditionResidual(const Conditions& conditions, const double* U, T* R);

// The prescribed values imposed on an assembled system K U = F so that a
// symmetric K stays symmetric: each prescribed unknown's column, times its
// value, moves to the right-hand side, its row and column are cleared, and
// its equation becomes K_dd u_d = K_dd g (1 u_d = g where K_dd is not
// positive). The rows cleared are kept first, with F there, so that the
// reactions K U - F at the prescribed unknowns can be formed afterwards.
template <class T> class PrescribedRows
{
public:
    PrescribedRows(const Conditions& conditions, BandMatrix<T>& K, T* F);

    // K U - F at each prescribed unknown, in the order of the conditions.
    std::vector<T> Reactions(const double* U) const;

private:
    std::vector<int> unknown_;
    int halfBandwidth_;
    int size_;
    std::vector<T> rows_; // 2 kd + 1 entries a row, columns d - kd to d + kd
    std::vector<T> load_;
};

// Homogeneous prescribed values on a tangent system: the rows and columns of
// the prescribed unknowns are cleared, their diagonal kept (1 where it is not
// positive), and their residual entries set to zero.
template <class T> void ClearPrescribed(const Conditions& conditions, BandMatrix<double>& tangent, T* R);

// ---------------------------------------------------------------------------

template <class T> void AddConditionStiffness(const Conditions& conditions, BandMatrix<T>& K)
{
    for (const Conditions::Spring& spring : conditions.springs())
        K.At(spring.unknown, spring.unknown) += T(spring.stiffness);
    for (const Conditions::Robin& robin : conditions.robin())
        K.At(robin.unknown, robin.unknown) += T(robin.coefficient);
}

template <class T> void AddConditionLoads(const Conditions& conditions, T* F)
{
    for (const Conditions::Load& load : conditions.loads())
        F[load.unknown] += T(load.value);
    for (const Conditions::Robin& robin : conditions.robin())
        F[robin.unknown] += T(robin.coefficient) * T(robin.ambient);
}

template <class T> void AddConditionResidual(const Conditions& conditions, const double* U, T* R)
{
    for (const Conditions::Spring& spring : conditions.springs())
        R[spring.unknown] += T(spring.stiffness) * T(U[spring.unknown]);
    for (const Conditions::Robin& robin : conditions.robin())
        R[robin.unknown] += T(robin.coefficient) * (T(U[robin.unknown]) - T(robin.ambient));
    for (const Conditions::Load& load : conditions.loads())
        R[load.unknown] -= T(load.value);
}

template <class T>
PrescribedRows<T>::PrescribedRows(const Conditions& conditions, BandMatrix<T>& K, T* F)
    : halfBandwidth_(K.halfBandwidth()), size_(K.size())
{
    const int kd = halfBandwidth_;
    const std::vector<Conditions::Prescribed>& prescribed = conditions.prescribed();
    rows_.reserve(prescribed.size() * (2 * kd + 1));
    for (const Conditions::Prescribed& condition : prescribed)
    {
        const int d = condition.unknown;
        unknown_.push_back(d);
        for (int j = d - kd; j <= d + kd; ++j)
            rows_.push_back(K.Get(d, j));
        load_.push_back(F[d]);
    }
    for (const Conditions::Prescribed& condition : prescribed)
    {
        const int d = condition.unknown;
        const T g(condition.value);
        for (int i = d - kd; i <= d + kd; ++i)
        {
            if (i == d || !K.inBand(i, d))
                continue;
            F[i] -= K.At(i, d) * g;
            K.At(i, d) = T(0);
            K.At(d, i) = T(0);
        }
        if (!(K.At(d, d) > T(0)))
            K.At(d, d) = T(1);
        F[d] = K.At(d, d) * g;
    }
}

template <class T> std::vector<T> PrescribedRows<T>::Reactions(const double* U) const
{
    const int kd = halfBandwidth_;
    std::vector<T> reactions;
    for (std::size_t c = 0; c < unknown_.size(); ++c)
    {
        const int d = unknown_[c];
        T l_Sum = -load_[c];
        for (int j = std::max(0, d - kd); j <= std::min(size_ - 1, d + kd); ++j)
            l_Sum += rows_[c * (2 * kd + 1) + (j - d + kd)] * T(U[j]);
        reactions.push_back(l_Sum);
    }
    return reactions;
}

template <class T> void ClearPrescribed(const Conditions& conditions, BandMatrix<double>& tangent, T* R)
{
    const int kd = tangent.halfBandwidth();
    for (const Conditions::Prescribed& condition : conditions.prescribed())
    {
        const int d = condition.unknown;
        for (int i = d - kd; i <= d + kd; ++i)
            if (i != d && tangent.inBand(i, d))
            {
                tangent.At(i, d) = 0.0;
                tangent.At(d, i) = 0.0;
            }
        if (!(tangent.At(d, d) > 0.0))
            tangent.At(d, d) = 1.0;
        R[d] = T(0);
    }
}

} // namespace fem1d

#endif
