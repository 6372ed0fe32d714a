#ifndef FEM1D_APP_PHYSICS_DERIVEDQUANTITIES_H
#define FEM1D_APP_PHYSICS_DERIVEDQUANTITIES_H

#include <memory>

#include "fem1d.h"
#include "language/problem.h"

namespace fem1d::app
{

// The conductivity a(x)(1 + beta u) where the field is u: the stiffness of
// Diffusion and its flux both take it from here.
inline double Conductivity(const Coefficients& c, double x, double u) { return c.a(x) * (1.0 + c.beta * u); }

// A static solution's columns at one place, seen from one element.
// Diffusion: the field u, its derivative du/dx and the flux -a(x, u) u'.
// Beam: the field w, its slope dw/dx, the moment EI w'' and the shear
// (EI w'')' - N w'. Timoshenko: w, the rotation theta of the sections, the
// moment EI theta' and the shear -kGA (w' - theta) - N w'. The shear is the
// transverse force that a cut transmits, dM/dx less the axial force's
// N w', so that the reactions balance the loads. The members of the other
// physics are zero.
struct StaticValues
{
    double field = 0.0;
    double derivative = 0.0;
    double flux = 0.0;
    double moment = 0.0;
    double shear = 0.0;
};

// The quantities that a static solution gives besides its field, with the
// coefficients of the region that holds each element.
//
// At the ends of an element they come from its own equilibrium
// (ElementEndForces, computed once here): exact wherever the nodal values
// are, and without the round-off of high derivatives on fine meshes. The
// field and the slope (or rotation) there are the nodal unknowns; du/dx is
// the flux over -a(x, u). Inside an element (the interior nodes of orders 2
// and 3, the points of a plot) they are the derivatives of the element's
// field: M = EI w'' and V = EI' w'' + EI w''' - N w', w''' constant on a
// cubic element; M = EI theta' and V = -kGA (w' - theta) - N w' for
// Timoshenko.
class DerivedQuantities
{
public:
    DerivedQuantities(const Problem& problem, const Model& model, const StaticSolution& solution);
    // A time-dependent solution's field at a time, with its end forces
    // (ElementEndForces of the state: inertia, capacity and damping in them).
    DerivedQuantities(const Problem& problem, const StaticSolution& solution, ElementEndForces forces);

    StaticValues atEnd(int e, ElementEnd end) const;
    // x within element e or at its ends.
    StaticValues inside(int e, double x) const;
    // At x in element e by the element's statics from its start: the flux
    // q(a) + the integral of f - b u' - c u from a to x (Diffusion), the
    // shear V(a) + the integral of q - k w and the moment M(a) + V(a)(x - a)
    // + the integral of (x - t)(q - k w) + the integral of N w' (either
    // beam: dM/dx = V + N w'), the field's terms from the element's field.
    // At the element's end it meets the end's value to the rounding of the
    // integrals: curves of the flux, moment and shear without kinks at the
    // nodes. The field and its derivative as inside.
    StaticValues statics(int e, double x) const;
    const ElementEndForces& endForces() const { return forces_; }

private:
    const Problem& problem_;
    const StaticSolution& solution_;
    ElementEndForces forces_;
    std::unique_ptr<FieldSolution> rotation_; // Timoshenko: theta

    const Coefficients& coefficientsIn(int e) const;
};

} // namespace fem1d::app

#endif
