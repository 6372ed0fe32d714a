/*
 * Builds the problem's weak form from the library's term catalogue. The constructor copies the
 * region coefficients, and makeForm then dispatches to the diffusion or beam form. regional turns
 * a coefficient into a constant when it is uniform, and otherwise into a lambda that reads
 * regions_ through a pointer. The form therefore depends on this object staying alive at its
 * address. addLoads splits a load into one term per distinct time shape.
 */
#include "physics/problemform.h"

#include "physics/derivedquantities.h"
#include "physics/timefunctions.h"

namespace fem1d::app
{

Physics1D::Physics1D(const Problem& problem) : physics_(problem.physics)
{
    for (const Region& region : problem.regions)
        regions_.push_back(region.coefficients);
    form_ = makeForm();
}

// One value everywhere is a constant: the assembly then computes an
// element's matrices once for all elements of a length, and leaves a zero
// term out.
Coefficient Physics1D::regional(LinearFunction Coefficients::*member) const
{
    if (regions_.empty())
        return Coefficient(0.0);
    // The first region's start value is the reference.
    const LinearFunction& first = regions_.front().*member;
    bool uniform = true;
    for (const Coefficients& c : regions_)
        uniform = uniform && (c.*member).isConstant() && (c.*member).startValue == first.startValue;
    if (uniform)
        return Coefficient(first.startValue);
    // Captures a pointer, not a copy: the lambda is valid only while this object lives unmoved.
    const std::vector<Coefficients>* regions = &regions_;
    // p.region is the element's data number, which indexes regions_.
    return [regions, member](const Point& p) { return ((*regions)[p.region].*member)(p.x); };
}

bool Physics1D::anyNonZero(LinearFunction Coefficients::*member) const
{
    for (const Coefficients& c : regions_)
        if ((c.*member).startValue != 0.0 || (c.*member).endValue != 0.0)
            return true;
    return false;
}

void Physics1D::addLoads(WeakForm& form, LinearFunction Coefficients::*member, TimeShape Coefficients::*time,
                         Term (*make)(Coefficient, TimeFunction)) const
{
    std::vector<const TimeShape*> shapes; // the distinct functions, in the order of the regions
    std::vector<std::size_t> shapeOf;     // of each region
    for (const Coefficients& c : regions_)
    {
        std::size_t k = 0;
        // Shapes are matched by SameShape, so equal kind and numbers share one term.
        while (k < shapes.size() && !SameShape(*shapes[k], c.*time))
            ++k;
        if (k == shapes.size())
            shapes.push_back(&(c.*time));
        shapeOf.push_back(k);
    }
    // With a single shape in use, the plain regional coefficient serves for all regions, and its
    // constant form is kept.
    if (shapes.size() == 1)
    {
        form += make(regional(member), MakeTimeFunction(*shapes.front()));
        return;
    }
    const std::vector<Coefficients>* regions = &regions_;
    // For example, regions with shapes Step, Sine, Step give shapes [Step, Sine] and shapeOf [0,
    // 1, 0]. The first term is then nonzero in regions 0 and 2, and the second only in region 1.
    // shapeOf is captured by value.
    for (std::size_t k = 0; k < shapes.size(); ++k)
        form += make([regions, member, shapeOf, k](const Point& p)
                     { return shapeOf[p.region] == k ? ((*regions)[p.region].*member)(p.x) : 0.0; },
                     MakeTimeFunction(*shapes[k]));
}

WeakForm Physics1D::makeForm() const { return IsBeam(physics_) ? beamForm() : diffusionForm(); }

WeakForm Physics1D::diffusionForm() const
{
    bool nonlinear = false;
    for (const Coefficients& c : regions_)
        nonlinear = nonlinear || c.beta != 0.0;
    const std::vector<Coefficients>* regions = &regions_;
    WeakForm form;
    // When one region has a nonzero beta, the nonlinear term is used everywhere; beta is read per
    // region, so regions with beta 0 stay linear in effect.
    form += nonlinear ? terms::NonlinearDiffusion(regional(&Coefficients::a),
                                                  [regions](const Point& p) { return (*regions)[p.region].beta; })
                      : terms::Diffusion(regional(&Coefficients::a));
    // Convection and mass are added even when zero; regional then yields the constant 0.
    form += terms::Convection(regional(&Coefficients::b));
    if (anyNonZero(&Coefficients::c))
        form += terms::Reaction(regional(&Coefficients::c));
    if (anyNonZero(&Coefficients::f))
        addLoads(form, &Coefficients::f, &Coefficients::fTime, terms::Source);
    form += terms::Mass(regional(&Coefficients::m));
    return form;
}

WeakForm Physics1D::beamForm() const
{
    WeakForm form;
    if (physics_ == Physics::Timoshenko)
    {
        // Timoshenko always takes shear kGA, whatever its value; rotary inertia is added only
        // where rhoI is nonzero somewhere.
        form += terms::TimoshenkoBending(regional(&Coefficients::EI));
        form += terms::Shear(regional(&Coefficients::kGA));
        if (anyNonZero(&Coefficients::rhoI))
            form += terms::RotaryInertia(regional(&Coefficients::rhoI));
    }
    else
        form += terms::Bending(regional(&Coefficients::EI));
    addBeamTerms(form);
    return form;
}

void Physics1D::addBeamTerms(WeakForm& form) const
{
    if (anyNonZero(&Coefficients::k))
        form += terms::Foundation(regional(&Coefficients::k));
    if (anyNonZero(&Coefficients::q))
        addLoads(form, &Coefficients::q, &Coefficients::qTime, terms::Load);
    form += terms::Mass(regional(&Coefficients::rhoA));
    // Left out when N is zero in every region, which also spares the buckling check of a static
    // solve.
    if (anyNonZero(&Coefficients::N))
        form += terms::AxialForce(regional(&Coefficients::N));
}

} // namespace fem1d::app
