/*
 * Supplies the assembler with pointwise integrands for the diffusion and Euler beam equations. The
 * constructor copies each region's coefficients, and makeIntegrands then picks the callbacks,
 * leaving null those whose coefficient is zero in every region. Each callback gets this object
 * back as void*, finds the region by the element's type number, and evaluates that region's
 * coefficient at the x that the assembler wrote into point_.
 */
#include "physics/integrands.h"

#include "physics/derivedquantities.h"

namespace fem1d::app
{

namespace
{

// Exact comparison: only a function whose two end values are both 0.0 counts as absent.
bool Zero(const LinearFunction& function) { return function.startValue == 0.0 && function.endValue == 0.0; }

} // namespace

Physics1D::Physics1D(const Problem& problem) : physics_(problem.physics)
{
    for (const Region& region : problem.regions)
        regions_.push_back(region.coefficients);
    // Must follow the loop above, because makeIntegrands scans regions_ to decide which terms to
    // keep.
    integrands_ = makeIntegrands();
}

Integrands Physics1D::makeIntegrands()
{
    bool reaction = false, load = false, nonlinear = false;
    // A term is kept if any single region needs it. For Beam the reaction and load come from k and
    // q; for any other physics they come from c, f and a nonzero beta.
    for (const Coefficients& c : regions_)
    {
        const bool beam = physics_ == Physics::Beam;
        reaction = reaction || !Zero(beam ? c.k : c.c);
        load = load || !Zero(beam ? c.q : c.f);
        nonlinear = nonlinear || (!beam && c.beta != 0.0);
    }
    Integrands in;
    // The assembler keeps these two addresses, which is why copying the object is deleted.
    in.object = this;
    in.integrationPoint = &point_;
    if (physics_ == Physics::Diffusion)
    {
        in.K = diffusionK;
        in.rigidMotions = RigidMotions::Constants;
        // A null pointer tells the assembler to skip the term's quadrature altogether.
        in.k0 = reaction ? diffusionK0 : nullptr;
        in.dK = nonlinear ? diffusiondK : nullptr;
        in.F = load ? diffusionF : nullptr;
        in.M = diffusionM;
    }
    else
    {
        in.K = beamK;
        in.rigidMotions = RigidMotions::Lines;
        in.k0 = reaction ? beamK0 : nullptr;
        in.F = load ? beamF : nullptr;
        in.M = beamM;
    }
    return in;
}

double Physics1D::diffusionK(void* o, int& type, double& u, double&, double& Pi, double& dPi, double&, double&,
                             double& dPj, double&)
{
    const Physics1D& p = of(o);
    const Coefficients& c = p.here(type);
    const double x = p.x();
    // The conductivity uses the current field u. For example, a = 2, beta = 0.5 and u = 1 give 2 *
    // 1.5 = 3 as the factor of dPi dPj.
    return Conductivity(c, x, u) * dPi * dPj + c.b(x) * Pi * dPj;
}

double Physics1D::diffusionK0(void* o, int& type, double&, double&, double& Pi, double&, double&, double& Pj, double&,
                              double&)
{
    const Physics1D& p = of(o);
    return p.here(type).c(p.x()) * Pi * Pj;
}

double Physics1D::diffusiondK(void* o, int& type, double&, double&, double& Pj, double&, double&, double& dPi, double&,
                              double&, double& dPk, double&)
{
    const Physics1D& p = of(o);
    const Coefficients& c = p.here(type);
    // The derivative of a(1 + beta u) u' with respect to the unknown j. For example, a = 2 and
    // beta = 0.5 give the factor 1 on Pj dPi dPk.
    return c.a(p.x()) * c.beta * Pj * dPi * dPk;
}

double Physics1D::diffusionF(void* o, int& type, double&, double& Pi, double&)
{
    const Physics1D& p = of(o);
    return p.here(type).f(p.x()) * Pi;
}

double Physics1D::diffusionM(void* o, int& type, double&, double& Pi, double&, double&, double& Pj, double&, double&)
{
    const Physics1D& p = of(o);
    return p.here(type).m(p.x()) * Pi * Pj;
}

double Physics1D::beamK(void* o, int& type, double&, double&, double&, double&, double& d2Pi, double&, double&,
                        double& d2Pj)
{
    const Physics1D& p = of(o);
    // Only second derivatives appear, so any straight line w adds no bending energy.
    return p.here(type).EI(p.x()) * d2Pi * d2Pj;
}

double Physics1D::beamK0(void* o, int& type, double&, double&, double& Pi, double&, double&, double& Pj, double&,
                         double&)
{
    const Physics1D& p = of(o);
    return p.here(type).k(p.x()) * Pi * Pj;
}

double Physics1D::beamF(void* o, int& type, double&, double& Pi, double&)
{
    const Physics1D& p = of(o);
    return p.here(type).q(p.x()) * Pi;
}

double Physics1D::beamM(void* o, int& type, double&, double& Pi, double&, double&, double& Pj, double&, double&)
{
    const Physics1D& p = of(o);
    return p.here(type).rhoA(p.x()) * Pi * Pj;
}

} // namespace fem1d::app
