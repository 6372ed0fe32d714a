// The toolkit's path before its weak-form layer, kept as the benchmarks'
// reference: the caller's function-pointer integrands handed straight to a
// few cached Elements, then the same band storage, conditions and solvers.
#ifndef FEM1D_BENCH_PREVIOUSPATH_H
#define FEM1D_BENCH_PREVIOUSPATH_H

#include <vector>

#include "assembly/applyconditions.h"
#include "element.h"
#include "fem1d.h"
#include "linalg/bandmatrix.h"
#include "solvers/refinedsolver.h"
#include "solvers/systemfactorisation.h"

namespace previous
{

using namespace fem1d;

// The previous assembler's linear path, as it was: a few cached Elements
// keyed by length (the one used longest ago refilled for a new length),
// each given the mesh element's origin, data number and number, then K
// (which had no rigid motions declared here) and F scattered with signs.
template <class T>
class Assembler
{
public:
    Assembler(const Discretisation& discretisation, FunctionCalculK k, FunctionCalculF f, IntegrationPoint* point)
        : discretisation_(discretisation), nodes_(discretisation.interpolation().nodeCount())
    {
        Element element(discretisation.interpolation().elementType(), nodes_, 0,
                        discretisation.mesh().elementLength(0), 0, RuleDigits::Full);
        element.set_Object(point);
        element.set_FunctionCalculK(k);
        element.set_FunctionCalculF(f);
        element.set_IntegrationPoint(point);
        slots_.reserve(kSlots);
        slots_.push_back({element, 0});
        for (int i = 0; i < nodes_; ++i)
            sign_[i] = discretisation.sign(i);
    }

    void add(BandMatrix<T>& K, T* F)
    {
        const int N = nodes_;
        T Ke[4][4];
        for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
        {
            Element& element = prepare(e);
            element.CalculLocalMatrixK();
            for (int i = 0; i < N; ++i)
                for (int j = 0; j < N; ++j)
                    Ke[i][j] = sign_[i] * sign_[j] * element.get_m_mdb_K(i, j);
            element.CalculForce();
            for (int i = 0; i < N; ++i)
            {
                const int gi = discretisation_.unknown(e, i);
                for (int j = 0; j < N; ++j)
                    K.At(gi, discretisation_.unknown(e, j)) += Ke[i][j];
                F[gi] += T(sign_[i] * element.get_m_mdb_F(i));
            }
        }
    }

private:
    static constexpr std::size_t kSlots = 4;
    struct Slot
    {
        Element element;
        long lastUse;
    };
    const Discretisation& discretisation_;
    int nodes_;
    double sign_[4] = {1.0, 1.0, 1.0, 1.0};
    std::vector<Slot> slots_;
    long clock_ = 0;

    Element& prepare(int e)
    {
        const Mesh& mesh = discretisation_.mesh();
        const double length = mesh.elementLength(e);
        Slot* chosen = nullptr;
        for (Slot& slot : slots_)
            if (slot.element.get_m_db_Length() == length)
            {
                chosen = &slot;
                break;
            }
        if (chosen == nullptr)
        {
            if (slots_.size() < kSlots)
            {
                slots_.push_back(slots_.front());
                chosen = &slots_.back();
            }
            else
            {
                chosen = &slots_.front();
                for (Slot& slot : slots_)
                    if (slot.lastUse < chosen->lastUse)
                        chosen = &slot;
            }
            chosen->element.set_m_db_Length(length);
        }
        chosen->lastUse = ++clock_;
        Element& element = chosen->element;
        element.set_m_db_Origin(mesh.node(e));
        element.set_m_int_DataNumber(mesh.region(e));
        element.set_m_int_ElementNumber(e);
        return element;
    }
};

// u(0) = u(1) = 0, solved in the arithmetic given; returns u at the middle node.
inline double Solve(int n, Arithmetic arithmetic, FunctionCalculK k, FunctionCalculF f)
{
    const Discretisation discretisation(Mesh(0.0, 1.0, n), Interpolation::Lagrange(1));
    IntegrationPoint point{};
    Conditions conditions(n + 1);
    conditions.prescribe(0, 0.0);
    conditions.prescribe(n, 0.0);
    if (arithmetic == Arithmetic::Double)
    {
        BandMatrix<double> K(n + 1, 1);
        LargeVector<double> U(n + 1, 0.0);
        Assembler<double>(discretisation, k, f, &point).add(K, U.data());
        const PrescribedRows<double> rows(conditions, K, U.data());
        FactoriseSystem(std::move(K), FactorisationMethod::Automatic, discretisation).Solve(U.data());
        return U[n / 2];
    }
    BandMatrix<Extended> K(n + 1, 1);
    LargeVector<Extended> F(n + 1, Extended(0.0));
    Assembler<Extended>(discretisation, k, f, &point).add(K, F.data());
    const PrescribedRows<Extended> rows(conditions, K, F.data());
    RefinedSolver<Extended> solver(K, FactorisationMethod::Automatic, discretisation);
    LargeVector<double> U(n + 1, 0.0);
    solver.Solve(F.data(), U.data());
    return U[n / 2];
}

} // namespace previous

#endif
