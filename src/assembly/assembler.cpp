#include "assembly/assembler.h"

namespace fem1d
{

namespace
{

// Enough for the few lengths of a uniform mesh, which alternate.
constexpr int kSlots = 4;

} // namespace

Assembler::Assembler(const Discretisation& discretisation, const Integrands& integrands)
    : discretisation_(discretisation), integrands_(integrands), clock_(0),
      nodes_(discretisation.interpolation().nodeCount()),
      stride_(discretisation.unknown(1, 0)), sign_{1.0, 1.0, 1.0, 1.0}, local_(nodes_, 0.0)
{
    for (int k = 0; k < nodes_; ++k)
        sign_[k] = discretisation.sign(k);
    Element element(discretisation.interpolation().elementType(), nodes_, 0, discretisation.mesh().elementLength(0), 0,
                    RuleDigits::Full);
    element.set_Object(integrands_.object);
    if (integrands_.K != nullptr)
        element.set_FunctionCalculK(integrands_.K);
    if (integrands_.dK != nullptr)
        element.set_FunctionCalculdK(integrands_.dK);
    if (integrands_.M != nullptr)
        element.set_FunctionCalculM(integrands_.M);
    if (integrands_.F != nullptr)
        element.set_FunctionCalculF(integrands_.F);
    element.set_IntegrationPoint(integrands_.integrationPoint);
    slots_.reserve(kSlots);
    slots_.push_back({element, false, 0});
}

Element& Assembler::Prepare(int e, const double* U)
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
            slots_.push_back(slots_.front()); // reserved: no slot moves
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
    // A linear assembly leaves an element's zero solution as it is (and
    // never reads local_).
    if (U == nullptr && !chosen->holdsSolution)
        return element;
    for (int k = 0; k < nodes_; ++k)
        local_[k] = U == nullptr ? 0.0 : sign_[k] * U[unknown(e, k)];
    element.set_m_db_Solution(local_);
    chosen->holdsSolution = U != nullptr;
    return element;
}

void Assembler::AddMass(BandMatrix<double>& M)
{
    const int N = nodes_;
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        Element& element = Prepare(e, nullptr);
        element.CalculLocalMatrixM();
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                M.At(unknown(e, i), unknown(e, j)) += sign_[i] * sign_[j] * element.get_m_mdb_M(i, j);
    }
}

double Assembler::StiffnessEnergy(const double* U)
{
    const int N = nodes_;
    long double energy = 0.0L;
    double Ke[4][4];
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        Element& element = Prepare(e, U);
        ElementStiffness(element, e, Ke);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                energy += static_cast<long double>(U[unknown(e, i)]) * Ke[i][j] * U[unknown(e, j)];
    }
    return static_cast<double>(energy);
}

} // namespace fem1d
