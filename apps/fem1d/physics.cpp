/*
 * Copies each region's coefficients at construction and assembles the weak form from them. Each
 * coefficient is a closure that picks the point's region from that copy and evaluates the chosen
 * member at the point's x. The closures hold a pointer to this object's region vector, so the form
 * depends on the Physics1D staying alive and in place.
 */
#include "physics.h"

namespace fem1d::app
{

Physics1D::Physics1D(const Problem& in_o_Problem) : m_e_Physics(in_o_Problem.m_e_Physics)
{
    for (const Region& l_o_Region : in_o_Problem.m_v_Regions)
        m_v_Regions.push_back(l_o_Region.m_o_Coefficients);
}

Coefficient Physics1D::Of(LinearFunction Coefficients::*in_ptr_Member) const
{
    const std::vector<Coefficients>* l_v_ptrRegions = &m_v_Regions;
    // p.region must be a valid index into the copied regions.
    return [l_v_ptrRegions, in_ptr_Member](const Point& p) { return ((*l_v_ptrRegions)[p.region].*in_ptr_Member)(p.x); };
}

bool Physics1D::AnyNonZero(LinearFunction Coefficients::*in_ptr_Member) const
{
    for (const Coefficients& c : m_v_Regions)
        if ((c.*in_ptr_Member).m_db_StartValue != 0.0 || (c.*in_ptr_Member).m_db_EndValue != 0.0)
            return true;
    return false;
}

WeakForm Physics1D::MakeForm() const
{
    WeakForm form;
    if (m_e_Physics == Physics::Beam)
    {
        form += terms::Bending(Of(&Coefficients::EI));
        // Foundation and load are optional, but bending and mass are always added.
        if (AnyNonZero(&Coefficients::k))
            form += terms::Foundation(Of(&Coefficients::k));
        if (AnyNonZero(&Coefficients::q))
            form += terms::Load(Of(&Coefficients::q));
        form += terms::Mass(Of(&Coefficients::rhoA));
        return form;
    }
    bool l_b_Nonlinear = false;
    // One region with a nonzero beta makes the whole domain use the nonlinear diffusion term.
    for (const Coefficients& c : m_v_Regions)
        l_b_Nonlinear = l_b_Nonlinear || c.m_db_Beta != 0.0;
    const std::vector<Coefficients>* l_v_ptrRegions = &m_v_Regions;
    form += l_b_Nonlinear ? terms::NonlinearDiffusion(Of(&Coefficients::a), [l_v_ptrRegions](const Point& p)
                                                      { return (*l_v_ptrRegions)[p.region].m_db_Beta; })
                          : terms::Diffusion(Of(&Coefficients::a));
    // Convection is always added; reaction and source are added only where some region has them
    // nonzero.
    form += terms::Convection(Of(&Coefficients::b));
    if (AnyNonZero(&Coefficients::c))
        form += terms::Reaction(Of(&Coefficients::c));
    if (AnyNonZero(&Coefficients::f))
        form += terms::Source(Of(&Coefficients::f));
    form += terms::Mass(Of(&Coefficients::m));
    return form;
}

} // namespace fem1d::app
