#ifndef FEM1D_ASSEMBLER_H
#define FEM1D_ASSEMBLER_H

#include <type_traits>
#include <vector>

#include "linalg/bandmatrix.h"
#include "mesh/discretisation.h"
#include "element.h"
#include "precision/extended.h"
#include "assembly/sparerigidmotions.h"

namespace fem1d
{

// The caller's physics: the object handed back to every integrand, the
// integrands of K, dK, M and F (null where a solve does not need them), and
// the caller's IntegrationPoint, written before every integrand call with
// the physical place of the call (null: not needed).
//
// The stiffness is K + K0. K0 (optional) holds the terms that resist rigid
// motion (a reaction c u v, a foundation k w v), so that K can be declared
// to spare the motions of rigidMotions: Arithmetic::Extended then makes
// every element's K spare them to extended precision, which round-off in
// the integrands would otherwise break.
struct Integrands
{
    void* object = nullptr;
    FunctionCalculK K = nullptr;
    FunctionCalculK k0 = nullptr;
    RigidMotions rigidMotions = RigidMotions::None;
    FunctionCalculdK dK = nullptr;
    FunctionCalculM M = nullptr;
    FunctionCalculF F = nullptr;
    IntegrationPoint* integrationPoint = nullptr;
};

// Global assembly of the element contributions into band storage, in the
// scalar type T of the target. A few Elements, with full-precision rules,
// serve every mesh element in turn, each keeping its tables for one length:
// an element whose length one of them has reuses it (the lengths of a
// uniform mesh take a handful of values that differ by the rounding of the
// coordinates), and only a new length refills the tables of the element
// used longest ago. Each one's origin, data number and nodal values are set
// for the mesh element before the integrands run.
class Assembler
{
public:
    Assembler(const Discretisation& discretisation, const Integrands& integrands);

    // Adds K(U) into K and F(U) into F (F may be null). U holds the global
    // unknowns; null stands for zero.
    template <class T> void AddStiffnessAndLoad(const double* U, BandMatrix<T>& K, T* F);
    // Adds K(U) + dK(U) into the tangent and K(U) U - F(U) into the residual.
    template <class T> void AddTangentAndResidual(const double* U, BandMatrix<double>& tangent, T* residual);
    void AddMass(BandMatrix<double>& M);
    // The sum over the elements of u_e^T K_e(U) u_e.
    double StiffnessEnergy(const double* U);

private:
    struct Slot
    {
        Element element;
        bool holdsSolution; // its nodal values may be non-zero
        long lastUse;
    };

    const Discretisation& discretisation_;
    Integrands integrands_;
    std::vector<Slot> slots_;
    long clock_;
    int nodes_;                  // element functions
    int stride_;                 // global unknowns from one element to the next
    double sign_[4];             // element function -> global unknown
    TNT::Array1D<double> local_; // one element's nodal values, in the element's signs

    // The element ready for mesh element e, with its nodal values (and
    // local_) taken from U; null stands for zero.
    Element& Prepare(int e, const double* U);
    // The prepared element's K + K0 in global signs, K made to spare its
    // rigid motions where T is extended.
    template <class T> void ElementStiffness(Element& element, int e, T (&out)[4][4]);
    int unknown(int e, int k) const { return stride_ * e + k; }
};

template <class T> void Assembler::ElementStiffness(Element& element, int e, T (&out)[4][4])
{
    const int N = nodes_;
    element.CalculLocalMatrixK();
    if constexpr (std::is_same<T, double>::value)
    {
        // In double, sparing rigid motions to rounding is all there is.
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                out[i][j] = sign_[i] * sign_[j] * element.get_m_mdb_K(i, j);
    }
    else
    {
        double Kd[4][4];
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                Kd[i][j] = sign_[i] * sign_[j] * element.get_m_mdb_K(i, j);
        SpareRigidMotions(Kd, out, N, discretisation_.interpolation().isHermite(), integrands_.rigidMotions,
                          discretisation_.mesh().elementLength(e));
    }
    if (integrands_.k0 == nullptr)
        return;
    element.set_FunctionCalculK(integrands_.k0);
    element.CalculLocalMatrixK();
    element.set_FunctionCalculK(integrands_.K);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            out[i][j] += T(sign_[i] * sign_[j] * element.get_m_mdb_K(i, j));
}

template <class T> void Assembler::AddStiffnessAndLoad(const double* U, BandMatrix<T>& K, T* F)
{
    const int N = nodes_;
    const int elements = discretisation_.mesh().elementCount();
    const bool load = F != nullptr && integrands_.F != nullptr;
    T Ke[4][4];
    for (int e = 0; e < elements; ++e)
    {
        Element& element = Prepare(e, U);
        ElementStiffness(element, e, Ke);
        if (load)
            element.CalculForce();
        for (int i = 0; i < N; ++i)
        {
            const int gi = unknown(e, i);
            for (int j = 0; j < N; ++j)
                K.At(gi, unknown(e, j)) += Ke[i][j];
            if (load)
                F[gi] += T(sign_[i] * element.get_m_mdb_F(i));
        }
    }
}

template <class T> void Assembler::AddTangentAndResidual(const double* U, BandMatrix<double>& tangent, T* residual)
{
    const int N = nodes_;
    const int elements = discretisation_.mesh().elementCount();
    const bool load = integrands_.F != nullptr;
    const bool derivative = integrands_.dK != nullptr;
    T Ke[4][4];
    for (int e = 0; e < elements; ++e)
    {
        Element& element = Prepare(e, U);
        ElementStiffness(element, e, Ke);
        if (derivative)
            element.CalculLocalMatrixdK();
        if (load)
            element.CalculForce();
        for (int i = 0; i < N; ++i)
        {
            const int gi = unknown(e, i);
            T l_Residual(load ? -sign_[i] * element.get_m_mdb_F(i) : 0.0);
            for (int j = 0; j < N; ++j)
            {
                const double dKij = derivative ? sign_[i] * sign_[j] * element.get_m_mdb_dK(i, j) : 0.0;
                tangent.At(gi, unknown(e, j)) += ToDouble(Ke[i][j]) + dKij;
                // The global unknown is the element's coefficient times its sign.
                l_Residual += Ke[i][j] * T(sign_[j] * local_[j]);
            }
            residual[gi] += l_Residual;
        }
    }
}

} // namespace fem1d

#endif
