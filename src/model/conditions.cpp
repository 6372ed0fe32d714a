/*
 * Validates and records conditions on global unknowns. Each entry point first range-checks the
 * unknown, throwing a ProblemError whose text names the kind of condition. It then appends to that
 * kind's list in call order.
 */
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

void Conditions::prescribe(int unknown, double value, TimeFunction time)
{
    check(unknown, "a prescribed value");
    // insert reports false when the unknown is already in the set, so a second prescription throws
    // before anything is appended to prescribed_.
    if (!prescribedSet_.insert(unknown).second)
        throw ProblemError("unknown " + std::to_string(unknown) + " is prescribed twice");
    prescribed_.push_back({unknown, value, std::move(time)});
}

void Conditions::addLoad(int unknown, double value, TimeFunction time)
{
    check(unknown, "a point load");
    // Loads are not merged: two loads on one unknown both stay in the list.
    loads_.push_back({unknown, value, std::move(time)});
}

void Conditions::addSpring(int unknown, double stiffness)
{
    check(unknown, "a spring");
    springs_.push_back({unknown, stiffness});
}

void Conditions::addRobin(int unknown, double coefficient, double ambient, TimeFunction time)
{
    check(unknown, "a Robin condition");
    robin_.push_back({unknown, coefficient, ambient, std::move(time)});
}

bool Conditions::varyInTime() const
{
    // Springs carry no time function, so only the other three lists are scanned, and the first
    // non-constant one found ends the search.
    for (const Prescribed& p : prescribed_)
        if (!p.time.isConstant())
            return true;
    for (const Load& l : loads_)
        if (!l.time.isConstant())
            return true;
    for (const Robin& r : robin_)
        if (!r.time.isConstant())
            return true;
    return false;
}

} // namespace fem1d
