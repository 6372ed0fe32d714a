#ifndef FEM1D_FIELDSOLUTION_H
#define FEM1D_FIELDSOLUTION_H

#include <functional>
#include <memory>

#include "mesh/discretisation.h"
#include "support/largevector.h"
#include "shapefunction.h"

namespace fem1d
{

// A finite element field: the global unknowns on a discretisation, with the
// field and its derivatives at any x and its error norms against a caller's
// exact function. Slope unknowns are dw/dx.
class FieldSolution
{
public:
    FieldSolution(Discretisation discretisation, LargeVector<double> unknowns);

    const Discretisation& discretisation() const { return discretisation_; }
    const LargeVector<double>& unknowns() const { return unknowns_; }

    // u, du/dx and d2u/dx2 at x in the domain, from the element that holds x
    // (the left one at a node shared by two). A ProblemError outside the domain.
    double Value(double x) const { return Evaluate(x, 0); }
    double Derivative(double x) const { return Evaluate(x, 1); }
    double SecondDerivative(double x) const { return Evaluate(x, 2); }
    // The derivative of order 0, 1 or 2 at x in element e, x within or at the
    // ends of the element: one-sided values at its nodes.
    double evaluateIn(int e, double x, int order) const;

    // (integral of (u_h - u)^2)^(1/2) and (integral of (u_h' - u')^2)^(1/2),
    // by a 10-point Gauss rule on every element.
    double l2Error(const std::function<double(double)>& exact) const;
    double h1SeminormError(const std::function<double(double)>& exactDerivative) const;

private:
    Discretisation discretisation_;
    LargeVector<double> unknowns_;
    std::shared_ptr<ShapeFunction> shape_; // evaluates the element functions anywhere

    double Evaluate(double x, int order) const;
    double ErrorNorm(const std::function<double(double)>& exact, int order) const;
};

} // namespace fem1d

#endif
