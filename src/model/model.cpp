#include "model/model.h"

#include <cmath>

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

} // namespace

Model::Model(Discretisation discretisation, WeakForm form)
    : discretisation_(std::move(discretisation)), form_(std::move(form)), conditions_(discretisation_.unknownCount())
{
    const Term* term = form_.needingContinuousSlopes();
    if (term != nullptr && !discretisation_.interpolation().isHermite())
        throw ProblemError("the term '" + term->name +
                           "' needs second derivatives, which Lagrange interpolation does not have across elements "
                           "(its slopes jump at the nodes): use Interpolation::Hermite()");
}

void Model::fix(int unknown, double value)
{
    if (conditions_.isPrescribed(unknown))
        throw ProblemError(discretisation_.describe(unknown) + " is fixed twice");
    conditions_.prescribe(unknown, value);
}

void Model::fixValue(double x, double value)
{
    CheckFinite("the fixed value", x, value);
    fix(discretisation_.valueUnknownAt(x), value);
}

void Model::fixSlope(double x, double slope)
{
    CheckFinite("the fixed slope", x, slope);
    fix(discretisation_.slopeUnknownAt(x), slope);
}

void Model::addPointLoad(double x, double force)
{
    CheckFinite("the point load", x, force);
    conditions_.addLoad(discretisation_.valueUnknownAt(x), force);
}

void Model::addPointMoment(double x, double moment)
{
    CheckFinite("the point moment", x, moment);
    conditions_.addLoad(discretisation_.slopeUnknownAt(x), moment);
}

void Model::addSpring(double x, double stiffness)
{
    CheckFinite("the spring", x, stiffness);
    conditions_.addSpring(discretisation_.valueUnknownAt(x), stiffness);
}

void Model::addRotationalSpring(double x, double stiffness)
{
    CheckFinite("the rotational spring", x, stiffness);
    conditions_.addSpring(discretisation_.slopeUnknownAt(x), stiffness);
}

void Model::addRobin(double x, double coefficient, double ambient)
{
    CheckFinite("the convective condition", x, coefficient);
    CheckFinite("the convective condition's ambient value", x, ambient);
    conditions_.addRobin(discretisation_.valueUnknownAt(x), coefficient, ambient);
}

} // namespace fem1d
