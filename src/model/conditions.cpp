#include "model/conditions.h"

#include <string>

#include "support/problemerror.h"

namespace fem1d
{

void Conditions::check(int unknown, const char* what) const
{
    if (unknown < 0 || unknown >= unknownCount_)
        throw ProblemError(std::string(what) + " on unknown " + std::to_string(unknown) +
                           ", which does not exist: the unknowns are numbered 0 to " +
                           std::to_string(unknownCount_ - 1));
}

void Conditions::prescribe(int unknown, double value)
{
    check(unknown, "a prescribed value");
    if (!prescribedSet_.insert(unknown).second)
        throw ProblemError("unknown " + std::to_string(unknown) + " is prescribed twice");
    prescribed_.push_back({unknown, value});
}

void Conditions::addLoad(int unknown, double value)
{
    check(unknown, "a point load");
    loads_.push_back({unknown, value});
}

void Conditions::addSpring(int unknown, double stiffness)
{
    check(unknown, "a spring");
    springs_.push_back({unknown, stiffness});
}

void Conditions::addRobin(int unknown, double coefficient, double ambient)
{
    check(unknown, "a Robin condition");
    robin_.push_back({unknown, coefficient, ambient});
}

} // namespace fem1d
