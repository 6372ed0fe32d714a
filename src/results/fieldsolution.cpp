/*
 * Evaluates a finite-element field and its derivatives anywhere on the mesh and measures its error
 * in the L2 norm or H1 seminorm by Gauss quadrature. A point is located in its element and mapped
 * to xi in [-1, 1]. The element's unknowns are then weighted by the shared shape function's values
 * or derivatives. Multi-field discretisations first combine the unknowns into Hermite coefficients
 * of the selected field. L2Difference compares two solutions on different meshes by pairing each
 * fine element with a coarse one.
 */
#include "results/fieldsolution.h"

#include <cmath>

#include "gausslegendre.h"
#include "hermitianfunction.h"
#include "lagrangianfunction.h"
#include "mesh/elementfunctions.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// Hermite interpolation and every multi-field discretisation use the cubic Hermite shapes, since
// combined fields are evaluated through Hermite coefficients; otherwise Lagrange of the
// interpolation's order. Each evaluation passes its own xi and h, so the points and length given
// here do not fix later results.
std::shared_ptr<ShapeFunction> NewShape(const Discretisation& discretisation, TNT::Array1D<double> points,
                                        double length)
{
    const Interpolation& interpolation = discretisation.interpolation();
    if (interpolation.isHermite() || discretisation.fieldCount() > 1)
        return std::make_shared<HermitianFunction>(3, points, length);
    return std::make_shared<LagrangianFunction>(interpolation.order(), points, length);
}

// Every order above 1 gives the second derivative; order 3 is handled in evaluateIn before it
// reaches here.
double Derivative(ShapeFunction& shape, int k, double xi, double h, int order)
{
    switch (order)
    {
    case 0: return shape.Psi(k, xi, h);
    case 1: return shape.dPsi(k, xi, h);
    default: return shape.d2Psi(k, xi, h);
    }
}

// Ten Gauss points integrate polynomials up to degree 19 exactly on each element.
constexpr int kNormPoints = 10;

// The integral of f(e, x)^2 over the mesh by a Gauss rule of the given
// points on each element, summed in long double.
template <class F> long double IntegralOfSquare(const Mesh& mesh, int points, F f)
{
    const GaussLegendre rule(points, RuleDigits::Full);
    long double sum = 0.0L;
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        const double a = mesh.node(e), h = mesh.elementLength(e);
        for (int t = 0; t < points; ++t)
        {
            // Maps rule point t from [-1, 1] to [a, a + h]; the weight is scaled by the Jacobian h
            // / 2.
            const double x = a + 0.5 * h * (1.0 + rule.get_m_vdb_ptrPoints(t));
            const double d = f(e, x);
            sum += static_cast<long double>(d) * d * (0.5 * h * rule.get_m_vdb_ptrWeight(t));
        }
    }
    return sum;
}

} // namespace

FieldSolution::FieldSolution(Discretisation discretisation, LargeVector<double> unknowns)
    : discretisation_(std::move(discretisation)), unknowns_(std::move(unknowns)),
      shape_(NewShape(discretisation_, TNT::Array1D<double>(1, 0.0), 1.0))
{
    if (unknowns_.size() != static_cast<std::size_t>(discretisation_.unknownCount()))
        throw ProblemError("a field of " + std::to_string(discretisation_.unknownCount()) + " unknowns was given " +
                           std::to_string(unknowns_.size()) + " values");
}

double FieldSolution::evaluate(double x, int order) const
{
    const int e = discretisation_.mesh().findElement(x);
    if (e < 0)
        throw ProblemError("x = " + NumberText(x) + " lies outside the domain [" +
                           NumberText(discretisation_.mesh().start()) + ", " +
                           NumberText(discretisation_.mesh().end()) + "]");
    return evaluateIn(e, x, order);
}

