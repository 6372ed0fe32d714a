/*
 * Holds the behaviour of Term. ReadsSolution and ReadsTime probe an integrand by evaluating it at
 * a copy of a Point with every shape value, slope and curvature set to 1, so the result follows
 * the coefficient or the user's function alone. dependsOnSolution and dependsOnTime apply these
 * probes to a term's integrand, coupled parts and tangent. isZero recognises a term that adds
 * nothing. between and add reshape a term before it joins a WeakForm: between must come before
 * add, and withTangent before between, or a part keeps fields 0 and 0.
 */
#include "physics/term.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// Whether the integrand's result changes from a number to a NaN when the
// solution at the point is not a number: then it reads the solution.
bool ReadsSolution(const Integrand& integrand, const Point& probe)
{
    // NaN propagates through arithmetic, so a function that computes with u or dudx returns NaN at
    // this copy.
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
    // A catalogue product with a constant coefficient cannot read the solution, so the call is
    // skipped.
    if (integrand.product != Integrand::Product::Bilinear && integrand.product != Integrand::Product::Linear &&
        integrand.coefficient.isConstant())
        return false;
    // The probe itself must give a finite result, so a function that is NaN anyway is not counted.
    // For a coefficient 1 + p.u at a probe with u = 2, the probe gives 3 and the copy gives NaN,
    // so the function reads the solution.
    return std::isfinite(evaluate(probe)) && std::isnan(evaluate(unknown));
}

double Evaluate(const Integrand& integrand, const Point& point)
{
    const Shape shape{1.0, 1.0, 1.0};
    switch (integrand.product)
    {
    case Integrand::Product::Bilinear: return integrand.bilinear(point, shape, shape);
    case Integrand::Product::Linear: return integrand.linear(point, shape);
    default: return integrand.coefficient(point);
    }
}

// Whether the integrand's result changes with Point::t: a NaN at a time
// that is not a number, or a different value at one of a few times.
bool ReadsTime(const Integrand& integrand, const Point& probe)
{
    // A catalogue product with a constant coefficient cannot read t.
    if (integrand.product != Integrand::Product::Bilinear && integrand.product != Integrand::Product::Linear &&
        integrand.coefficient.isConstant())
        return false;
    Point at = probe;
    at.t = 0.0;
    const double first = Evaluate(integrand, at);
    at.t = std::numeric_limits<double>::quiet_NaN();
    if (std::isfinite(first) && std::isnan(Evaluate(integrand, at)))
        return true;
    // These are compared against the value at t = 0. For sin(p.t), 0 at t = 0 becomes about 0.36
    // at 0.37, so the function reads time.
    for (double t : {1e-6, 0.37, 1.0, 2.9, 1e3})
    {
        at.t = t;
        const double value = Evaluate(integrand, at);
        // NaN never equals NaN, so two NaNs count as the same value; otherwise a function that is
        // NaN at every time would be reported.
        if (value != first && !(std::isnan(value) && std::isnan(first)))
            return true;
    }
    return false;
}

} // namespace

bool Term::dependsOnTime(const Point& probe) const
{
    return ReadsTime(integrand, probe) || (tangent.has_value() && ReadsTime(*tangent, probe));
}

Term& Term::withTangent(BilinearFunction function)
{
    // The new part's fields stay 0 and 0 until a later between sets them.
    Integrand part;
    part.product = Integrand::Product::Bilinear;
    part.bilinear = std::move(function);
    tangent = std::move(part);
    return *this;
}

bool Term::dependsOnSolution(const Point& probe) const
{
    // A term with a tangent counts as depending on the solution without a probe.
    if (tangent.has_value() || ReadsSolution(integrand, probe))
        return true;
    for (const Integrand& part : coupled)
        if (ReadsSolution(part, probe))
            return true;
    return false;
}

namespace
{

bool IsZero(const Integrand& integrand)
{
    // A user's function cannot be inspected, so it is never taken as zero; only a catalogue
    // product whose coefficient is the constant 0 is.
    const Integrand::Product product = integrand.product;
    return product != Integrand::Product::Bilinear && product != Integrand::Product::Linear &&
           integrand.coefficient.isZero();
}

} // namespace

bool Term::isZero() const
{
    // A tangent makes the term contribute even when its integrand's coefficient is 0.
    if (!IsZero(integrand) || tangent.has_value())
        return false;
    for (const Integrand& part : coupled)
        if (!IsZero(part))
            return false;
    return true;
}

Term& Term::between(int testField, int trialField)
{
    if (testField < 0 || trialField < 0)
        throw ProblemError("the term '" + name + "' was put between fields " + std::to_string(testField) + " and " +
                           std::to_string(trialField) + ": fields are numbered from 0");
    // between moves only the main integrand and the tangent, so coupled parts would keep their old
    // fields.
    if (!coupled.empty())
        throw ProblemError("the term '" + name +
                           "' spans several pairs of fields already: put its parts between fields before adding them");
    integrand.testField = testField;
    // A load has no trial function, so its trial field stays 0.
    integrand.trialField = role == Role::Load ? 0 : trialField;
    if (tangent)
    {
        tangent->testField = testField;
        tangent->trialField = trialField;
    }
    return *this;
}

Term& Term::add(const Term& other)
{
    if (other.role != role)
        throw ProblemError("the term '" + other.name + "' cannot be added to '" + name +
                           "': a term's integrands all go to the same place (stiffness, mass or load)");
    if (tangent || other.tangent)
        throw ProblemError("the term '" + (tangent ? name : other.name) +
                           "' depends on the solution through a tangent: a term of several integrands has none");
    // The other term's parts are flattened into this one; its name, nature, spared motions and
    // positive flag are dropped. derivatives takes the larger value, so if the parts need 1 and 2
    // the sum needs 2 and continuous slopes.
    coupled.push_back(other.integrand);
    coupled.insert(coupled.end(), other.coupled.begin(), other.coupled.end());
    derivatives = std::max(derivatives, other.derivatives);
    return *this;
}

} // namespace fem1d
