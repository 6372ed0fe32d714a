#ifndef FEM1D_PHYSICS_WEAKFORM_H
#define FEM1D_PHYSICS_WEAKFORM_H

#include <initializer_list>
#include <vector>

#include "physics/term.h"

namespace fem1d
{

// A weak form: the sum of its terms, each going to the stiffness, the mass
// or the load. Terms that are zero everywhere (a constant coefficient 0)
// are left out, which spares their quadrature.
//
//     WeakForm form{terms::Diffusion([](const Point& p) { return 3.0 - p.x; }),
//                   terms::Source([](const Point& p) { return std::sin(p.x); })};
class WeakForm
{
public:
    WeakForm() = default;
    WeakForm(std::initializer_list<Term> terms);

    WeakForm& add(Term term);
    WeakForm& operator+=(Term term) { return add(std::move(term)); }

    const std::vector<Term>& terms() const { return terms_; }
    bool has(Role role) const;
    // The first term that reads second derivatives, or null.
    const Term* needingContinuousSlopes() const;
    // The first term that depends on the solution (probed at the point), or null.
    const Term* dependingOnSolution(const Point& probe) const;

private:
    std::vector<Term> terms_;
};

} // namespace fem1d

#endif
