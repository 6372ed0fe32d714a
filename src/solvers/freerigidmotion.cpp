#include "solvers/freerigidmotion.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "support/numbertext.h"

namespace fem1d
{

namespace
{

// A sum that keeps the rounding of its additions (Neumaier's compensation),
// so that the sum of millions of terms is as good as its terms.
struct CompensatedSum
{
    double sum = 0.0;
    double compensation = 0.0;

    void Add(double x)
    {
        const double total = sum + x;
        compensation += std::fabs(sum) >= std::fabs(x) ? (sum - total) + x : (x - total) + sum;
        sum = total;
    }
    double Value() const { return sum + compensation; }
};

// Sums of double terms are compensated; extended sums need not be.
template <class T> struct SumOf
{
    T m_Sum = T(0.0);
    void Add(const T& x) { m_Sum += x; }
    Extended Value() const { return ToExtended(m_Sum); }
};
template <> struct SumOf<double> : CompensatedSum
{
    Extended Value() const { return Extended(sum) + compensation; }
};

struct Energies
{
    Extended form;    // r_a^T K r_b, to the precision of its sum
    double magnitude; // sum of |K_ij| |r_a,i| |r_b,j|
};

// The translation (values 1, slopes 0) and the rotation about the centre,
// scaled to values of order 1 (w = (x - centre) / length, slopes 1 / length),
// at one unknown.
struct MotionValues
{
    const Discretisation& discretisation;
    const std::vector<int>* unknowns; // system index -> unknown; null: the same
    double centre, length;

