/*
 * Builds the scheme and initial-field values that a transient solve takes, and turns an initial
 * field into the unknowns of a discretisation. Each factory sets its kind and its own parameters
 * and leaves the rest at their defaults. unknownsOn starts from zeros, fills them from the given
 * vector or by sampling the functions at each unknown's position, and refuses any entry that is
 * not finite.
 */
#include <cmath>

#include "solvers/transient.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

TimeScheme TimeScheme::Theta(double theta)
{
    TimeScheme scheme;
    scheme.kind = Kind::Theta;
    scheme.theta = theta;
    return scheme;
}

TimeScheme TimeScheme::Newmark(double beta, double gamma)
{
    TimeScheme scheme;
    scheme.kind = Kind::Newmark;
    scheme.beta = beta;
    scheme.gamma = gamma;
    return scheme;
}

TimeScheme TimeScheme::Adaptive(double tolerance)
{
    TimeScheme scheme;
    scheme.kind = Kind::Adaptive;
    scheme.tolerance = tolerance;
    return scheme;
}

InitialField InitialField::Function(std::function<double(double)> value, std::function<double(double)> slope)
{
    // An empty value function is refused here, so a Function field always has one; the slope may
    // stay empty and is checked only against a Hermite discretisation in unknownsOn.
    if (!value)
        throw ProblemError("an initial field needs a function of x, not an empty one");
    InitialField field(Kind::Function);
    field.value_ = std::move(value);
    field.slope_ = std::move(slope);
    return field;
}

InitialField InitialField::Unknowns(LargeVector<double> unknowns)
{
    InitialField field(Kind::Unknowns);
    field.unknowns_ = std::move(unknowns);
    return field;
}

LargeVector<double> InitialField::unknownsOn(const Discretisation& discretisation) const
{
    const std::size_t n = static_cast<std::size_t>(discretisation.unknownCount());
    // Zero and Static fields leave U at these zeros.
    LargeVector<double> U(n, 0.0);
    if (kind_ == Kind::Unknowns)
    {
        if (unknowns_.size() != n)
            throw ProblemError("the initial unknowns are " + std::to_string(unknowns_.size()) +
                               " numbers, but the discretisation has " + std::to_string(n) + " unknowns");
        U = unknowns_;
    }
    else if (kind_ == Kind::Function)
    {
        // Sampling gives one value per position, so only a one-field discretisation can take it.
        if (discretisation.fieldCount() > 1)
            throw ProblemError("an initial field as a function of x is for a discretisation of one field; one of " +
                               std::to_string(discretisation.fieldCount()) +
                               " fields takes its initial unknowns (InitialField::Unknowns)");
        const bool hermite = discretisation.interpolation().isHermite();
        if (hermite && !slope_)
            throw ProblemError("an initial field on Hermite elements needs its slope dw/dx as well as its value");
        for (std::size_t d = 0; d < n; ++d)
        {
            const double x = discretisation.position(static_cast<int>(d));
            // Each unknown takes the slope or the value at its node, by its kind.
            U[d] = discretisation.kind(static_cast<int>(d)) == UnknownKind::Slope ? slope_(x) : value_(x);
        }
    }
    // Checked for every kind, given unknowns included; the first non-finite entry is named.
    for (std::size_t d = 0; d < n; ++d)
        if (!std::isfinite(U[d]))
            throw ProblemError("the initial field is not finite at " + discretisation.describe(static_cast<int>(d)));
    return U;
}

} // namespace fem1d
