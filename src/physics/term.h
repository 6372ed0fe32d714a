#ifndef FEM1D_PHYSICS_TERM_H
#define FEM1D_PHYSICS_TERM_H

#include <functional>
#include <optional>
#include <string>

#include "physics/coefficient.h"
#include "physics/point.h"
#include "physics/timefunction.h"

namespace fem1d
{

// The rigid motions of the whole domain that a stiffness term takes no
// energy from: a term that differentiates the trial function (a u' v',
// b u' v) spares the constants, one that differentiates it twice
// (EI w'' v'') also the straight lines. Extended arithmetic makes every
// element matrix of such a term spare them exactly, which round-off in its
// quadrature would otherwise break.
enum class RigidMotions
{
    None,
    Constants,
    Lines
};

// Where a term's element matrices or vectors go.
enum class Role
{
    Stiffness, // K, multiplying the unknowns
    Mass,      // M, multiplying their second time derivative
    Load       // F, the right-hand side
};

// A user's bilinear integrand: trial and test function at a point.
using BilinearFunction = std::function<double(const Point&, const Shape& trial, const Shape& test)>;
// A user's linear integrand: the test function at a point.
using LinearFunction = std::function<double(const Point&, const Shape& test)>;

// What is integrated: a coefficient times a product the catalogue knows
// (evaluated without a call per product), or a function of the user's.
struct Integrand
{
    enum class Product
    {
        ValueValue,         // c u v
        SlopeValue,         // c u' v
        ValueSlope,         // c u v'
        SlopeSlope,         // c u' v'
        CurvatureCurvature, // c u'' v''
        Value,              // c v (a load)
        Bilinear,           // the user's BilinearFunction
        Linear              // the user's LinearFunction
    };
    Product product = Product::ValueValue;
    Coefficient coefficient = 0.0;
    BilinearFunction bilinear;
    LinearFunction linear;
};

// One term of a weak form with what it knows of itself: its name (for
// messages), where it goes, the rigid motions it spares, the highest
// derivative of the shape functions it reads (2 needs slopes continuous
// between elements) and, for a term that depends on the solution, the part
// of the Newton tangent beyond it: d/dU_j of its residual minus its own
// matrix. Made by the functions of namespace terms (catalogue.h).
struct Term
{
    // What the term is in the equation, for the checks that need to know
    // (the resolution of layers); a term of the user's is Other.
    enum class Nature
    {
        Other,
        Diffusion,
        Convection,
        Reaction
    };

    std::string name;
    Nature nature = Nature::Other;
    Role role = Role::Stiffness;
    RigidMotions spares = RigidMotions::None;
    int derivatives = 0;
    // The user declared what it spares: checked on every element.
    bool declared = false;
    // Its coefficient must stay positive (a conductivity, a rigidity): a
    // CoefficientError where it does not, on the data or on the solution.
    bool positive = false;
    Integrand integrand;
    std::optional<Integrand> tangent;
    // A load term's time function: its integrand times time(t) at time t.
    TimeFunction time;

    // The user's tangent of a stiffness term that depends on the solution
    // (Point::u, Point::dudx): the integrand of d/dU_j of the term's
    // residual, beyond the term itself, for the trial function j.
    Term& withTangent(BilinearFunction function);
    // The term depends on the solution: it has a tangent, or one of its
    // functions gives a different result where the solution is not a
    // number (probed at the point given).
    bool dependsOnSolution(const Point& probe) const;
    // One of its functions reads Point::t: it gives a NaN where t is not a
    // number, or different values at a few times (probed at the point
    // given). A term's time function is apart from this.
    bool dependsOnTime(const Point& probe) const;
    // It adds nothing anywhere.
    bool isZero() const;
};

} // namespace fem1d

#endif