    int unknown(int d) const { return unknowns != nullptr ? (*unknowns)[d] : d; }
    double Translation(int d) const { return discretisation.kind(unknown(d)) == UnknownKind::Value ? 1.0 : 0.0; }
    double Rotation(int d) const
    {
        return discretisation.kind(unknown(d)) == UnknownKind::Value
                   ? (discretisation.position(unknown(d)) - centre) / length
                   : 1.0 / length;
    }
};

// K's entry in Sum: itself, or its leading double for a screen in double.
template <class Sum, class T> Sum EntryIn(const T& entry)
{
    if constexpr (std::is_same<Sum, double>::value)
        return ToDouble(entry);
    else
        return entry;
}

template <class Sum, class T, class MotionA, class MotionB>
Energies Energy(const BandMatrix<T>& K, MotionA a, MotionB b)
{
    const int n = K.size();
    const int kd = K.halfBandwidth();
    SumOf<Sum> form;
    CompensatedSum magnitude;
    for (int i = 0; i < n; ++i)
    {
        const double ai = a(i);
        for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
        {
            const Sum l_Term = Sum(ai) * EntryIn<Sum>(K.At(i, j)) * Sum(b(j));
            form.Add(l_Term);
            magnitude.Add(Magnitude(l_Term));
        }
    }
    return {form.Value(), magnitude.Value()};
}

// The energy of the translation, 1^T K 1: the sum of K's entries, by blocks
// of columns whose small sums are gathered with compensation.
template <class Sum, class T> Energies TranslationEnergy(const BandMatrix<T>& K)
{
    const int n = K.size();
    const int kd = K.halfBandwidth();
    const int ld = K.leadingDimension();
    SumOf<Sum> form;
    double magnitude = 0.0;
    for (int block = 0; block < n; block += 64)
    {
        Sum sum(0.0);
        for (int j = block; j < std::min(n, block + 64); ++j)
        {
            const T* column = K.data() + static_cast<std::size_t>(j) * ld + kd - j;
            for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            {
                sum += EntryIn<Sum>(column[i]);
                magnitude += Magnitude(column[i]);
            }
        }
        form.Add(sum);
    }
    return {form.Value(), magnitude};
}

// Within this of the magnitude of its energy, a motion's energy counts as
// none: what rounding leaves of an exactly free motion, in each type. An
// extended system's element matrices spare their motions to its own
// precision, each leaving some units in the last place of its magnitude,
// which add up as a random walk over the n unknowns: the threshold does not
// grow with the contrast of element sizes (a graded mesh), only with the
// square root of their number.
double Threshold(double, int) { return 64 * DBL_EPSILON; }
template <class T> double Threshold(const T& x, int n)
{
    return 64.0 * std::sqrt(static_cast<double>(n)) * UnitRoundoff(x);
}

// The free combination of the translation and the rotation, given the
// energy matrix [a b; b d] of the two motions each scaled by the magnitude
// of its own energy, and its smallest eigenvalue: "a translation" or "a
// rotation about x = ...".
std::string FreeCombination(const Extended& a, const Extended& b, const Extended& d, const Extended& smallest,
                            const Energies& TT, const Energies& RR, const MotionValues& r)
{
    // Its eigenvector (v_t, v_r) in the scaled motions: w = v_t + v_r (x - centre) / length.
    double v_t = to_double(b), v_r = to_double(smallest - a);
    if (std::fabs(to_double(b)) <= 1e-12 && to_double(a) <= to_double(d))
    {
        v_t = 1.0;
        v_r = 0.0;
    }
    v_t /= std::sqrt(TT.magnitude);
    v_r /= std::sqrt(RR.magnitude);
    if (!(std::fabs(v_r) > 1e-9 * std::fabs(v_t)))
        return "a translation";
    return "a rotation about x = " + NumberText(r.centre - v_t / v_r * r.length);
}

template <class Motion> bool Moves(int n, Motion motion)
{
    for (int d = 0; d < n; ++d)
        if (motion(d) != 0.0)
            return true;
    return false;
}

template <class Sum, class T>
std::string HermiteFreeMotion(const BandMatrix<T>& K, const MotionValues& r, double threshold)
{
    auto translation = [&](int d) { return r.Translation(d); };
    auto rotation = [&](int d) { return r.Rotation(d); };
    const Energies TT = Energy<Sum>(K, translation, translation);
    const Energies RR = Energy<Sum>(K, rotation, rotation);
    const Energies TR = Energy<Sum>(K, translation, rotation);
    const Energies RT = Energy<Sum>(K, rotation, translation);
    // A motion with no part on the system's unknowns (all of them slopes,
    // the values prescribed) is held by the conditions; a motion that meets
    // no stiffness at all is free.
    const bool translates = Moves(K.size(), translation), rotates = Moves(K.size(), rotation);
    if (!translates || !rotates)
    {
        const Energies& only = translates ? TT : RR;
        if (!translates && !rotates)
            return "";
        return std::fabs(to_double(only.form)) > threshold * only.magnitude ? ""
               : translates                                                 ? "a translation"
                                                                            : "a rotation";
    }
    if (TT.magnitude == 0.0 || RR.magnitude == 0.0)
        return TT.magnitude == 0.0 ? "a translation" : "a rotation";
    // The smallest eigenvalue of the 2 by 2 energy matrix, each motion scaled
    // by the magnitude of its own energy (so that no product of energies can
    // overflow): the determinant over the largest, in double-double, since
    // it may be far below the entries.
    const Extended a = TT.form / TT.magnitude;
    const Extended d = RR.form / RR.magnitude;
    const Extended mixed = 0.5 * (TR.form + RT.form);
    const Extended b = mixed / std::sqrt(TT.magnitude) / std::sqrt(RR.magnitude); // for the eigenvector only
    const double largest = 0.5 * to_double(a + d) + std::hypot(0.5 * to_double(a - d), to_double(b));
    // b^2 without a rounded square root, which would leave 1e-16 of a d in
    // the determinant's cancellation.
    const Extended determinant = a * d - (mixed / TT.magnitude) * (mixed / RR.magnitude);
    const Extended smallest = largest > 0.0 ? determinant / largest : Extended(0.0);
    // A negative energy is no free motion: the factorisation reports an indefinite matrix.
    if (std::fabs(to_double(smallest)) > threshold)
        return "";
    return FreeCombination(a, b, d, smallest, TT, RR, r);
}

// The check in Sum, against the threshold given.
template <class Sum, class T>
std::string FreeMotionIn(const BandMatrix<T>& K, const Discretisation& discretisation, const std::vector<int>* unknowns,
                         double threshold)
{
    const Mesh& mesh = discretisation.mesh();
    if (!discretisation.interpolation().isHermite())
    {
        const Energies TT = TranslationEnergy<Sum>(K);
        return std::fabs(to_double(TT.form)) > threshold * TT.magnitude ? "" : "a translation";
    }
    const MotionValues r{discretisation, unknowns, 0.5 * (mesh.start() + mesh.end()), mesh.end() - mesh.start()};
    return HermiteFreeMotion<Sum>(K, r, threshold);
}

} // namespace

// An extended system is screened first in double, some ten times faster:
// its entries' rounding to double moves a motion's energy by some units in
// the last place of its magnitude, so an energy a thousand times that is
// held beyond doubt.
template <class T>
std::string FreeRigidMotion(const BandMatrix<T>& K, const Discretisation& discretisation,
                            const std::vector<int>* unknowns)
{
    if (!std::is_same<T, double>::value && FreeMotionIn<double>(K, discretisation, unknowns, 1e3 * DBL_EPSILON).empty())
        return "";
    return FreeMotionIn<T>(K, discretisation, unknowns, Threshold(T(0.0), K.size()));
}

template std::string FreeRigidMotion(const BandMatrix<double>&, const Discretisation&, const std::vector<int>*);
template std::string FreeRigidMotion(const BandMatrix<Extended>&, const Discretisation&, const std::vector<int>*);

// A quad-double system is checked in double-double: its entries' rounding to
// double-double leaves a free motion within that check's threshold.
template <>
std::string FreeRigidMotion(const BandMatrix<QuadExtended>& K, const Discretisation& discretisation,
                            const std::vector<int>* unknowns)
{
    return FreeRigidMotion(RoundedTo<Extended>(K), discretisation, unknowns);
}

} // namespace fem1d
