#include "solvers/pairrefinement.h"

#include <cmath>

#include "precision/extended.h"
#include "precision/productsums.h"

namespace fem1d
{

namespace
{

template <class T> QuadExtended ToQuad(const T& x)
{
    if constexpr (std::is_same<T, double>::value)
        return QuadExtended(x);
    else
        return QuadExtended(x.x[0], x.x[1], 0.0, 0.0);
}

double Doubled(double x) { return 2.0 * x; }
Extended Doubled(const Extended& x) { return mul_pwr2(x, 2.0); }

struct Form
{
    QuadExtended value;
    double magnitude; // |x|^T |A| |x|
};

// x^T A x of a symmetric A, every product and sum in quad-double: x^T K x
// cancels down to lambda x^T M x, some 1e20 below its terms on fine beam
// meshes. Each row's diagonal entry and twice its entries right of it
// (doubling is exact): the sum over the band, in half its products.
template <class T> Form QuadraticForm(const BandMatrix<T>& A, const double* x)
{
    const int n = A.size(), kd = A.halfBandwidth();
    Form form{QuadExtended(0.0), 0.0};
    QuadSum total(QuadExtended(0.0)); // of the rows' products with x, which cancel little more
    for (int i = 0; i < n; ++i)
    {
        QuadSum row(QuadExtended(0.0));
        row.add(A.At(i, i), x[i]);
        double magnitude = std::fabs(ToDouble(A.At(i, i)) * x[i]);
        for (int j = i + 1; j <= std::min(n - 1, i + kd); ++j)
        {
            row.add(Doubled(A.At(i, j)), x[j]);
            magnitude += 2.0 * std::fabs(ToDouble(A.At(i, j)) * x[j]);
        }
        total.add(row.value(), x[i]);
        form.magnitude += magnitude * std::fabs(x[i]);
    }
    form.value = total.value();
    return form;
}

// A unit in the last place of each of K's entries in T: a bound that the
// rounding of alike elements, which adds up alike, approaches (the error of
// a cantilever's lowest eigenvalue on 3e4 and 1e5 elements is a fortieth of
// it).
constexpr double kEntryUnits = 1.0;

// x^T M x in double-double: a sum of positive terms, mostly (M is
// definite), which cancels little.
QuadExtended MassForm(const BandMatrix<double>& M, const double* x)
{
    const int n = M.size(), kd = M.halfBandwidth();
    DoubleDoubleSum sum(Extended(0.0));
    for (int i = 0; i < n; ++i)
    {
        DoubleDoubleSum row(Extended(0.0));
        for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
            row.add(Extended(M.At(i, j)), x[j]);
        sum.add(row.value(), Extended(x[i]));
    }
    return ToQuad(sum.value());
}

} // namespace

template <class T> double RefinePairs(Eigenpairs& pairs, const FreeSystem<T>& system, ShiftedSolves& solves)
{
    const int n = system.K.size();
    std::vector<double> x(static_cast<std::size_t>(n));
    double rounding = 0.0;
    for (std::size_t mode = 0; mode < pairs.values.size(); ++mode)
    {
        double* shape = pairs.vectors.data() + mode * static_cast<std::size_t>(n);
        system.M.Multiply(shape, x.data());
        solves.solveAccurately(x.data());
        const Form stiffness = QuadraticForm(system.K, x.data());
        const QuadExtended mass = MassForm(system.M, x.data());
        pairs.values[mode] = to_double(stiffness.value / mass);
        // A rigid mode's eigenvalue is zero to this rounding, which no
        // relative error describes.
        const double units = kEntryUnits * UnitRoundoff(T(0.0)) * stiffness.magnitude;
        if (std::fabs(to_double(stiffness.value)) > units)
            rounding = std::max(rounding, units / std::fabs(to_double(stiffness.value)));
        const double scale = 1.0 / std::sqrt(to_double(mass));
        for (int i = 0; i < n; ++i)
            shape[i] = x[i] * scale;
    }
    return rounding;
}

template double RefinePairs(Eigenpairs&, const FreeSystem<double>&, ShiftedSolves&);
template double RefinePairs(Eigenpairs&, const FreeSystem<Extended>&, ShiftedSolves&);

} // namespace fem1d
