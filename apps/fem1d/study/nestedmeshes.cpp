/*
 * Supplies nested refinement and the L2 distance between solutions on it. HalveElements splits
 * each element at its midpoint, so fine element e lies inside coarse element e / 2.
 * NestedL2Difference relies on that numbering to evaluate the coarse solution in the element that
 * contains each fine quadrature point.
 */
#include "study/nestedmeshes.h"

#include <cmath>
#include <vector>

#include "gausslegendre.h"

namespace fem1d::app
{

std::shared_ptr<const Mesh> HalveElements(const Mesh& mesh)
{
    const int n = mesh.elementCount();
    std::vector<double> nodes;
    nodes.reserve(2 * static_cast<std::size_t>(n) + 1);
    for (int e = 0; e < n; ++e)
    {
        const double a = mesh.node(e), b = mesh.node(e + 1);
        nodes.push_back(a);
        nodes.push_back(a + 0.5 * (b - a));
    }
    nodes.push_back(mesh.end());
    Mesh fine(nodes);
    for (int e = 0; e < 2 * n; ++e)
        fine.setRegion(e, mesh.region(e / 2));
    return std::make_shared<const Mesh>(std::move(fine));
}

double NestedL2Difference(const FieldSolution& fine, const FieldSolution& coarse)
{
    const GaussLegendre rule(6, RuleDigits::Full);
    const Mesh& mesh = fine.discretisation().mesh();
    long double sum = 0.0L;
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        const double a = mesh.node(e), h = mesh.elementLength(e);
        for (int t = 0; t < rule.get_m_int_NumberOfIntegrationPoints(); ++t)
        {
            // Maps the Gauss point from [-1, 1] onto [a, a + h]; the weight is scaled by h / 2 to
            // match.
            const double x = a + 0.5 * h * (1.0 + rule.get_m_vdb_ptrPoints(t));
            const double d = fine.evaluateIn(e, x, 0) - coarse.evaluateIn(e / 2, x, 0);
            sum += static_cast<long double>(d) * d * (0.5 * h * rule.get_m_vdb_ptrWeight(t));
        }
    }
    return static_cast<double>(std::sqrt(sum));
}

} // namespace fem1d::app
