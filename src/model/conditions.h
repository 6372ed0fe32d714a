#ifndef FEM1D_CONDITIONS_H
#define FEM1D_CONDITIONS_H

#include <vector>

#include "linalg/bandmatrix.h"

namespace fem1d
{

// Conditions on global unknowns (a value or, for Hermite, a slope dw/dx):
// prescribed values, point loads (a force on a value, a moment on a slope),
// springs to ground (a force -k u), and Robin terms (an outward flux
// h (u - u_inf) through an end), each kept in the order given.
class Conditions
{
public:
    struct Prescribed
    {
        int unknown;
        double value;
    };
    struct Load
    {
        int unknown;
        double value;
    };
    struct Spring
    {
        int unknown;
        double stiffness;
    };
    struct Robin
    {
        int unknown;
        double coefficient;
        double ambient;
    };

    // A ProblemError if the unknown is already prescribed.
    void prescribe(int unknown, double value);
    void addLoad(int unknown, double value);
    void addSpring(int unknown, double stiffness);
    void addRobin(int unknown, double coefficient, double ambient);

    const std::vector<Prescribed>& prescribed() const { return prescribed_; }
    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<Spring>& springs() const { return springs_; }
    const std::vector<Robin>& robin() const { return robin_; }
    bool isPrescribed(int unknown) const;

    // Adds the springs and Robin terms into K.
    template <class T> void addStiffness(BandMatrix<T>& K) const;
    // Adds the point loads and the Robin terms' h u_inf into F.
    template <class T> void addLoads(T* F) const;
    // Adds (K_c U - F_c) of the springs, Robin terms and loads into R.
    template <class T> void addResidual(const double* U, T* R) const;

private:
    std::vector<Prescribed> prescribed_;
    std::vector<Load> loads_;
    std::vector<Spring> springs_;
    std::vector<Robin> robin_;
};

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

template <class T> void Conditions::addStiffness(BandMatrix<T>& K) const
{
    for (const Spring& spring : springs_)
        K.At(spring.unknown, spring.unknown) += T(spring.stiffness);
    for (const Robin& robin : robin_)
        K.At(robin.unknown, robin.unknown) += T(robin.coefficient);
}

template <class T> void Conditions::addLoads(T* F) const
{
    for (const Load& load : loads_)
        F[load.unknown] += T(load.value);
    for (const Robin& robin : robin_)
        F[robin.unknown] += T(robin.coefficient) * T(robin.ambient);
}

template <class T> void Conditions::addResidual(const double* U, T* R) const
{
    for (const Spring& spring : springs_)
        R[spring.unknown] += T(spring.stiffness) * T(U[spring.unknown]);
    for (const Robin& robin : robin_)
        R[robin.unknown] += T(robin.coefficient) * (T(U[robin.unknown]) - T(robin.ambient));
    for (const Load& load : loads_)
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