double FieldSolution::evaluateIn(int e, double x, int order) const
{
    const Mesh& mesh = discretisation_.mesh();
    const double start = mesh.node(e);
    // The third derivative is the change of the second across the element over its length; for
    // example, second derivatives 2 and 8 at the ends of an element of length 2 give 3.
    if (order == 3)
    {
        const double end = mesh.node(e + 1);
        return (evaluateIn(e, end, 2) - evaluateIn(e, start, 2)) / (end - start);
    }
    const double length = mesh.elementLength(e);
    // x = start gives xi = -1 and x = start + length gives xi = 1; for example, start 2, length 4,
    // x 3 gives xi = -0.5.
    double xi = 2.0 * (x - start) / length - 1.0;
    double h = length;
    if (discretisation_.fieldCount() > 1)
        return evaluateCombined(e, xi, h, order);
    const int N = discretisation_.interpolation().nodeCount();
    long double sum = 0.0L;
    for (int k = 0; k < N; ++k)
    {
        const double psi = Derivative(*shape_, k, xi, h, order);
        // sign(k) flips the shape of unknown k where the discretisation requires it; terms are
        // summed in long double.
        sum += static_cast<long double>(discretisation_.sign(k) * psi) * unknowns_[discretisation_.unknown(e, k)];
    }
    return static_cast<double>(sum);
}

double FieldSolution::evaluateCombined(int e, double xi, double length, int order) const
{
    const ElementFunctions functions = FunctionsOf(discretisation_, e);
    double u[ElementFunctions::kUnknowns], hermite[ElementFunctions::kUnknowns];
    for (int k = 0; k < ElementFunctions::kUnknowns; ++k)
        u[k] = unknowns_[discretisation_.unknown(e, k)];
    // combine turns the element's unknowns into the Hermite coefficients of field field_, which
    // the Hermite shapes then weight.
    functions.combine(field_, u, hermite);
    long double sum = 0.0L;
    for (int m = 0; m < ElementFunctions::kUnknowns; ++m)
        sum += static_cast<long double>(Derivative(*shape_, m, xi, length, order)) * hermite[m];
    return static_cast<double>(sum);
}

FieldSolution FieldSolution::field(int f) const
{
    if (f < 0 || f >= discretisation_.fieldCount())
        throw ProblemError("the solution has no field " + std::to_string(f) + ": its discretisation has " +
                           std::to_string(discretisation_.fieldCount()) + " (numbered from 0)");
    // The copy shares shape_ and differs only in the selected field.
    FieldSolution view = *this;
    view.field_ = f;
    return view;
}

double FieldSolution::l2Error(const std::function<double(double)>& exact) const { return errorNorm(exact, 0); }

double FieldSolution::h1SeminormError(const std::function<double(double)>& exactDerivative) const
{
    return errorNorm(exactDerivative, 1);
}

double FieldSolution::errorNorm(const std::function<double(double)>& exact, int order) const
{
    // Order 0 gives the L2 norm of u minus exact; order 1 gives the L2 norm of u' minus the exact
    // derivative.
    return std::sqrt(IntegralOfSquare(discretisation_.mesh(), kNormPoints,
                                      [&](int e, double x) { return evaluateIn(e, x, order) - exact(x); }));
}

double L2Difference(const FieldSolution& fine, const FieldSolution& coarse)
{
    const Mesh& coarseMesh = coarse.discretisation().mesh();
    int c = 0;
    const auto difference = [&](int e, double x)
    {
        const Mesh& mesh = fine.discretisation().mesh();
        const double middle = mesh.node(e) + 0.5 * mesh.elementLength(e);
        // c moves step by step from where the last fine element left it, ending at the coarse
        // element whose span holds this fine element's midpoint; the midpoint avoids ties at
        // shared nodes.
        while (c + 1 < coarseMesh.elementCount() && coarseMesh.node(c + 1) < middle)
            ++c;
        while (c > 0 && coarseMesh.node(c) > middle)
            --c;
        return fine.evaluateIn(e, x, 0) - coarse.evaluateIn(c, x, 0);
    };
    // Six Gauss points on each fine element.
    return std::sqrt(IntegralOfSquare(fine.discretisation().mesh(), 6, difference));
}

} // namespace fem1d
