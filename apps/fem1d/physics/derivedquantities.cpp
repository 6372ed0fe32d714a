#include "physics/derivedquantities.h"

namespace fem1d::app
{

const Coefficients& DerivedQuantities::coefficientsIn(int e) const
{
    return problem_.regions[solution_.discretisation().mesh().region(e)].coefficients;
}

double DerivedQuantities::flux(int e, double x, double u) const
{
    return -Conductivity(coefficientsIn(e), x, u) * solution_.evaluateIn(e, x, 1);
}

double DerivedQuantities::moment(int e, double x) const
{
    return coefficientsIn(e).EI(x) * solution_.evaluateIn(e, x, 2);
}

double DerivedQuantities::shear(int e, double x) const
{
    // w''' is constant on a cubic element.
    const double third = solution_.evaluateIn(e, x, 3);
    const LinearFunction& EI = coefficientsIn(e).EI;
    return EI.slope() * solution_.evaluateIn(e, x, 2) + EI(x) * third;
}

} // namespace fem1d::app
