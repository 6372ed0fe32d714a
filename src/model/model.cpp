/*
 * Builds a Model by checking its weak form against the discretisation. For the Timoshenko
 * interpolation it also stores each element's shear ratio on the discretisation. The
 * position-based helpers each check that the position and value are finite, map the position to a
 * global unknown through the discretisation and hand that unknown to Conditions. atTime rebuilds a
 * static snapshot: every term is frozen at t, and each condition is added again with its time
 * function's value folded in.
 */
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
    // Callers run this before the position is looked up, so a NaN or infinite x never reaches the
    // discretisation.
    if (!std::isfinite(x) || !std::isfinite(value))
        throw ProblemError(std::string(what) + " at x = " + NumberText(x) + " has the value " + NumberText(value) +
                           ": positions and values must be finite numbers");
}

void CheckFields(const Term& term, const Integrand& integrand, const Discretisation& discretisation)
{
    // A shear-strain product couples two fields, so it is refused unless the discretisation has
    // exactly two.
    if (integrand.product == Integrand::Product::ShearStrain && discretisation.fieldCount() != 2)
        throw ProblemError("the term '" + term.name +
                           "' is the shear of a beam's deflection and rotation, which needs two fields: use "
                           "Interpolation::Timoshenko()");
    // A load term has no trial function, so only its test field counts. E.g. a stiffness term with
    // test field 0 and trial field 1 on a one-field discretisation is refused for field 1.
    const int highest = std::max(integrand.testField, term.role == Role::Load ? 0 : integrand.trialField);
    if (highest >= discretisation.fieldCount())
        throw ProblemError("the term '" + term.name + "' acts on field " + std::to_string(highest) +
                           ", which the discretisation does not have: it has " +
                           std::to_string(discretisation.fieldCount()) + " (numbered from 0)");
}

void CheckForm(const Discretisation& discretisation, const WeakForm& form)
{
    const Interpolation& interpolation = discretisation.interpolation();
    // Gives the term needing second derivatives, or nullptr when none does; the message then
    // suggests what suits the interpolation in use.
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
        // Coupled parts are checked under their parent term's name, so the error names the term
        // that was added to the form.
        CheckFields(t, t.integrand, discretisation);
        for (const Integrand& part : t.coupled)
            CheckFields(t, part, discretisation);
        // Any term of Shear nature satisfies the Timoshenko requirement checked after the loop.
        shear = shear || t.nature == Term::Nature::Shear;
    }
    if (interpolation.isTimoshenko() && !shear)
        throw ProblemError("the Timoshenko interpolation ties the rotation to the deflection through the shear "
                           "stiffness kappa G A: the weak form needs a terms::Shear");
}

// The term as it stands at time t: its coefficients and functions see t as
// Point::t, and a load's time function is taken into its coefficient.
Term FrozenAt(const Term& term, double t)
{
    // Works on a copy, so the model's own term is left as it is.
    Term frozen = term;
    // The time function is read once at t and then replaced by the default TimeFunction, so the
    // frozen term carries no time variation.
    const double scale = term.time(t);
    frozen.time = TimeFunction();
    const auto at = [t](Point p)
    {
        p.t = t;
        return p;
    };
    const auto freeze = [&](Integrand& integrand, double factor)
    {
        const Integrand given = integrand;
        // given is a copy, so each wrapper calls the previous function rather than itself. A
        // constant coefficient is evaluated once at a default Point and scaled; every other kind
        // is wrapped so that it sees p with t set.
        if (given.product == Integrand::Product::Bilinear)
            integrand.bilinear = [given, at, factor](const Point& p, const Shape& trial, const Shape& test)
            { return factor * given.bilinear(at(p), trial, test); };
        else if (given.product == Integrand::Product::Linear)
            integrand.linear = [given, at, factor](const Point& p, const Shape& test)
            { return factor * given.linear(at(p), test); };
        else if (given.coefficient.isConstant())
            integrand.coefficient = factor * given.coefficient(Point{});
        else
            integrand.coefficient = [given, at, factor](const Point& p) { return factor * given.coefficient(at(p)); };
    };
    // Only a load term takes the time scale into its coefficients; stiffness and mass terms keep
    // factor 1 and see t only through Point::t.
    freeze(frozen.integrand, term.role == Role::Load ? scale : 1.0);
    for (Integrand& part : frozen.coupled)
        freeze(part, term.role == Role::Load ? scale : 1.0);
    if (frozen.tangent)
        freeze(*frozen.tangent, 1.0);
    return frozen;
}

} // namespace

