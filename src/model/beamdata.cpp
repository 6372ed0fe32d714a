/*
 * Reads a beam's weak form at sample points of each element. It gives the sum of one nature's term
 * coefficients at a point, that sum's Gauss-weighted mean over an element, each element's
 * bending-to-shear ratio and the most negative axial force. Every sampling goes through
 * AtThePoints, which visits the element's start, its five Gauss points and its end. The means use
 * only the weighted interior points, while the compression search also sees the ends.
 */
#include "model/beamdata.h"

#include <cmath>

#include "gausslegendre.h"

namespace fem1d
{

namespace
{

// Five points integrate polynomials up to degree nine exactly on each element.
constexpr int kPoints = 5;

double SumOf(const WeakForm& form, Term::Nature nature, double x, int region)
{
    // Only x and region are set; every other field of the Point keeps its default.
    Point point;
    point.x = x;
    point.region = region;
    double sum = 0.0;
    for (const Term& term : form.terms())
        if (term.nature == nature)
            sum += term.integrand.coefficient(point);
    return sum;
}

bool Has(const WeakForm& form, Term::Nature nature)
{
    for (const Term& term : form.terms())
        if (term.nature == nature)
            return true;
    return false;
}

// f at the element's start, its Gauss points and its end, with the weights of the points (0 at the ends).
template <class F> void AtThePoints(const Mesh& mesh, int e, F f)
{
    // Built once, on first use, and shared by every later call.
    static const GaussLegendre rule(kPoints, RuleDigits::Full);
    const double a = mesh.node(e), h = mesh.elementLength(e);
    f(a, 0.0);
    for (int t = 0; t < kPoints; ++t)
        f(a + 0.5 * h * (1.0 + rule.get_m_vdb_ptrPoints(t)), 0.5 * rule.get_m_vdb_ptrWeight(t));
    f(mesh.node(e + 1), 0.0);
}

} // namespace

double ElementMean(const WeakForm& form, Term::Nature nature, const Mesh& mesh, int e)
{
    double mean = 0.0;
    AtThePoints(mesh, e,
                [&](double x, double weight)
                {
                    // The ends come with weight 0 and are skipped, so only the Gauss points enter
                    // the mean.
                    if (weight > 0.0)
                        mean += weight * SumOf(form, nature, x, mesh.region(e));
                });
    return mean;
}

LargeVector<double> ShearRatios(const Discretisation& discretisation, const WeakForm& form)
{
    const Mesh& mesh = discretisation.mesh();
    LargeVector<double> ratios(static_cast<std::size_t>(mesh.elementCount()), 0.0);
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        const double shear = ElementMean(form, Term::Nature::Shear, mesh, e);
        const double ratio = ElementMean(form, Term::Nature::Bending, mesh, e) / shear;
        // A shear mean that is not positive gives 0, as does a ratio that is infinite, NaN or not
        // positive; e.g. a bending mean of 2 and a shear mean of 0.5 give 4.
        ratios[e] = shear > 0.0 && std::isfinite(ratio) && ratio > 0.0 ? ratio : 0.0;
    }
    return ratios;
}

Compression LargestCompression(const Mesh& mesh, const WeakForm& form)
{
    Compression largest;
    // Without any AxialForce term the default {0, 0} is returned and nothing is sampled.
    if (!Has(form, Term::Nature::AxialForce))
        return largest;
    for (int e = 0; e < mesh.elementCount(); ++e)
        AtThePoints(mesh, e,
                    [&](double x, double)
                    {
                        const double N = SumOf(form, Term::Nature::AxialForce, x, mesh.region(e));
                        // The strict < keeps the first point reached among equal values, and since
                        // force starts at 0, tension everywhere leaves it 0.
                        if (N < largest.force)
                            largest = {N, x};
                    });
    return largest;
}

} // namespace fem1d
