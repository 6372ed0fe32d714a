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
    LinearFunctions(discretisation.mesh().elementLength(e), functions);
    return functions;
}

} // namespace fem1d
