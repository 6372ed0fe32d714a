#ifndef FEM1D_PHYSICS_CATALOGUE_H
#define FEM1D_PHYSICS_CATALOGUE_H

#include <string>

#include "physics/coefficient.h"
#include "physics/term.h"

// The terms of a weak form, each a Term that knows its name, where it goes,
// the rigid motions it spares and the derivatives it needs. u is the trial
// function (w for a beam), v the test function; coefficients are constants
// or callables of a Point.
namespace fem1d::terms
{

// a u' v': -(a u')' in the equation. Spares the constants. The diffusion,
// nonlinear diffusion and bending coefficients must stay positive.
Term Diffusion(Coefficient a);
// a (1 + beta u) u' v' with its Newton tangent a beta du u' v' (du the
// trial function): -(a (1 + beta u) u')' in the equation. Spares the constants.
Term NonlinearDiffusion(Coefficient a, Coefficient beta);
// b u' v: b u' in the equation. Spares the constants; not symmetric.
Term Convection(Coefficient b);
// c u v: c u in the equation (a fin's loss, an absorption).
Term Reaction(Coefficient c);
// EI w'' v'': (EI w'')'' in the equation. Spares the straight lines; needs
// slopes continuous between elements (Interpolation::Hermite()).
Term Bending(Coefficient EI);
// k w v: an elastic foundation k w in the equation.
Term Foundation(Coefficient k);
// m u v into the mass matrix: m d2u/dt2 (or m du/dt) in the equation.
Term Mass(Coefficient m);
// f v into the load: a source f on the right-hand side; with a time
// function, f g(t).
Term Source(Coefficient f, TimeFunction g = {});
// q v into the load: a distributed load q on a beam; with a time function, q g(t).
Term Load(Coefficient q, TimeFunction g = {});

// The Timoshenko beam, on Interpolation::Timoshenko()'s fields w (0) and
// theta (1), the rotation of the sections; Foundation, Mass and Load act on
// w as they do on a Hermite beam.
//
// EI theta' psi': (EI theta')' in the rotation's equation. Spares the
// beam's rigid motions (w = a + b x, theta = b); EI must stay positive.
Term TimoshenkoBending(Coefficient EI);
// kappa G A (w' - theta)(v' - psi), the shear strain's energy:
// -(kappa G A (w' - theta))' in the deflection's equation and
// -kappa G A (w' - theta) in the rotation's. The product of the trial and
// test functions' shear strains, each taken whole (on a thin element they
// are far smaller than w' and theta, whose separate products would lose
// them to rounding); spares the rigid motions; kappa G A must stay positive.
Term Shear(Coefficient kappaGA);
// rhoI theta psi into the mass matrix: the rotary inertia of the sections.
Term RotaryInertia(Coefficient rhoI);

// N w' v': the geometric stiffness of an axial force N (tension positive)
// on a beam's deflection, -(N w')' in its equation, in either beam theory
// (on the slope of w: for a Timoshenko column, Engesser's buckling load).
// Spares the translations. Compression (N < 0) lowers the stiffness, and
// SolveBuckling finds the factors of N at which it vanishes.
Term AxialForce(Coefficient N);

// The user's own terms, named for messages. A stiffness term may declare
// the rigid motions it spares; that is checked on every element (its
// matrix times each motion must vanish to rounding). On a discretisation
// without continuous slopes the second derivatives a term is given are not
// numbers, so that a term that reads them is reported, not silently wrong.
Term Stiffness(std::string name, BilinearFunction integrand, RigidMotions spares = RigidMotions::None);
Term Mass(std::string name, BilinearFunction integrand);
// Load terms see the test function's value and first derivative.
Term Load(std::string name, LinearFunction integrand);

// Any term goes between the test function of one field and the trial
// function of another with Term::between, and several make one with
// Term::add: on the fields u (0) and v (1),
//
//     terms::Reaction(c).add(terms::Reaction(-c).between(0, 1))
//
// is c (u - v) in u's equation.

} // namespace fem1d::terms

#endif
