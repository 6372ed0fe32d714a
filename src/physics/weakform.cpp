/*
 * Keeps a WeakForm's terms in the order they are added and drops any term whose isZero holds. Each
 * query scans in that order and returns the first match. The pointers they return point into
 * terms_, so a later add can invalidate them.
 */
#include "physics/weakform.h"

namespace fem1d
{

WeakForm::WeakForm(std::initializer_list<Term> terms)
{
    for (const Term& term : terms)
        add(term);
}

WeakForm& WeakForm::add(Term term)
{
    if (!term.isZero())
        terms_.push_back(std::move(term));
    return *this;
}

bool WeakForm::has(Role role) const
{
    for (const Term& term : terms_)
        if (term.role == role)
            return true;
    return false;
}

const Term* WeakForm::needingContinuousSlopes() const
{
    for (const Term& term : terms_)
        if (term.derivatives >= 2)
            return &term;
    return nullptr;
}

const Term* WeakForm::dependingOnSolution(const Point& probe) const
{
    // Each term is probed at the same point, so the answer can depend on the probe chosen.
    for (const Term& term : terms_)
        if (term.dependsOnSolution(probe))
            return &term;
    return nullptr;
}

} // namespace fem1d
