/*
 * Builds the ready-made terms of a weak form. Each one sets a Term's name, role, spared rigid
 * motions, derivative order and integrand product and coefficient through Known. It then marks
 * what Known leaves at its default: positivity, the nature that other code sums by, a field
 * through on, or a time function. The last three constructors instead take integrands written by
 * the caller, as bilinear or linear functions.
 */
#include "physics/catalogue.h"

#include <utility>

namespace fem1d::terms
{

namespace
{

Term Known(std::string name, Role role, RigidMotions spares, int derivatives, Integrand::Product product,
           Coefficient coefficient)
{
    // Fields not assigned here keep Term's defaults.
    Term term;
    term.name = std::move(name);
    term.role = role;
    term.spares = spares;
    term.derivatives = derivatives;
    term.integrand.product = product;
    term.integrand.coefficient = std::move(coefficient);
    return term;
}

} // namespace

Term Diffusion(Coefficient a)
{
    Term term =
        Known("diffusion", Role::Stiffness, RigidMotions::Constants, 1, Integrand::Product::SlopeSlope, std::move(a));
    term.positive = true;
    // Diffusion nature makes the term count in the sum the layer check divides by.
    term.nature = Term::Nature::Diffusion;
    return term;
}

Term NonlinearDiffusion(Coefficient a, Coefficient beta)
{
    Term term =
        Known("nonlinear diffusion", Role::Stiffness, RigidMotions::Constants, 1, Integrand::Product::SlopeSlope,
              [a, beta](const Point& p) { return a(p) * (1.0 + beta(p) * p.u); });
    Integrand tangent;
    tangent.product = Integrand::Product::ValueSlope;
    // Its derivative with respect to u, a beta, times du/dx, enters as a value-slope product. a
    // and beta are captured by value, so both lambdas outlive the arguments.
    tangent.coefficient = [a, beta](const Point& p) { return a(p) * beta(p) * p.dudx; };
    term.tangent = std::move(tangent);
    term.positive = true;
    term.nature = Term::Nature::Diffusion;
    return term;
}

Term Convection(Coefficient b)
{
    Term term =
        Known("convection", Role::Stiffness, RigidMotions::Constants, 1, Integrand::Product::SlopeValue, std::move(b));
    term.nature = Term::Nature::Convection;
    return term;
}

Term Reaction(Coefficient c)
{
    // A value-value product does not vanish for constants, so it spares no rigid motion.
    Term term = Known("reaction", Role::Stiffness, RigidMotions::None, 0, Integrand::Product::ValueValue, std::move(c));
    term.nature = Term::Nature::Reaction;
    return term;
}

Term Bending(Coefficient EI)
{
    // Second derivatives, sparing lines, since a linear w has zero curvature.
    Term term = Known("bending", Role::Stiffness, RigidMotions::Lines, 2, Integrand::Product::CurvatureCurvature,
                      std::move(EI));
    term.positive = true;
    term.nature = Term::Nature::Bending;
    return term;
}

namespace
{

// The field that TimoshenkoBending and RotaryInertia are placed on; field 0 is the deflection w.
constexpr int kRotation = 1;

} // namespace

Term TimoshenkoBending(Coefficient EI)
{
    // Unlike Bending, this uses first derivatives, EI times the slopes of field kRotation; its
    // Bending nature makes ShearRatios count it.
    Term term =
        Known("bending", Role::Stiffness, RigidMotions::Lines, 1, Integrand::Product::SlopeSlope, std::move(EI));
    term.positive = true;
    term.nature = Term::Nature::Bending;
    return term.on(kRotation);
}

Term Shear(Coefficient kappaGA)
{
    // The ShearStrain product couples two fields, and the model refuses it unless the
    // discretisation has exactly two.
    Term term =
        Known("shear", Role::Stiffness, RigidMotions::Lines, 1, Integrand::Product::ShearStrain, std::move(kappaGA));
    term.positive = true;
    term.nature = Term::Nature::Shear;
    return term;
}

Term RotaryInertia(Coefficient rhoI)
{
    Term term =
        Known("rotary inertia", Role::Mass, RigidMotions::None, 0, Integrand::Product::ValueValue, std::move(rhoI));
    return term.on(kRotation);
}

Term AxialForce(Coefficient N)
{
    // Same slope-slope shape as diffusion but not marked positive; LargestCompression looks for
    // its most negative value.
    Term term =
        Known("axial force", Role::Stiffness, RigidMotions::Constants, 1, Integrand::Product::SlopeSlope, std::move(N));
    term.nature = Term::Nature::AxialForce;
    return term;
}

Term Foundation(Coefficient k)
{
    // Foundation and Mass set no nature, so no nature sum in the shown code counts them.
    return Known("foundation", Role::Stiffness, RigidMotions::None, 0, Integrand::Product::ValueValue, std::move(k));
}

Term Mass(Coefficient m)
{
    return Known("mass", Role::Mass, RigidMotions::None, 0, Integrand::Product::ValueValue, std::move(m));
}

Term Source(Coefficient f, TimeFunction g)
{
    Term term = Known("source", Role::Load, RigidMotions::None, 0, Integrand::Product::Value, std::move(f));
    // The time function is stored on the term; FrozenAt folds its value at t into the coefficient.
    term.time = std::move(g);
    return term;
}

Term Load(Coefficient q, TimeFunction g)
{
    Term term = Known("load", Role::Load, RigidMotions::None, 0, Integrand::Product::Value, std::move(q));
    term.time = std::move(g);
    return term;
}

Term Stiffness(std::string name, BilinearFunction integrand, RigidMotions spares)
{
    Term term;
    term.name = std::move(name);
    term.role = Role::Stiffness;
    term.spares = spares;
    // declared is true only when the caller names spared rigid motions other than None.
    term.declared = spares != RigidMotions::None;
    term.integrand.product = Integrand::Product::Bilinear;
    term.integrand.bilinear = std::move(integrand);
    return term;
}

Term Mass(std::string name, BilinearFunction integrand)
{
    // Reuses Stiffness with its default spares and then changes only the role.
    Term term = Stiffness(std::move(name), std::move(integrand));
    term.role = Role::Mass;
    return term;
}

Term Load(std::string name, LinearFunction integrand)
{
    Term term;
    term.name = std::move(name);
    term.role = Role::Load;
    // Spares and derivatives are not set here and keep Term's defaults.
    term.integrand.product = Integrand::Product::Linear;
    term.integrand.linear = std::move(integrand);
    return term;
}

} // namespace fem1d::terms
