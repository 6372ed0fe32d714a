#ifndef FEM1D_ASSEMBLY_ASSEMBLER_H
#define FEM1D_ASSEMBLY_ASSEMBLER_H

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "assembly/combinedfields.h"
#include "assembly/formbinding.h"
#include "assembly/sparerigidmotions.h"
#include "element.h"
#include "linalg/bandmatrix.h"
#include "mesh/discretisation.h"
#include "physics/weakform.h"
#include "precision/extended.h"
#include "precision/productsums.h"

namespace fem1d
{

// Global assembly of a weak form's element contributions into band storage,
// in the scalar type T of the target. A few Elements, with full-precision
// rules, serve every mesh element in turn, each keeping its tables for one
// length: an element whose length one of them has reuses it (the lengths
// of a uniform mesh take a handful of values that differ by the rounding
// of the coordinates), and only a new length refills the tables of the
// element used longest ago. Each one's origin, data number and nodal values
// are set for the mesh element before its terms are evaluated.
//
// The stiffness terms are integrated in groups of the rigid motions they
// spare; where T is extended each group's element matrix is made to spare
// them exactly. A ProblemError names a user's term that does not spare
// what it declares, or that reads a derivative it is not given.
// y += K x for an element's n unknowns, each y_i summed in Sum.
template <class T, class Sum> void AddProductTo(const T (*K)[4], const double* x, int n, Sum* y)
{
    for (int i = 0; i < n; ++i)
    {
        Sum sum = y[i];
        for (int j = 0; j < n; ++j)
            sum += Widened<Sum>(K[i][j]) * x[j];
        y[i] = sum;
    }
}

// The same through a sum fused by hand (DoubleDoubleSum, QuadSum), each y_i
// in y's type.
template <class Fused, class T> void AddFusedProductTo(const T (*K)[4], const double* x, int n, T* y)
{
    for (int i = 0; i < n; ++i)
    {
        Fused sum(y[i]);
        for (int j = 0; j < n; ++j)
            sum.add(K[i][j], x[j]);
        y[i] = sum.value();
    }
}

// Double-double for speed; quad-double, where a fine beam's terms cancel
// some 1e20 below their size.
inline void AddProductTo(const Extended (*K)[4], const double* x, int n, Extended* y)
{
    AddFusedProductTo<DoubleDoubleSum>(K, x, n, y);
}
inline void AddProductTo(const QuadExtended (*K)[4], const double* x, int n, QuadExtended* y)
{
    AddFusedProductTo<QuadSum>(K, x, n, y);
}

class Assembler
{
public:
    // Both must outlive the assembler.
    Assembler(const Discretisation& discretisation, const WeakForm& form);

