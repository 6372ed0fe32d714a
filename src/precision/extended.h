#ifndef FEM1D_EXTENDED_H
#define FEM1D_EXTENDED_H

#include <cfloat>
#include <cmath>
#include <type_traits>

#include <qd/dd_real.h>
#include <qd/qd_real.h>

#include "linalg/bandmatrix.h"

namespace fem1d
{

// The extended scalar type of Arithmetic::Extended: double-double (the QD
// library, libqd-dev), about 32 significant digits, so that sums of element
// contributions that cancel in exact arithmetic cancel to 1e-32 of their size.
using Extended = dd_real;

// Quad-double (QD's qd_real), about 64 digits: the storage of systems whose
// condition is so large (Hermite meshes of tens of thousands of elements and
// more) that rounding at 1e-32 would already show in the results.
using QuadExtended = qd_real;

inline double ToDouble(double x) { return x; }
inline double ToDouble(const Extended& x) { return to_double(x); }
inline double ToDouble(const QuadExtended& x) { return to_double(x); }
inline double Magnitude(double x) { return std::fabs(x); }
inline double Magnitude(const Extended& x) { return std::fabs(to_double(x)); }
inline double Magnitude(const QuadExtended& x) { return std::fabs(to_double(x)); }
inline Extended ToExtended(double x) { return Extended(x); }
inline Extended ToExtended(const Extended& x) { return x; }
inline Extended ToExtended(const QuadExtended& x) { return Extended(x.x[0], x.x[1]); }
// A double-double value in each type.
template <class T> T FromExtended(const Extended& x);
template <> inline double FromExtended<double>(const Extended& x) { return to_double(x); }
template <> inline Extended FromExtended<Extended>(const Extended& x) { return x; }
template <> inline QuadExtended FromExtended<QuadExtended>(const Extended& x)
{
    return QuadExtended(x.x[0], x.x[1], 0.0, 0.0);
}
// A value, or every entry of a band matrix, rounded to the type To.
// x in To, a type as wide as x's or wider (quad-double from double-double).
template <class To, class From> To Widened(const From& x)
{
    if constexpr (std::is_same<To, From>::value)
        return x;
    else
        return FromExtended<To>(ToExtended(x));
}

inline void RoundInto(double& to, double from) { to = from; }
template <class From> void RoundInto(double& to, const From& from) { to = ToDouble(from); }
template <class From> void RoundInto(Extended& to, const From& from) { to = ToExtended(from); }
template <class To, class From> BandMatrix<To> RoundedTo(const BandMatrix<From>& A)
{
    BandMatrix<To> rounded(A.size(), A.halfBandwidth());
    const std::size_t l_Entries = static_cast<std::size_t>(A.size()) * A.leadingDimension();
    for (std::size_t k = 0; k < l_Entries; ++k)
        RoundInto(rounded.data()[k], A.data()[k]);
    return rounded;
}

// The unit roundoff of each type.
inline double UnitRoundoff(double) { return DBL_EPSILON / 2; }
inline double UnitRoundoff(const Extended&) { return dd_real::_eps; }
inline double UnitRoundoff(const QuadExtended&) { return qd_real::_eps; }

} // namespace fem1d

#endif
