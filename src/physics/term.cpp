#include "physics/term.h"

#include <cmath>
#include <limits>

namespace fem1d
{

namespace
{

// Whether the integrand's result changes from a number to a NaN when the
// solution at the point is not a number: then it reads the solution.
bool ReadsSolution(const Integrand& integrand, const Point& probe)
{
    Point unknown = probe;
    unknown.u = std::numeric_limits<double>::quiet_NaN();
    unknown.dudx = std::numeric_limits<double>::quiet_NaN();
    const Shape shape{1.0, 1.0, 1.0};
    auto evaluate = [&](const Point& point)
    {
        switch (integrand.product)
        {
        case Integrand::Product::Bilinear: return integrand.bilinear(point, shape, shape);
        case Integrand::Product::Linear: return integrand.linear(point, shape);
        default: return integrand.coefficient(point);
        }
    };
    if (integrand.product != Integrand::Product::Bilinear && integrand.product != Integrand::Product::Linear &&
        integrand.coefficient.isConstant())
        return false;
    return std::isfinite(evaluate(probe)) && std::isnan(evaluate(unknown));
}

} // namespace

Term& Term::withTangent(BilinearFunction function)
{
    Integrand part;
    part.product = Integrand::Product::Bilinear;
    part.bilinear = std::move(function);
    tangent = std::move(part);
    return *this;
}

bool Term::dependsOnSolution(const Point& probe) const
{
    return tangent.has_value() || ReadsSolution(integrand, probe);
}

bool Term::isZero() const
{
    const Integrand::Product product = integrand.product;
    return product != Integrand::Product::Bilinear && product != Integrand::Product::Linear &&
           integrand.coefficient.isZero() && !tangent.has_value();
}

} // namespace fem1d