    // Adds K(U) into K and F(U) into F (F may be null). U holds the global
    // unknowns; null stands for zero.
    template <class T> void addStiffnessAndLoad(const double* U, BandMatrix<T>& K, T* F);
    // Adds K(U) plus the terms' tangents into the tangent, and K(U) U - F(U)
    // into the residual; where magnitudes is given, the sum of the
    // magnitudes of each row's terms too, whose units in the last place are
    // the rounding below which the residual cannot fall (its element
    // matrices are computed in double, whatever T).
    template <class T>
    void addTangentAndResidual(const double* U, BandMatrix<double>& tangent, T* residual, double* magnitudes = nullptr);
    void addMass(BandMatrix<double>& M);
    // Adds F(U) alone into F (U null for zero): the load at the time set.
    void addLoad(const double* U, double* F);
    // The mass matrix M_e of mesh element e, in global signs.
    void elementMassMatrix(int e, double (&M)[4][4]);
    // K U added into the residual, for a linear form (whose matrices do not
    // depend on U), in double, element by element and each group of
    // stiffness terms applied to the element's values less the rigid motion
    // the group spares (fitted at its first node): the products that cancel
    // are then small, within the element, rather than the sizes of the
    // stiffness entries summed across the assembly. Less the load assembled
    // once, the residual of a double solve, accurate enough to refine it.
    void addLinearResidual(const double* U, double* residual);
    // The largest SparingDefect of a group's element matrix in double met by
    // addLinearResidual: its rounding, which adds up alike over alike elements.
    double sparingDefect() const { return sparingDefect_; }
    // K_e(U) u_e - F_e(U) of mesh element e, in global signs and in T: the
    // forces (on values) and moments (on slopes) that the rest of the domain
    // exerts on the element at its nodes, whose values and slopes are in U
    // (null for zero). With the element
    // matrices made to spare rigid motions where T is extended, these end
    // forces are as exact as the nodal values.
    template <class T> void elementResidual(int e, const double* U, T (&residual)[4]);
    // F of a linear form added into F, in T: the elements' loads as the
    // assembly adds them.
    template <class T> void addLoad(T* F);
    // K X added into Y, element by element, for a linear form: the
    // elements' matrices in T (made to spare rigid motions where T is
    // extended, kept for each length where they are invariant), their
    // products summed in Sum. No global matrix in T is held. X counts as 0
    // at the unknowns flagged in zeroAt (if given).
    template <class T, class Sum> void addProduct(const double* X, Sum* Y, const char* zeroAt = nullptr);
    // K_e of mesh element e of a linear form, in global signs and in T.
    template <class T> void stiffnessOf(int e, T (&K)[4][4]);
    // K_e(U) and F_e(U) of mesh element e, in global signs and in T, as the
    // assemblies add them (null U for zero): the parts of its residual, for
    // what its end forces need besides (the load's resultant, corrections).
    template <class T> void elementMatrices(int e, const double* U, T (&K)[4][4], T (&F)[4]);
    // The sum over the elements of u_e^T K_e(U) u_e.
    double stiffnessEnergy(const double* U);
    // The time the terms see (Point::t).
    void setTime(double t) { binding_->setTime(t); }
    // The largest infinity norm of an element matrix of the stiffness terms
    // that an extended assembly did not make spare rigid motions: their
    // rounding enters the system as it is.
    double unprojectedNorm() const { return unprojectedNorm_; }
    // A CoefficientError where a coefficient that must stay positive was not,
    // in the assemblies since the last clear.
    void requirePositiveCoefficients() const;
    void clearCoefficientRecord() { binding_->clearNotPositive(); }

private:
    using Matrix = double[4][4];
    // An element result kept for the slot's length, where it depends on
    // nothing else (Invariant): a uniform mesh computes it once.
    template <class T> struct Kept
    {
        bool valid = false;
        T value[4][4];
    };
    struct Slot
    {
        Element element;
        bool holdsSolution; // its nodal values may be non-zero
        long lastUse;
        Kept<double> stiffness;
        Kept<Extended> stiffnessExtended;
        Kept<QuadExtended> stiffnessQuad;
        Kept<double> mass;
        Kept<double> load;      // value[0]: the element's F
        Kept<double> groups[3]; // the stiffness of each group of groups_, in double
        bool groupsKept;        // every group's is valid

        void forget()
        {
            stiffness.valid = stiffnessExtended.valid = stiffnessQuad.valid = mass.valid = load.valid = false;
            groups[0].valid = groups[1].valid = groups[2].valid = groupsKept = false;
        }
        template <class T> Kept<T>& keptStiffness()
        {
            if constexpr (std::is_same<T, double>::value)
                return stiffness;
            else if constexpr (std::is_same<T, Extended>::value)
                return stiffnessExtended;
            else
                return stiffnessQuad;
        }
    };

    const Discretisation& discretisation_;
    std::unique_ptr<FormBinding> binding_;   // the elements point to it
    std::unique_ptr<CombinedFields> fields_; // several fields: their element matrices; null for one
    std::unique_ptr<LoadTables> loadTables_; // a Lagrange element's, for FormBinding::singleLoad
    std::vector<Slot> slots_;
    long clock_;
    int nodes_;                                // element functions
    int stride_;                               // global unknowns from one element to the next
    double sign_[4];                           // element function -> global unknown
    bool signed_;                              // some sign is -1 (Hermite)
    bool hermite_;                             // slopes among the unknowns
    std::vector<RigidMotions> groups_;         // the stiffness groups that have terms
    bool keepStiffness_, keepMass_, keepLoad_; // Invariant
    Slot* current_ = nullptr;                  // the slot of the element prepared last
    double unprojectedNorm_ = 0.0;
    double sparingDefect_ = 0.0;
    TNT::Array1D<double> local_; // one element's nodal values, in the element's signs