Model::Model(Discretisation discretisation, WeakForm form)
    : discretisation_(std::move(discretisation)), form_(std::move(form)), conditions_(discretisation_.unknownCount())
{
    CheckForm(discretisation_, form_);
    // Ratios are set only after CheckForm has passed, so on Timoshenko ShearRatios always runs on
    // a form that has a Shear term.
    if (discretisation_.interpolation().isTimoshenko())
        discretisation_.setShearRatios(ShearRatios(discretisation_, form_));
}

void Model::fix(int unknown, double value, TimeFunction time)
{
    // Checked here first so that the error names the unknown through describe, rather than as the
    // bare number Conditions::prescribe would give.
    if (conditions_.isPrescribed(unknown))
        throw ProblemError(discretisation_.describe(unknown) + " is fixed twice");
    conditions_.prescribe(unknown, value, std::move(time));
}

// A Hermite beam's rotation is its slope, and refused as one elsewhere.
int Model::rotationUnknownAt(double x) const
{
    return discretisation_.interpolation().isTimoshenko() ? discretisation_.rotationUnknownAt(x)
                                                          : discretisation_.slopeUnknownAt(x);
}

// Forwards with a default TimeFunction, which the conditions treat as constant.
void Model::fixValue(double x, double value, int field) { fixValue(x, value, TimeFunction(), field); }

void Model::fixValue(double x, double value, TimeFunction time, int field)
{
    CheckFinite("the fixed value", x, value);
    fix(discretisation_.valueUnknownAt(x, field), value, std::move(time));
}

void Model::fixSlope(double x, double slope, TimeFunction time)
{
    CheckFinite("the fixed slope", x, slope);
    fix(discretisation_.slopeUnknownAt(x), slope, std::move(time));
}

void Model::fixRotation(double x, double rotation, TimeFunction time)
{
    CheckFinite("the fixed rotation", x, rotation);
    fix(rotationUnknownAt(x), rotation, std::move(time));
}

void Model::addPointLoad(double x, double force, int field) { addPointLoad(x, force, TimeFunction(), field); }

void Model::addPointLoad(double x, double force, TimeFunction time, int field)
{
    CheckFinite("the point load", x, force);
    conditions_.addLoad(discretisation_.valueUnknownAt(x, field), force, std::move(time));
}

void Model::addPointMoment(double x, double moment, TimeFunction time)
{
    CheckFinite("the point moment", x, moment);
    conditions_.addLoad(rotationUnknownAt(x), moment, std::move(time));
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
    addRobin(x, coefficient, ambient, TimeFunction(), field);
}

void Model::addRobin(double x, double coefficient, double ambient, TimeFunction time, int field)
{
    CheckFinite("the convective condition", x, coefficient);
    // The coefficient and the ambient value are checked separately, so the message names whichever
    // is not finite.
    CheckFinite("the convective condition's ambient value", x, ambient);
    conditions_.addRobin(discretisation_.valueUnknownAt(x, field), coefficient, ambient, std::move(time));
}

bool Model::hasTimeFunctions() const
{
    // A term's time function is the one FrozenAt folds into a load's coefficient.
    for (const Term& term : form_.terms())
        if (!term.time.isConstant())
            return true;
    return conditions_.varyInTime();
}

Model Model::atTime(double t) const
{
    WeakForm form;
    for (const Term& term : form_.terms())
        form += FrozenAt(term, t);
    // The new Model runs CheckForm again and, on Timoshenko, recomputes the shear ratios from the
    // frozen form, so the ratios follow any coefficient that depends on t.
    Model model(discretisation_, std::move(form));
    // Each condition is copied by unknown with its value at t and no time function, so the
    // snapshot reports no time variation. The source already kept prescriptions unique, so
    // prescribe cannot throw here.
    for (const Conditions::Prescribed& p : conditions_.prescribed())
        model.conditions_.prescribe(p.unknown, p.at(t));
    for (const Conditions::Load& l : conditions_.loads())
        model.conditions_.addLoad(l.unknown, l.at(t));
    for (const Conditions::Spring& s : conditions_.springs())
        model.conditions_.addSpring(s.unknown, s.stiffness);
    for (const Conditions::Robin& r : conditions_.robin())
        model.conditions_.addRobin(r.unknown, r.coefficient, r.ambientAt(t));
    return model;
}

} // namespace fem1d
