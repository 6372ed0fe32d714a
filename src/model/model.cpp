#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

void CheckFinite(const char* what, double x, double value)
{
    if (!std::isfinite(x) || !std::isfinite(value))
        throw ProblemError(std::string(what) + " at x = " + NumberText(x) + " has the value " + NumberText(value) +
                           ": positions and values must be finite numbers");
}

void CheckFields(const Term& term, const Integrand& integrand, const Discretisation& discretisation)
{
    const int highest = std::max(integrand.testField, term.role == Role::Load ? 0 : integrand.trialField);
    if (highest >= discretisation.fieldCount())
        throw ProblemError("the term '" + term.name + "' acts on field " + std::to_string(highest) +
                           ", which the discretisation does not have: it has " +
                           std::to_string(discretisation.fieldCount()) + " (numbered from 0)");
}

void CheckForm(const Discretisation& discretisation, const WeakForm& form)
{
    const Term* term = form.needingContinuousSlopes();
    if (term != nullptr && !discretisation.interpolation().isHermite())
        throw ProblemError("the term '" + term->name +
                           "' needs second derivatives, which Lagrange interpolation does not have across elements "
                           "(its slopes jump at the nodes): use Interpolation::Hermite()");
    for (const Term& t : form.terms())
    {
        CheckFields(t, t.integrand, discretisation);
        for (const Integrand& part : t.coupled)
            CheckFields(t, part, discretisation);
    }
}

} // namespace

Model::Model(Discretisation discretisation, WeakForm form)
    : discretisation_(std::move(discretisation)), form_(std::move(form)), conditions_(discretisation_.unknownCount())
{
    CheckForm(discretisation_, form_);
}

void Model::fix(int unknown, double value)
{
    if (conditions_.isPrescribed(unknown))
        throw ProblemError(discretisation_.describe(unknown) + " is fixed twice");
    conditions_.prescribe(unknown, value);
}

void Model::fixValue(double x, double value, int field)
{
    CheckFinite("the fixed value", x, value);
    fix(discretisation_.valueUnknownAt(x, field), value);
}

void Model::fixSlope(double x, double slope)
{
    CheckFinite("the fixed slope", x, slope);
    fix(discretisation_.slopeUnknownAt(x), slope);
}

void Model::addPointLoad(double x, double force, int field)
{
    CheckFinite("the point load", x, force);
    conditions_.addLoad(discretisation_.valueUnknownAt(x, field), force);
}

void Model::addPointMoment(double x, double moment)
{
    CheckFinite("the point moment", x, moment);
    conditions_.addLoad(discretisation_.slopeUnknownAt(x), moment);
}

void Model::addSpring(double x, double stiffness, int field)
{
    CheckFinite("the spring", x, stiffness);
    conditions_.addSpring(discretisation_.valueUnknownAt(x, field), stiffness);
}

void Model::addRotationalSpring(double x, double stiffness)
{
    CheckFinite("the rotational spring", x, stiffness);
    conditions_.addSpring(discretisation_.slopeUnknownAt(x), stiffness);
}

void Model::addRobin(double x, double coefficient, double ambient, int field)
{
    CheckFinite("the convective condition", x, coefficient);
    CheckFinite("the convective condition's ambient value", x, ambient);
    conditions_.addRobin(discretisation_.valueUnknownAt(x, field), coefficient, ambient);
}

} // namespace fem1d
