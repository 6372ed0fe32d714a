#include "model/conditions.h"

#include <algorithm>
#include <string>

#include "support/problemerror.h"

namespace fem1d
{

void Conditions::prescribe(int unknown, double value)
{
    if (isPrescribed(unknown))
        throw ProblemError("unknown " + std::to_string(unknown) + " is prescribed twice");
    prescribed_.push_back({unknown, value});
}

void Conditions::addLoad(int unknown, double value) { loads_.push_back({unknown, value}); }

void Conditions::addSpring(int unknown, double stiffness) { springs_.push_back({unknown, stiffness}); }

void Conditions::addRobin(int unknown, double coefficient, double ambient)
{
    robin_.push_back({unknown, coefficient, ambient});
}

bool Conditions::isPrescribed(int unknown) const
{
    return std::any_of(prescribed_.begin(), prescribed_.end(),
                       [&](const Prescribed& condition) { return condition.unknown == unknown; });
}

} // namespace fem1d
