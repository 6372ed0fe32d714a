#ifndef FEM1D_APP_PHYSICS_DERIVEDQUANTITIES_H
#define FEM1D_APP_PHYSICS_DERIVEDQUANTITIES_H

#include "fem1d.h"
#include "language/problem.h"

namespace fem1d::app
{

// The conductivity a(x)(1 + beta u) where the field is u: the stiffness of
// Diffusion and its flux both take it from here.
inline double Conductivity(const Coefficients& c, double x, double u) { return c.a(x) * (1.0 + c.beta * u); }

// The quantities that a solution of the problem gives besides its field, in
// element e at x (x within the element or at its ends: one-sided values at
// its nodes), with the coefficients of the region that holds the element.
//
// Diffusion: the flux -a(x)(1 + beta u)u'. Beam: the moment EI w'' and the
// shear (EI w'')' = EI' w'' + EI w''', w''' being constant on a cubic element.
class DerivedQuantities
{
public:
    DerivedQuantities(const Problem& problem, const FieldSolution& solution) : problem_(problem), solution_(solution) {}

    // u is the field's value at x, which the caller has at hand: at a node,
    // the node's unknown.
    double flux(int e, double x, double u) const;
    double moment(int e, double x) const;
    double shear(int e, double x) const;

private:
    const Problem& problem_;
    const FieldSolution& solution_;

    const Coefficients& coefficientsIn(int e) const;
};

} // namespace fem1d::app

#endif