    // The element ready for mesh element e, with its nodal values (and
    // local_) taken from U; null stands for zero.
    Element& prepare(int e, const double* U);
    Slot& slotFor(double length)
    {
        // Neighbours mostly share their length: checked in line.
        return current_ != nullptr && current_->element.get_m_db_Length() == length ? *current_
                                                                                      : slotAmongAll(length);
    }
    Slot& slotAmongAll(double length);
    // One K computation of the selected terms, left in the element, or
    // copied in global signs.
    void computeStiffness(Element& element, const FormBinding::Selection& parts);
    void selectedStiffness(Element& element, const FormBinding::Selection& parts, Matrix& K);
    // The prepared element's stiffness: each group of terms made to spare
    // its rigid motions where T is extended.
    template <class T> void elementStiffness(Element& element, int e, T (&K)[4][4]);
    // The stiffness in T that element e's slot keeps, or null where it keeps none yet.
    template <class T> const T (*keptStiffnessOf(int e))[4];
    template <class T> void computeElementStiffness(Element& element, int e, T (&K)[4][4]);
    // The element's load F, from the slot where it is kept.
    double elementLoad(Element& element, int i);
    void checkSpared(Element& element, int e, const FormBinding::Selection& parts, const ElementMotions& motions,
                     const Matrix& K);
    // The prepared element's stiffness of the k-th group of groups_, in
    // double and global signs, kept in its slot where invariant.
    const Matrix& groupStiffness(Element& element, int e, std::size_t k);
    // The magnitude of row i's stiffness terms.
    template <class T> double termMagnitude(const T (&Ke)[4][4], int e, int i, const double* U) const
    {
        if (groups_.empty())
            return 0.0;
        if constexpr (std::is_same<T, double>::value)
        {
            double sum = 0.0;
            for (std::size_t k = 0; k < groups_.size(); ++k)
                sum += rowMagnitude(current_->groups[k].value, e, i, U);
            return sum;
        }
        else
        {
            Matrix K;
            for (int r = 0; r < nodes_; ++r)
                for (int c = 0; c < nodes_; ++c)
                    K[r][c] = ToDouble(Ke[r][c]);
            return rowMagnitude(K, e, i, U);
        }
    }
    // sum_j |K_ij| |u_j| for row i of element e.
    double rowMagnitude(const Matrix& K, int e, int i, const double* U) const;
    // The sum of the groups' matrices of the slot, as elementStiffness sums them.
    void sumOfGroups(Matrix& K) const;
    // K_e(U) (U_e - s) - F_e by groups, s the rigid motion each group spares.
    // K_e u_e of element e by its groups (each on the values less its
    // motion), their matrices computed where the slot does not keep them.
    void stiffnessByGroups(Element& element, int e, const double* U, double (&product)[4]);
    void productOfGroups(const Slot& slot, int e, const double* U, double (&product)[4]) const;
    template <int N> void productOfGroups(const Slot& slot, int e, const double* U, double (&product)[4]) const;
    template <int N> void addLinearResidualOf(const double* U, double* residual);
    // The element's F of the load terms, in global signs, kept in its slot.
    void computeLoad(Element& element);
    // The element's load without the Element where the binding can (FormBinding::singleLoad).
    bool directLoad(const Element& element, double (&F)[4]);
    void elementMass(Element& element, Matrix& M);
    void checkMisread() const;
    [[noreturn]] void throwNotFinite(Element& element, const char* what) const;
    int unknown(int e, int k) const { return stride_ * e + k; }
};

template <class T> void Assembler::elementStiffness(Element& element, int e, T (&K)[4][4])
{
    const int N = nodes_;
    if (!keepStiffness_)
        return computeElementStiffness(element, e, K);
    Kept<T>& kept = current_->keptStiffness<T>();
    if (!kept.valid)
    {
        computeElementStiffness(element, e, kept.value);
        kept.valid = true;
    }
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            K[i][j] = kept.value[i][j];
}

template <class T> void Assembler::computeElementStiffness(Element& element, int e, T (&K)[4][4])
{
    const int N = nodes_;
    bool first = true;
    for (RigidMotions spared : groups_)
    {
        const FormBinding::Selection& parts = binding_->stiffness(spared);
        const bool project = !std::is_same<T, double>::value && spared != RigidMotions::None;
        if (!project && !binding_->declares(spared))
        {
            // In double, sparing rigid motions to rounding is all there is.
            computeStiffness(element, parts);
            for (int i = 0; i < N; ++i)
            {
                double row = 0.0;
                for (int j = 0; j < N; ++j)
                {
                    const double k =
                        signed_ ? sign_[i] * sign_[j] * element.get_m_mdb_K(i, j) : element.get_m_mdb_K(i, j);
                    K[i][j] = first ? T(k) : K[i][j] + T(k);
                    row += std::fabs(k);
                }
                if (!std::is_same<T, double>::value)
                    unprojectedNorm_ = std::max(unprojectedNorm_, row);
            }
            first = false;
            continue;
        }
        Matrix Kd;
        selectedStiffness(element, parts, Kd);
        const ElementMotions motions =
            MotionsOf(spared, N, discretisation_.interpolation().isHermite(), discretisation_.mesh().elementLength(e));
        checkSpared(element, e, parts, motions, Kd);
        T Kg[4][4];
        SpareRigidMotions(Kd, Kg, N, project ? motions : ElementMotions{});
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                K[i][j] = first ? Kg[i][j] : K[i][j] + Kg[i][j];
        first = false;
    }
    if (first)
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                K[i][j] = T(0.0);
}

template <class T> void Assembler::addStiffnessAndLoad(const double* U, BandMatrix<T>& K, T* F)
{
    const int N = nodes_;
    const bool load = F != nullptr && !binding_->loads().empty();
    T Ke[4][4];
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        Element& element = prepare(e, U);
        elementStiffness(element, e, Ke);
        if (load)
            computeLoad(element);
        for (int i = 0; i < N; ++i)
        {
            const int gi = unknown(e, i);
            for (int j = 0; j < N; ++j)
                K.At(gi, unknown(e, j)) += Ke[i][j];
            if (load)
                F[gi] += T(elementLoad(element, i));
        }
    }
}

