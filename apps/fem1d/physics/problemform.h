#ifndef FEM1D_APP_PHYSICS_PROBLEMFORM_H
#define FEM1D_APP_PHYSICS_PROBLEMFORM_H

#include <vector>

#include "fem1d.h"
#include "language/problem.h"

namespace fem1d::app
{

// The weak form of a problem's equation from the library's catalogue of
// terms, each coefficient taken from the region of the point (the mesh
// element's data number) at its x. Diffusion: the diffusion with the
// conductivity a(x)(1 + beta u) (and its tangent where some beta is not
// zero), the convection b(x), the reaction c(x), the source f(x) and the
// capacity m(x). Beam: the bending EI(x), the foundation k(x), the load q(x),
// the mass rhoA(x) and the axial force N(x). Timoshenko: its bending EI(x)
// and shear kGA(x), the rotary inertia rhoI(x), and the others as for Beam,
// on w. Terms zero everywhere are left out, which spares their quadrature
// (and, for the axial force, the check of a static solve against buckling). A source or load with a
// time function in some region is a term of its own, scaled by the function.
class Physics1D
{
public:
    explicit Physics1D(const Problem& problem);
    // The form's coefficients read this object's regions: no copies.
    Physics1D(const Physics1D&) = delete;
    Physics1D& operator=(const Physics1D&) = delete;

    const WeakForm& form() const { return form_; }

private:
    std::vector<Coefficients> regions_;
    Physics physics_;
    WeakForm form_;

    WeakForm makeForm() const;
    WeakForm diffusionForm() const;
    WeakForm beamForm() const;
    // The terms both beam theories share: foundation, load, mass and axial force.
    void addBeamTerms(WeakForm& form) const;
    // The member's value at a point, from the point's region.
    Coefficient regional(LinearFunction Coefficients::*member) const;
    // The load terms of a member whose regions may carry time functions:
    // one term for each function, zero in the regions of the others.
    void addLoads(WeakForm& form, LinearFunction Coefficients::*member, TimeShape Coefficients::*time,
                  Term (*make)(Coefficient, TimeFunction)) const;
    bool anyNonZero(LinearFunction Coefficients::*member) const;
};

} // namespace fem1d::app

#endif
