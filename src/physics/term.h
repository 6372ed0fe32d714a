#ifndef FEM1D_PHYSICS_TERM_H
#define FEM1D_PHYSICS_TERM_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
// (evaluated without a call per product), or a function of the user's,
// between the test function of one field and the trial function of
// another (both 0 on a discretisation of one field; a load has a test
// function only).
struct Integrand
{
    enum class Product
    {
        ValueValue,         // c u v
        SlopeValue,         // c u' v
        ValueSlope,         // c u v'
        SlopeSlope,         // c u' v'
        CurvatureCurvature, // c u'' v''
        ShearStrain,        // c (w' - theta)(v' - psi) of a beam's fields w (0) and theta (1)
        Value,              // c v (a load)
        Bilinear,           // the user's BilinearFunction
        Linear              // the user's LinearFunction
    };
    Product product = Product::ValueValue;
    Coefficient coefficient = 0.0;
    BilinearFunction bilinear;
    LinearFunction linear;
    int testField = 0;
    int trialField = 0;
};

// One term of a weak form with what it knows of itself: its name (for
// messages), where it goes, the rigid motions it spares, the highest
// derivative of the shape functions it reads (2 needs slopes continuous
// between elements) and, for a term that depends on the solution, the part
// of the Newton tangent beyond it: d/dU_j of its residual minus its own
// matrix. Made by the functions of namespace terms (catalogue.h).
//
// A term over several fields is a sum of integrands, each between its own
// pair of fields, that counts as one term: the shear of a beam,
// kappa G A (w' - theta)(v' - psi), spares the beam's rigid motions as a
// whole, not product by product.
struct Term
{
    // What the term is in the equation, for the checks that need to know
    // (the resolution of layers, the Timoshenko interpolation's shear
    // ratio, the geometric stiffness of buckling); a term of the user's is Other.
    enum class Nature
    {
        Other,
        Diffusion,
        Convection,
        Reaction,
        Bending,   // EI w'' v'' (Hermite), or EI theta' psi' (Timoshenko)
        Shear,     // kappa G A (w' - theta)(v' - psi)
        AxialForce // N w' v': the geometric stiffness of an axial force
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
    // The term's further integrands, between other pairs of fields.
    std::vector<Integrand> coupled;
    std::optional<Integrand> tangent;
    // A load term's time function: its integrand times time(t) at time t.
    TimeFunction time;

    // The term between fields: its test function from field test and its
    // trial function from field trial (a load term's test function only:
    // on(field)). For a term of one integrand (and its tangent); a
    // ProblemError for a field below 0 or a term that already spans several.
    Term& between(int testField, int trialField);
    Term& on(int field) { return between(field, field); }
    // Adds the integrands of another term of the same role to this one:
    // one term, of this one's name, spared motions and positive
    // coefficient, summed over both. A ProblemError for terms of different
    // roles or a term with a tangent (the sum's tangent would be ambiguous).
    Term& add(const Term& other);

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
