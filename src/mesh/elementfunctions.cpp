#include "mesh/elementfunctions.h"

namespace fem1d
{

namespace
{

// Lagrange order 1, fields alike: unknown i = 2 k + f at node k (0 at the
// start, 1 at the end) is field f's linear function of that node. Its
// shear strain is the slope of its field 0's function (a constant) less its
// field 1's function.
void LinearFunctions(double h, ElementFunctions& functions)
{
    for (int i = 0; i < ElementFunctions::kUnknowns; ++i)
    {
        const int node = i / 2, field = i % 2;
        const double start = node == 0 ? 1.0 : 0.0;
        const double slope = node == 0 ? -1.0 / h : 1.0 / h;
        HermiteCoefficients(start, slope, 1.0 - start, slope, functions.of[field][i]);
        if (field == 0)
            HermiteCoefficients(slope, 0.0, slope, 0.0, functions.of[ElementFunctions::kShearStrain][i]);
        else
            HermiteCoefficients(-start, -slope, start - 1.0, -slope, functions.of[ElementFunctions::kShearStrain][i]);
    }
}

// The interdependent interpolation of the Timoshenko beam, unknown by
// unknown (w1, theta1, w2, theta2).
void TimoshenkoFunctions(double h, double ratio, ElementFunctions& functions)
{
    const double omega = 12.0 * ratio / (h * h);
    const double mu = omega / (1.0 + omega);
    for (int i = 0; i < ElementFunctions::kUnknowns; ++i)
    {
        const double w1 = i == 0 ? 1.0 : 0.0, theta1 = i == 1 ? 1.0 : 0.0;
        const double w2 = i == 2 ? 1.0 : 0.0, theta2 = i == 3 ? 1.0 : 0.0;
        const double c = mu * ((w1 - w2) / h + 0.5 * (theta1 + theta2));
        const double s1 = theta1 - c, s2 = theta2 - c; // the slopes of w at the ends
        const double chord = (w2 - w1) / h;
        const double curvature1 = (6.0 * chord - 4.0 * s1 - 2.0 * s2) / h; // w'' at the ends: theta'
        const double curvature2 = (-6.0 * chord + 2.0 * s1 + 4.0 * s2) / h;
        HermiteCoefficients(w1, s1, w2, s2, functions.of[0][i]);
        HermiteCoefficients(theta1, curvature1, theta2, curvature2, functions.of[1][i]);
        HermiteCoefficients(-c, 0.0, -c, 0.0, functions.of[ElementFunctions::kShearStrain][i]);
    }
}

} // namespace

void ElementFunctions::combine(int field, const double* u, double* hermite) const
{
    for (int m = 0; m < kUnknowns; ++m)
    {
        double sum = 0.0;
        for (int i = 0; i < kUnknowns; ++i)
            sum += of[field][i][m] * u[i];
        hermite[m] = sum;
    }
}

ElementFunctions FunctionsOf(const Discretisation& discretisation, int e)
{
    ElementFunctions functions;
    functions.fieldCount = discretisation.fieldCount();
    const double h = discretisation.mesh().elementLength(e);
    if (discretisation.interpolation().isTimoshenko())
        TimoshenkoFunctions(h, discretisation.shearRatio(e), functions);
    else
        LinearFunctions(h, functions);
    return functions;
}

} // namespace fem1d
