#ifndef FEM1D_RESULTS_ELEMENTENDFORCES_H
#define FEM1D_RESULTS_ELEMENTENDFORCES_H

#include "model/model.h"
#include "results/staticsolution.h"
#include "results/timestate.h"
#include "support/largevector.h"

namespace fem1d
{

enum class ElementEnd
{
    Start, // the end at the element's smaller x
    End
};

// Forces on the whole domain: their sum, and for Hermite discretisations
// their moment about the domain's start x0 (a force P at x counts P (x - x0),
// a moment conjugate to the slope counts as it is).
struct Resultant
{
    double force = 0.0;
    double moment = 0.0;
};

// The forces at each element's ends from the element's own equilibrium, the
// way a structural program computes member end forces: K_e u_e - F_e of
// element e, in global signs, is what the rest of the domain exerts on it
// through its end unknowns. For a diffusion form (-(a u')' + ... = f) on
// [a, b] it is (q(a), -q(b)) with the flux q = -a u' (a (1 + beta u) u' for
// a nonlinear conductivity); for a beam ((EI w'')'' + ... = q) it is
// (V(a), -M(a), -V(b), M(b)) with the moment M = EI w'' and the shear
// V = (EI w'')'. Terms without derivatives of the test function (reaction,
// convection, foundation) act inside the element and do not enter.
//
// Where the nodal values are exact (constant or piecewise-polynomial data,
// point loads, springs, in one dimension) these end values are exact too,
// unlike the derivatives of the element's field. In the solve's extended
// arithmetic they are computed in double-double, and for a linear solve
// the unknowns' own rounding, which a stiff element multiplies by up to
// (L / h)^3, is taken out: the global residual of the rounded unknowns is
// solved for once more and its forces removed, so that what is left is the
// rounding of the end forces themselves, not n^3 or n^4 times it. A solve
// in double arithmetic, or by Newton's method, gives the end forces of its
// unknowns as they are.
class ElementEndForces
{
public:
    // A ProblemError where the solution is not one of this model.
    ElementEndForces(const Model& model, const StaticSolution& solution);
    // The end forces of a transient state at its time, in double, the
    // loads at that time and the element's inertia (or capacity) and
    // damping forces included: K_e (u + beta v)_e + M_e w_e - F_e(t), with
    // w = du/dt (first order) or a + alpha v (second order, Rayleigh
    // damping alpha M + beta K, its beta part a viscous stress).
    ElementEndForces(const Model& model, const TimeState& state);

    int elementCount() const { return elementCount_; }
    bool isHermite() const { return hermite_; }

    // K_e u_e - F_e of element e at the value (a force) or, for Hermite, the
    // slope (a moment) unknown of the end given. An element outside 0 to
    // elementCount() - 1 is an std::out_of_range; a slope of a Lagrange
    // element a ProblemError.
    double residual(int e, ElementEnd end, UnknownKind kind) const;
    // The flux -a u' of a diffusion form, or the shear (EI w'')' of a beam, at
    // the element's end: the value residual at the start, minus it at the end.
    double flux(int e, ElementEnd end) const;
    double shear(int e, ElementEnd end) const { return flux(e, end); }
    // Hermite: the moment EI w'', minus the slope residual at the start and
    // the residual at the end.
    double moment(int e, ElementEnd end) const;

    // The load terms integrated over the domain, as forces on it.
    const Resultant& distributedLoad() const { return load_; }
    // The forces on the domain of the stiffness terms that act inside the
    // elements (reaction, convection, foundation): minus the integral of
    // c u, b u' or k w. Zero to rounding for a form of diffusion or bending
    // alone. The point loads, the reactions of the fixed values and slopes,
    // the springs' -k u and the Robin ends' -h (u - u_inf) balance these two.
    const Resultant& distributedReaction() const { return reaction_; }
    // A transient state's: minus the integral of the inertia (or capacity)
    // and mass-proportional damping forces, m w; zero for a static solution.
    const Resultant& distributedInertia() const { return inertia_; }

    // The largest force left unbalanced at an unknown that is not
    // prescribed (its elements' end forces, its spring or Robin term and its
    // load), relative to the largest end force: zero but for rounding, and
    // the rounding the end forces carry. It shows where the unknowns in
    // double cannot resolve the stiffest elements: on meshes graded so
    // strongly that an element is some 1e15 times stiffer than the largest
    // (elements 1e5 times shorter, for a beam), or without the correction
    // of the unknowns' rounding (double arithmetic, Newton's method, on
    // fine meshes).
    double imbalance() const { return imbalance_; }

private:
    int elementCount_;
    bool hermite_;
    int perElement_; // the residuals kept for each element: 2, or 4 for Hermite
    LargeVector<double> residuals_;
    Resultant load_;
    Resultant reaction_;
    Resultant inertia_;
    double imbalance_ = 0.0;

    void requireSolutionOf(const Model& model, const FieldSolution& solution) const;
    std::size_t index(int e, ElementEnd end, UnknownKind kind) const;
};

} // namespace fem1d

#endif
