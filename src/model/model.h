#ifndef FEM1D_MODEL_H
#define FEM1D_MODEL_H

#include "mesh/discretisation.h"
#include "model/conditions.h"
#include "physics/weakform.h"

namespace fem1d
{

// A problem ready for a solver: the discretisation (mesh and unknowns), the
// weak form, and the conditions. Conditions given by position need a node
// there (a breakpoint of the mesh) and act on a field (0 by default: u, or
// a beam's w); slopes are dw/dx on Hermite discretisations only, rotations
// the slope (Hermite) or theta (Timoshenko), and moments act on rotations.
// A ProblemError where the form needs what the discretisation lacks
// (second derivatives without continuous slopes, a field it does not
// have, the shear that shapes the Timoshenko interpolation).
//
// On the Timoshenko interpolation the model sets each element's shear
// ratio EI / (kappa G A) from the form's bending and shear terms (their
// means over the element), so that its discretisation, and the solutions
// made on it, carry the functions the elements were integrated with.
class Model
{
public:
    Model(Discretisation discretisation, WeakForm form);

    const Discretisation& discretisation() const { return discretisation_; }
    const WeakForm& form() const { return form_; }
    const Conditions& conditions() const { return conditions_; }
    // Conditions by unknown, for what the position helpers below do not cover.
    Conditions& conditions() { return conditions_; }

    // Conditions act on field 0 (u, or a beam's w) unless another is given.
    // A time function makes the value given the value times its value at t
    // (the transient solvers'; the static ones refuse a model with one).
    void fixValue(double x, double value, int field = 0);
    void fixValue(double x, double value, TimeFunction time, int field = 0);
    void fixSlope(double x, double slope, TimeFunction time = {});
    void fixRotation(double x, double rotation, TimeFunction time = {});
    void addPointLoad(double x, double force, int field = 0);
    void addPointLoad(double x, double force, TimeFunction time, int field = 0);
    void addPointMoment(double x, double moment, TimeFunction time = {});
    void addSpring(double x, double stiffness, int field = 0);
    void addRotationalSpring(double x, double stiffness);
    // An outward flux h (u - u_inf(t)) at x (an end of the domain for a boundary condition).
    void addRobin(double x, double coefficient, double ambient, int field = 0);
    void addRobin(double x, double coefficient, double ambient, TimeFunction time, int field = 0);

    // Some load term, condition or ambient value carries a time function
    // that is not constant.
    bool hasTimeFunctions() const;
    // The model as it stands at time t: every time function's value taken
    // into the number it scales, and the coefficients of the terms given t
    // as Point::t. What a static solve of the loads at t needs.
    Model atTime(double t) const;

private:
    Discretisation discretisation_;
    WeakForm form_;
    Conditions conditions_;

    // Prescribes an unknown once; a second time is a ProblemError.
    void fix(int unknown, double value, TimeFunction time);
    int rotationUnknownAt(double x) const;
};

} // namespace fem1d

#endif
