#include "results/fieldsolution.h"

#include <cmath>

#include "gausslegendre.h"
#include "hermitianfunction.h"
#include "lagrangianfunction.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

std::shared_ptr<ShapeFunction> NewShape(const Interpolation& interpolation, TNT::Array1D<double> points, double length)
{
    if (interpolation.isHermite())
        return std::make_shared<HermitianFunction>(3, points, length);
    return std::make_shared<LagrangianFunction>(interpolation.order(), points, length);
}

constexpr int kNormPoints = 10;

} // namespace

FieldSolution::FieldSolution(Discretisation discretisation, LargeVector<double> unknowns)
    : discretisation_(std::move(discretisation)), unknowns_(std::move(unknowns)),
      shape_(NewShape(discretisation_.interpolation(), TNT::Array1D<double>(1, 0.0), 1.0))
{
}

double FieldSolution::Evaluate(double x, int order) const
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
    const double length = mesh.elementLength(e);
    double xi = 2.0 * (x - start) / length - 1.0;
    double h = length;
    const int N = discretisation_.interpolation().nodeCount();
    long double sum = 0.0L;
    for (int k = 0; k < N; ++k)
    {
        double psi = 0.0;
        switch (order)
        {
        case 0: psi = shape_->Psi(k, xi, h); break;
        case 1: psi = shape_->dPsi(k, xi, h); break;
        default: psi = shape_->d2Psi(k, xi, h); break;
        }
        sum += static_cast<long double>(discretisation_.sign(k) * psi) * unknowns_[discretisation_.unknown(e, k)];
    }
    return static_cast<double>(sum);
}

double FieldSolution::l2Error(const std::function<double(double)>& exact) const { return ErrorNorm(exact, 0); }

double FieldSolution::h1SeminormError(const std::function<double(double)>& exactDerivative) const
{
    return ErrorNorm(exactDerivative, 1);
}

double FieldSolution::ErrorNorm(const std::function<double(double)>& exact, int order) const
{
    const Mesh& mesh = discretisation_.mesh();
    const GaussLegendre rule(kNormPoints, RuleDigits::Full);
    const TNT::Array1D<double> points = rule.get_m_vdb_Points();
    // The element functions tabulated at the rule's points, refilled where the length changes.
    std::shared_ptr<ShapeFunction> table = NewShape(discretisation_.interpolation(), points, mesh.elementLength(0));
    double tableLength = mesh.elementLength(0);
    const int N = discretisation_.interpolation().nodeCount();
    long double sum = 0.0L;
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        const double length = mesh.elementLength(e);
        if (length != tableLength)
        {
            table->CalculPsiLookupTable(points, length);
            tableLength = length;
        }
        const double J = 0.5 * length;
        for (int t = 0; t < kNormPoints; ++t)
        {
            long double discrete = 0.0L;
            for (int k = 0; k < N; ++k)
            {
                const double psi = order == 0 ? table->fPsi(k, t) : table->fdPsi(k, t);
                discrete +=
                    static_cast<long double>(discretisation_.sign(k) * psi) * unknowns_[discretisation_.unknown(e, k)];
            }
            const double x = mesh.node(e) + J * (1.0 + points[t]);
            const long double error = discrete - exact(x);
            sum += error * error * (J * rule.get_m_vdb_ptrWeight(t));
        }
    }
    return static_cast<double>(std::sqrt(sum));
}

} // namespace fem1d