template <class T> void Assembler::elementResidual(int e, const double* U, T (&residual)[4])
{
    const int N = nodes_;
    T Ke[4][4];
    Element& element = prepare(e, U);
    elementStiffness(element, e, Ke);
    const bool load = !binding_->loads().empty();
    if (load)
        computeLoad(element);
    for (int i = 0; i < N; ++i)
    {
        T sum(load ? -elementLoad(element, i) : 0.0);
        for (int j = 0; j < N; ++j)
            sum += Ke[i][j] * T(U == nullptr ? 0.0 : U[unknown(e, j)]);
        residual[i] = sum;
    }
}

template <class T> void Assembler::addLoad(T* F)
{
    if (binding_->loads().empty())
        return;
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        Element& element = prepare(e, nullptr);
        computeLoad(element);
        for (int i = 0; i < nodes_; ++i)
            F[unknown(e, i)] += T(elementLoad(element, i));
    }
}

template <class T, class Sum> void Assembler::addProduct(const double* X, Sum* Y, const char* zeroAt)
{
    const int N = nodes_;
    T computed[4][4];
    double x[4];
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        const T(*K)[4] = keptStiffnessOf<T>(e);
        if (K == nullptr)
        {
            elementStiffness(prepare(e, nullptr), e, computed);
            K = computed;
        }
        for (int j = 0; j < N; ++j)
            x[j] = zeroAt != nullptr && zeroAt[unknown(e, j)] ? 0.0 : X[unknown(e, j)];
        AddProductTo(K, x, N, Y + unknown(e, 0));
    }
}

template <class T> void Assembler::stiffnessOf(int e, T (&K)[4][4]) { elementStiffness(prepare(e, nullptr), e, K); }

template <class T> const T (*Assembler::keptStiffnessOf(int e))[4]
{
    if (!keepStiffness_)
        return nullptr;
    Slot& slot = slotFor(discretisation_.mesh().elementLength(e));
    const Kept<T>& kept = slot.keptStiffness<T>();
    if (!kept.valid)
        return nullptr;
    current_ = &slot;
    slot.lastUse = ++clock_;
    return kept.value;
}

template <class T> void Assembler::elementMatrices(int e, const double* U, T (&K)[4][4], T (&F)[4])
{
    Element& element = prepare(e, U);
    elementStiffness(element, e, K);
    const bool load = !binding_->loads().empty();
    if (load)
        computeLoad(element);
    for (int i = 0; i < nodes_; ++i)
        F[i] = T(load ? elementLoad(element, i) : 0.0);
}

template <class T>
void Assembler::addTangentAndResidual(const double* U, BandMatrix<double>& tangent, T* residual, double* magnitudes)
{
    const int N = nodes_;
    const bool load = !binding_->loads().empty();
    const bool tangents = !binding_->tangents().empty();
    T Ke[4][4];
    Matrix dK{};
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        Element& element = prepare(e, U);
        if (load)
            computeLoad(element);
        double byGroups[4];
        if constexpr (std::is_same<T, double>::value)
        {
            // The groups' matrices, computed once for the residual, sum to K.
            stiffnessByGroups(element, e, U, byGroups);
            for (int i = 0; i < N; ++i)
                byGroups[i] -= load ? elementLoad(element, i) : 0.0;
            sumOfGroups(Ke);
        }
        else
            elementStiffness(element, e, Ke);
        if (tangents)
            selectedStiffness(element, binding_->tangents(), dK);
        for (int i = 0; i < N; ++i)
        {
            const int gi = unknown(e, i);
            T sum(load ? -elementLoad(element, i) : 0.0);
            for (int j = 0; j < N; ++j)
            {
                tangent.At(gi, unknown(e, j)) += ToDouble(Ke[i][j]) + dK[i][j];
                // The global unknown is the element's coefficient times its sign.
                sum += Ke[i][j] * T(sign_[j] * local_[j]);
            }
            if constexpr (std::is_same<T, double>::value)
                sum = byGroups[i];
            residual[gi] += sum;
            if (magnitudes != nullptr)
                magnitudes[gi] += termMagnitude<T>(Ke, e, i, U) + (load ? std::fabs(elementLoad(element, i)) : 0.0);
        }
    }
}

} // namespace fem1d

#endif
