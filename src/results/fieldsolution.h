#ifndef FEM1D_RESULTS_FIELDSOLUTION_H
#define FEM1D_RESULTS_FIELDSOLUTION_H

#include <functional>
#include <memory>

#include "mesh/discretisation.h"
#include "shapefunction.h"
#include "support/largevector.h"

namespace fem1d
{

// A finite element field: the global unknowns on a discretisation, with the
// field and its derivatives at any x and its error norms against a caller's
// exact function. Slope unknowns are dw/dx. On a discretisation of several
// fields it holds all their unknowns and evaluates one of them (the first,
// unless chosen with field()): a Timoshenko solution is w, and its
// field(1) theta.
class FieldSolution
{
public:
    // A ProblemError unless there is one value for each unknown.
    FieldSolution(Discretisation discretisation, LargeVector<double> unknowns);

    const Discretisation& discretisation() const { return discretisation_; }
    const LargeVector<double>& unknowns() const { return unknowns_; }
    // The same unknowns evaluating field f of the discretisation (a
    // ProblemError for a field it does not have); which one this evaluates.
    FieldSolution field(int f) const;
    int fieldIndex() const { return field_; }

    // u, du/dx and d2u/dx2 at x in the domain, from the element that holds x
    // (the left one at a node shared by two). A ProblemError outside the domain.
    double value(double x) const { return evaluate(x, 0); }
    double derivative(double x) const { return evaluate(x, 1); }
    double secondDerivative(double x) const { return evaluate(x, 2); }
    // The derivative of order 0 to 3 at x in element e, x within or at the
    // ends of the element: one-sided values at its nodes. The third, constant
    // on an element of order 3 or less, is the difference of the second
    // derivatives at its ends over its length.
    double evaluateIn(int e, double x, int order) const;

    // (integral of (u_h - u)^2)^(1/2) and (integral of (u_h' - u')^2)^(1/2),
    // by a 10-point Gauss rule on every element.
    double l2Error(const std::function<double(double)>& exact) const;
    double h1SeminormError(const std::function<double(double)>& exactDerivative) const;

private:
    Discretisation discretisation_;
    LargeVector<double> unknowns_;
    std::shared_ptr<ShapeFunction> shape_; // evaluates the element functions anywhere
    int field_ = 0;

    // Field field_ on element e's Hermite functions (several fields).
    double evaluateCombined(int e, double xi, double length, int order) const;

    double evaluate(double x, int order) const;
    double errorNorm(const std::function<double(double)>& exact, int order) const;
};

// (integral of (fine - coarse)^2)^(1/2) over fine's mesh by a 6-point Gauss
// rule on each of its elements, each evaluating coarse on the coarse
// element that holds its middle: exact to rounding where fine's mesh
// refines coarse's (Mesh::refined) and both are of order 3 or less.
double L2Difference(const FieldSolution& fine, const FieldSolution& coarse);

} // namespace fem1d

#endif
