#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/beamdata.h"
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
    if (integrand.product == Integrand::Product::ShearStrain && discretisation.fieldCount() != 2)
        throw ProblemError("the term '" + term.name +
                           "' is the shear of a beam's deflection and rotation, which needs two fields: use "
                           "Interpolation::Timoshenko()");
    const int highest = std::max(integrand.testField, term.role == Role::Load ? 0 : integrand.trialField);
    if (highest >= discretisation.fieldCount())
        throw ProblemError("the term '" + term.name + "' acts on field " + std::to_string(highest) +
                           ", which the discretisation does not have: it has " +
                           std::to_string(discretisation.fieldCount()) + " (numbered from 0)");
}

void CheckForm(const Discretisation& discretisation, const WeakForm& form)
{
    const Interpolation& interpolation = discretisation.interpolation();
    const Term* term = form.needingContinuousSlopes();
    if (term != nullptr && !interpolation.hasContinuousSlopes())
        throw ProblemError(
            "the term '" + term->name + "' needs second derivatives, which " +
            (interpolation.isTimoshenko()
                 ? "the Timoshenko interpolation does not have across elements (w' jumps at the nodes by the shear "
                   "strain): its bending is terms::TimoshenkoBending"
                 : "Lagrange interpolation does not have across elements (its slopes jump at the nodes): use "
                   "Interpolation::Hermite()"));
    bool shear = false;
    for (const Term& t : form.terms())
    {
        CheckFields(t, t.integrand, discretisation);
        for (const Integrand& part : t.coupled)
            CheckFields(t, part, discretisation);
        shear = shear || t.nature == Term::Nature::Shear;
    }
    if (interpolation.isTimoshenko() && !shear)
        throw ProblemError("the Timoshenko interpolation ties the rotation to the deflection through the shear "
                           "stiffness kappa G A: the weak form needs a terms::Shear");
}

} // namespace

Model::Model(Discretisation discretisation, WeakForm form)
    : discretisation_(std::move(discretisation)), form_(std::move(form)), conditions_(discretisation_.unknownCount())
{
    CheckForm(discretisation_, form_);
    if (discretisation_.interpolation().isTimoshenko())
        discretisation_.setShearRatios(ShearRatios(discretisation_, form_));
}

void Model::fix(int unknown, double value)
{
    if (conditions_.isPrescribed(unknown))
        throw ProblemError(discretisation_.describe(unknown) + " is fixed twice");
    conditions_.prescribe(unknown, value);
}

// A Hermite beam's rotation is its slope, and refused as one elsewhere.
int Model::rotationUnknownAt(double x) const
{
    return discretisation_.interpolation().isTimoshenko() ? discretisation_.rotationUnknownAt(x)
                                                          : discretisation_.slopeUnknownAt(x);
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

void Model::fixRotation(double x, double rotation)
{
    CheckFinite("the fixed rotation", x, rotation);
    fix(rotationUnknownAt(x), rotation);
}

void Model::addPointLoad(double x, double force, int field)
{
    CheckFinite("the point load", x, force);
    conditions_.addLoad(discretisation_.valueUnknownAt(x, field), force);
}

void Model::addPointMoment(double x, double moment)
{
    CheckFinite("the point moment", x, moment);
    conditions_.addLoad(rotationUnknownAt(x), moment);
}

void Model::addSpring(double x, double stiffness, int field)
{
    CheckFinite("the spring", x, stiffness);
    conditions_.addSpring(discretisation_.valueUnknownAt(x, field), stiffness);
}

void Model::addRotationalSpring(double x, double stiffness)
{
    CheckFinite("the rotational spring", x, stiffness);
    conditions_.addSpring(rotationUnknownAt(x), stiffness);
}

void Model::addRobin(double x, double coefficient, double ambient, int field)
{
    CheckFinite("the convective condition", x, coefficient);
    CheckFinite("the convective condition's ambient value", x, ambient);
    conditions_.addRobin(discretisation_.valueUnknownAt(x, field), coefficient, ambient);
}

} // namespace fem1d
