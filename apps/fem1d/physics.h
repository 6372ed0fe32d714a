#ifndef FEM1D_APP_PHYSICS_H
#define FEM1D_APP_PHYSICS_H

#include <vector>

#include "fem1d.h"
#include "problem.h"

namespace fem1d::app
{

// The weak form of both equations from the catalogue of terms, each
// coefficient taken from the region of the point (the element's data number)
// at its x. Diffusion: the diffusion a(x)(1 + beta u) (with its tangent
// where some beta is not zero), the convection b(x), the reaction c(x), the
// source f(x) and the capacity m(x). Beam: the bending EI(x), the
// foundation k(x), the load q(x) and the mass rhoA(x).
class Physics1D
{
public:
    explicit Physics1D(const Problem& in_o_Problem);

    // Terms that are zero everywhere are left out, which spares their quadrature.
    WeakForm MakeForm() const;
    const Coefficients& get_Coefficients(int in_int_DataNumber) const { return m_v_Regions[in_int_DataNumber]; }

private:
    std::vector<Coefficients> m_v_Regions;
    Physics m_e_Physics;

    // The coefficient member's value at the point, from the point's region.
    Coefficient Of(LinearFunction Coefficients::*in_ptr_Member) const;
    bool AnyNonZero(LinearFunction Coefficients::*in_ptr_Member) const;
};

} // namespace fem1d::app

#endif
