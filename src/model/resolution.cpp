#include "model/resolution.h"

#include <cmath>
#include <cstdio>

#include "support/numbertext.h"

namespace fem1d
{

namespace
{

// The sum of the coefficients of the terms of one nature at a point.
double Sum(const WeakForm& form, Term::Nature nature, const Point& point)
{
    double sum = 0.0;
    for (const Term& term : form.terms())
        if (term.nature == nature)
            sum += term.integrand.coefficient(point);
    return sum;
}

struct Worst
{
    double number = 0.0, x = 0.0, perLength = 0.0; // perLength: the elements a unit length needs
    int elements = 0;

    // Within rounding of 1 is 1: a mesh made to the number resolves; of
    // elements alike but for rounding, the first is the place named.
    void add(double value, double x0, double perUnit)
    {
        if (!(value > 1.0 + 1e-9))
            return;
        ++elements;
        if (value > number * (1.0 + 1e-9))
        {
            number = value;
            x = x0;
        }
        perLength = std::max(perLength, perUnit);
    }
};

std::string Rounded(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// The count of uniform elements of the domain's length at perLength, held
// to kMostCounted: a count beyond it (or infinite, from data beyond double's
// range) is no mesh anyone could solve, and would not fit the integer.
constexpr double kMostCounted = 1e15;

long long ElementsNeeded(double length, double perLength)
{
    const double needed = std::ceil(length * perLength);
    return static_cast<long long>(needed <= kMostCounted ? needed : kMostCounted);
}

} // namespace

std::vector<Resolution> UnresolvedLayers(const Model& model)
{
    const WeakForm& form = model.form();
    const Mesh& mesh = model.discretisation().mesh();
    const int order = model.discretisation().interpolation().order();
    Worst convection, reaction;
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        Point p;
        p.x = mesh.node(e) + 0.5 * mesh.elementLength(e);
        p.region = mesh.region(e);
        const double a = Sum(form, Term::Nature::Diffusion, p);
        if (!(a > 0.0))
            continue;
        // The spacing of an element's nodes, h / p, is what resolves.
        const double h = mesh.elementLength(e) / order;
        const double b = std::fabs(Sum(form, Term::Nature::Convection, p));
        const double c = Sum(form, Term::Nature::Reaction, p);
        convection.add(b * h / (2 * a), p.x, b / (2 * a) * order);
        reaction.add(c * h * h / (6 * a), p.x, std::sqrt(c / (6 * a)) * order);
    }
    const double length = mesh.end() - mesh.start();
    std::vector<Resolution> found;
    if (convection.elements > 0)
        found.push_back({Resolution::Kind::Convection, convection.number, convection.x, convection.elements,
                         ElementsNeeded(length, convection.perLength)});
    if (reaction.elements > 0)
        found.push_back({Resolution::Kind::Reaction, reaction.number, reaction.x, reaction.elements,
                         ElementsNeeded(length, reaction.perLength)});
    return found;
}

std::string Resolution::text() const
{
    const bool convects = kind == Kind::Convection;
    return std::string(convects ? "convection" : "reaction") + " dominates " + std::to_string(elements) +
           (elements == 1 ? " element" : " elements") + ": the element's " +
           (convects ? "Peclet number |b| h / (2 a)" : "reaction number c h^2 / (6 a)") + " reaches " +
           Rounded(number) + " at x = " + NumberText(x) +
           ", so the solution oscillates where it should have a boundary layer; " +
           (elementsNeeded < static_cast<long long>(kMostCounted)
                ? "about " + std::to_string(elementsNeeded) +
                      " uniform elements would resolve it (or fewer, graded towards the layer)"
                : std::string("no mesh of fewer than 1e15 elements would resolve it: check the data's units"));
}

} // namespace fem1d
