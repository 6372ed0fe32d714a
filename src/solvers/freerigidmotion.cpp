#include "solvers/freerigidmotion.h"

#include <cfloat>
#include <cmath>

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
    double centre, length;

    double Translation(int d) const { return discretisation.kind(d) == UnknownKind::Value ? 1.0 : 0.0; }
    double Rotation(int d) const
    {
        return discretisation.kind(d) == UnknownKind::Value ? (discretisation.position(d) - centre) / length
                                                            : 1.0 / length;
    }
};

template <class T, class MotionA, class MotionB> Energies Energy(const BandMatrix<T>& K, MotionA a, MotionB b)
{
    const int n = K.size();
    const int kd = K.halfBandwidth();
    SumOf<T> form;
    CompensatedSum magnitude;
    for (int i = 0; i < n; ++i)
    {
        const double ai = a(i);
        for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
        {
            const T l_Term = T(ai) * K.At(i, j) * T(b(j));
            form.Add(l_Term);
            magnitude.Add(Magnitude(l_Term));
        }
    }
    return {form.Value(), magnitude.Value()};
}

// The energy of the translation, 1^T K 1: the sum of K's entries, by blocks
// of columns whose small sums are gathered with compensation.
template <class T> Energies TranslationEnergy(const BandMatrix<T>& K)
{
    const int n = K.size();
    const int kd = K.halfBandwidth();
    const int ld = K.leadingDimension();
    SumOf<T> form;
    double magnitude = 0.0;
    for (int block = 0; block < n; block += 64)
    {
        T l_Sum(0.0);
        for (int j = block; j < std::min(n, block + 64); ++j)
        {
            const T* l_ptrColumn = K.data() + static_cast<std::size_t>(j) * ld + kd - j;
            for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            {
                l_Sum += l_ptrColumn[i];
                magnitude += Magnitude(l_ptrColumn[i]);
            }
        }
        form.Add(l_Sum);
    }
    return {form.Value(), magnitude};
}

// Within this of the magnitude of its energy, a motion's energy counts as
// none: what rounding leaves of an exactly free motion, in each type.
double Threshold(double, int) { return 64 * DBL_EPSILON; }
template <class T> double Threshold(const T& x, int n) { return 64.0 * n * UnitRoundoff(x); }

} // namespace

template <class T> std::string FreeRigidMotion(const BandMatrix<T>& K, const Discretisation& discretisation)
{
    const Mesh& mesh = discretisation.mesh();
    const double threshold = Threshold(T(0.0), K.size());
    if (!discretisation.interpolation().isHermite())
    {
        const Energies TT = TranslationEnergy(K);
        return std::fabs(to_double(TT.form)) > threshold * TT.magnitude ? "" : "a translation";
    }

    const MotionValues r{discretisation, 0.5 * (mesh.start() + mesh.end()), mesh.end() - mesh.start()};
    auto translation = [&](int d) { return r.Translation(d); };
    auto rotation = [&](int d) { return r.Rotation(d); };
    const Energies TT = Energy(K, translation, translation);
    const Energies RR = Energy(K, rotation, rotation);
    const Energies TR = Energy(K, translation, rotation);
    const Energies RT = Energy(K, rotation, translation);
    if (TT.magnitude == 0.0 || RR.magnitude == 0.0)
        return TT.magnitude == 0.0 ? "a translation" : "a rotation";
    // The smallest eigenvalue of the 2 by 2 energy matrix, each motion scaled
    // by the magnitude of its own energy: the determinant over the largest,
    // in double-double, since it may be far below the entries.
    const Extended a = TT.form / TT.magnitude;
    const Extended d = RR.form / RR.magnitude;
    const Extended b = 0.5 * (TR.form + RT.form) / std::sqrt(TT.magnitude * RR.magnitude);
    const double largest = 0.5 * to_double(a + d) + std::hypot(0.5 * to_double(a - d), to_double(b));
    // det from the unscaled energies, so that no rounded scale enters it.
    const Extended mixed = 0.5 * (TR.form + RT.form);
    const Extended determinant = (TT.form * RR.form - mixed * mixed) / (TT.magnitude * RR.magnitude);
    const Extended smallest = largest > 0.0 ? determinant / largest : Extended(0.0);
    // A negative energy is no free motion: the factorisation reports an indefinite matrix.
    if (std::fabs(to_double(smallest)) > threshold)
        return "";
    // Its eigenvector (v_t, v_r) in the scaled motions: w = v_t + v_r (x - centre) / length.
    double v_t = to_double(b), v_r = to_double(smallest - a);
    if (std::fabs(to_double(b)) <= 1e-12 && to_double(a) <= to_double(d))
    {
        v_t = 1.0;
        v_r = 0.0;
    }
    v_t /= std::sqrt(TT.magnitude);
    v_r /= std::sqrt(RR.magnitude);
    if (std::fabs(v_r) <= 1e-9 * std::fabs(v_t))
        return "a translation";
    return "a rotation about x = " + NumberText(r.centre - v_t / v_r * r.length);
}

template std::string FreeRigidMotion(const BandMatrix<double>&, const Discretisation&);
template std::string FreeRigidMotion(const BandMatrix<Extended>&, const Discretisation&);

// A quad-double system is checked in double-double: its entries' rounding to
// double-double leaves a free motion within that check's threshold.
template <> std::string FreeRigidMotion(const BandMatrix<QuadExtended>& K, const Discretisation& discretisation)
{
    return FreeRigidMotion(RoundedTo<Extended>(K), discretisation);
}

} // namespace fem1d
