/*
 * Numbers the global unknowns of a mesh, an interpolation and its fields. The Interpolation
 * factories fix the element type and node count, and the constructor checks the fields and derives
 * the unknowns per point, the stride between elements and the total. The lookups map a position x
 * to a point, and a point to its unknowns. Points are every node in ascending x, Lagrange interior
 * nodes included. An unknown's point is unknown / perPoint_ and its field is unknown % perPoint_.
 * Timoshenko shear ratios are set after construction and held through a shared pointer, so copies
 * of a discretisation share them.
 */
#include "mesh/discretisation.h"

#include <algorithm>
#include <cmath>

#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

// Order p gives p + 1 element nodes and element type 0; any order outside 1 to 3 throws before an
// Interpolation exists.
Interpolation Interpolation::Lagrange(int order)
{
    if (order < 1 || order > 3)
        throw ProblemError("Lagrange interpolation has order 1, 2 or 3, not " + std::to_string(order));
    return Interpolation(0, order + 1, false);
}

// Hermite and Timoshenko both use type 1 with four nodes, so isHermite is true for both and only
// the flag tells Timoshenko apart.
Interpolation Interpolation::Hermite() { return Interpolation(1, 4, false); }

Interpolation Interpolation::Timoshenko() { return Interpolation(1, 4, true); }

namespace
{

// The fields used when the caller names none: w and theta for Timoshenko, otherwise a single u.
std::vector<std::string> DefaultFields(const Interpolation& interpolation)
{
    if (interpolation.isTimoshenko())
        return {"w", "theta"};
    return {"u"};
}

// Joins the names with ", ": {"u", "v"} gives "u, v".
std::string FieldList(const std::vector<std::string>& fields)
{
    std::string list;
    for (const std::string& name : fields)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

void CheckFields(const Interpolation& interpolation, const std::vector<std::string>& fields)
{
    if (fields.empty())
        throw ProblemError("a discretisation needs at least one field");
    // Each name is looked for only among those before it, so the later of two equal names is the
    // one reported.
    for (std::size_t f = 0; f < fields.size(); ++f)
        if (std::find(fields.begin(), fields.begin() + f, fields[f]) != fields.begin() + f)
            throw ProblemError("the field '" + fields[f] + "' is named twice");
    if (interpolation.isTimoshenko() && fields.size() != 2)
        throw ProblemError("the Timoshenko interpolation has two fields, w and theta, not " +
                           std::to_string(fields.size()));
    // Fields times element nodes: two fields on Lagrange order 1 give 2 * 2 = 4 and pass, while on
    // order 2 they give 2 * 3 = 6 and throw. Several fields on Hermite throw whatever the count.
    const int perElement = static_cast<int>(fields.size()) * interpolation.nodeCount();
    if (fields.size() > 1 && !interpolation.isTimoshenko() && (interpolation.isHermite() || perElement > 4))
        throw ProblemError("fields " + FieldList(fields) + " on " +
                           (interpolation.isHermite() ? std::string("Hermite")
                                                      : "Lagrange order " + std::to_string(interpolation.order())) +
                           " elements would give an element " + std::to_string(perElement) +
                           " unknowns: an element holds at most 4 (two fields of Lagrange order 1, or "
                           "Interpolation::Timoshenko())");
}

} // namespace

Discretisation::Discretisation(std::shared_ptr<const Mesh> mesh, Interpolation interpolation,
                               std::vector<std::string> fields)
    : mesh_(std::move(mesh)), interpolation_(interpolation), fields_(std::move(fields)), perPoint_(0), stride_(0),
      elementUnknowns_(0), numberOfUnknowns_(0)
{
    // The checks must run before perPoint_ and the counts below are derived from the fields.
    CheckFields(interpolation_, fields_);
    const bool hermite = interpolation_.isHermite();
    // Hermite and Timoshenko have two unknowns at each point (Timoshenko's two fields are w and
    // theta); Lagrange has one per field.
    perPoint_ = hermite ? 2 : fieldCount();
    // Order 2, one field: perPoint_ 1, stride_ 2, elementUnknowns_ 3, so element e holds 2e to 2e
    // + 2 and shares 2e + 2 with the next element. Hermite: perPoint_ 2, stride_ 2,
    // elementUnknowns_ 4.
    const int order = hermite ? 1 : interpolation_.order(); // points from one element to the next
    stride_ = perPoint_ * order;
    elementUnknowns_ = perPoint_ * (order + 1);
    // Computed in long long so that the product cannot overflow int before the limit check; 3
    // elements of order 2 give 7 points.
    const long long points = static_cast<long long>(order) * mesh_->elementCount() + 1;
    const long long unknowns = perPoint_ * points;
    // The limit keeps every unknown index within int.
    if (unknowns > 2000000000LL)
        throw ProblemError("the discretisation would have " + std::to_string(unknowns) +
                           " unknowns, above the limit of 2e9");
    numberOfUnknowns_ = static_cast<int>(unknowns);
}

Discretisation::Discretisation(std::shared_ptr<const Mesh> mesh, Interpolation interpolation)
    : Discretisation(std::move(mesh), interpolation, DefaultFields(interpolation))
{
}

Discretisation::Discretisation(Mesh mesh, Interpolation interpolation)
    : Discretisation(std::make_shared<const Mesh>(std::move(mesh)), interpolation)
{
}

Discretisation::Discretisation(Mesh mesh, Interpolation interpolation, std::vector<std::string> fields)
    : Discretisation(std::make_shared<const Mesh>(std::move(mesh)), interpolation, std::move(fields))
{
}

int Discretisation::field(const std::string& name) const
{
    for (int f = 0; f < fieldCount(); ++f)
        if (fields_[f] == name)
            return f;
    throw ProblemError("the discretisation has no field '" + name + "': its fields are " + FieldList(fields_));
}

// Under Hermite and Timoshenko even unknowns are values and odd ones slopes or rotations; every
// Lagrange unknown, of any field, is a value.
UnknownKind Discretisation::kind(int unknown) const
{
    if (!interpolation_.isHermite() || unknown % 2 == 0)
        return UnknownKind::Value;
    return interpolation_.isTimoshenko() ? UnknownKind::Rotation : UnknownKind::Slope;
}

double Discretisation::position(int unknown) const { return pointPosition(pointOf(unknown)); }

std::string Discretisation::describe(int unknown) const
{
    const UnknownKind k = kind(unknown);
    // The field is named only for several Lagrange fields; Timoshenko's w is "the value" and its
    // theta "the rotation".
    const std::string what = k == UnknownKind::Slope      ? "the slope"
                             : k == UnknownKind::Rotation ? "the rotation"
                             : fieldCount() > 1 && !interpolation_.isTimoshenko()
                                 ? "the value of " + fields_[fieldOf(unknown)]
                                 : "the value";
    return what + " at x = " + NumberText(position(unknown));
}

int Discretisation::pointCount() const
{
    const int n = mesh_->elementCount();
    // Hermite has one point per mesh node, and Lagrange order p has p per element plus the last: 4
    // elements of order 3 give 13.
    return interpolation_.isHermite() ? n + 1 : interpolation_.order() * n + 1;
}

double Discretisation::pointPosition(int i) const
{
    // Point i lies in element i / p at step i % p of p. With p = 3 and i = 7, it is a third of the
    // way through element 2. A step of 0 returns the node itself, so the last point, i = p n,
    // never reads node n + 1.
    const int p = interpolation_.isHermite() ? 1 : interpolation_.order();
    const int e = i / p;
    const int k = i % p;
    if (k == 0)
        return mesh_->node(e);
    const double start = mesh_->node(e);
    return start + (mesh_->node(e + 1) - start) * k / p;
}

int Discretisation::pointAt(double x) const
{
    const Mesh& mesh = *mesh_;
    const int node = mesh.findNode(x);
    const int p = interpolation_.isHermite() ? 1 : interpolation_.order();
    // A mesh node is tried first; otherwise only the interior Lagrange points of the element
    // holding x can match, within 1e-12 of the domain length. For Hermite, p = 1 leaves that loop
    // empty.
    if (node >= 0)
        return node * p;
    const int e = mesh.findElement(x);
    if (e >= 0)
        for (int k = 1; k < p; ++k)
        {
            const int point = e * p + k;
            if (std::fabs(pointPosition(point) - x) <= 1e-12 * (mesh.end() - mesh.start()))
                return point;
        }
    throw ProblemError("x = " + NumberText(x) +
                       " is not a node of the mesh: give it as a breakpoint so that an element ends there");
}

int Discretisation::valueUnknownAt(double x, int field) const
{
    if (field < 0 || field >= fieldCount())
        throw ProblemError("a value of field " + std::to_string(field) + " at x = " + NumberText(x) +
                           ", which the discretisation does not have: its fields are " + FieldList(fields_) +
                           ", numbered from 0");
    // Two fields of order 1, field 1 at node 3: 2 * 3 + 1 = 7. For Timoshenko, field 1 gives theta
    // at 2 i + 1.
    return perPoint_ * pointAt(x) + field;
}

int Discretisation::slopeUnknownAt(double x) const
{
    if (interpolation_.isTimoshenko())
        throw ProblemError("the slope at x = " + NumberText(x) +
                           " is not an unknown of the Timoshenko beam, whose sections rotate by theta apart from "
                           "the slope of w: give the rotation instead");
    if (!interpolation_.isHermite())
        throw ProblemError("the slope at x = " + NumberText(x) +
                           " is not an unknown: only Hermite interpolation has slope unknowns");
    // Hermite has perPoint_ 2, so the slope follows the value of the same point.
    return 2 * pointAt(x) + 1;
}

int Discretisation::rotationUnknownAt(double x) const
{
    if (!interpolation_.isHermite())
        throw ProblemError("the rotation at x = " + NumberText(x) +
                           " is not an unknown: only beams (Hermite or Timoshenko interpolation) have rotations");
    // Hermite and Timoshenko keep the rotation in the same place, so one index serves both.
    return 2 * pointAt(x) + 1;
}

void Discretisation::setShearRatios(LargeVector<double> ratios)
{
    if (!interpolation_.isTimoshenko())
        throw ProblemError("shear ratios belong to the Timoshenko interpolation only");
    if (ratios.size() != static_cast<std::size_t>(mesh_->elementCount()))
        throw ProblemError("shear ratios for " + std::to_string(ratios.size()) + " elements were given to a mesh of " +
                           std::to_string(mesh_->elementCount()));
    // Stored as a shared constant, so a later call replaces the pointer rather than altering
    // ratios already shared with copies.
    shearRatios_ = std::make_shared<const LargeVector<double>>(std::move(ratios));
}

double Discretisation::shearRatio(int e) const
{
    if (!shearRatios_)
        throw ProblemError("the Timoshenko discretisation has no shear ratios EI / (kappa G A) yet: they come from the "
                           "weak form, so take the discretisation of a Model");
    return (*shearRatios_)[e];
}

bool Discretisation::uniformShearRatio() const
{
    // Unset ratios count as uniform.
    if (!shearRatios_)
        return true;
    const LargeVector<double>& ratios = *shearRatios_;
    return std::all_of(ratios.begin(), ratios.end(), [&](double g) { return g == ratios.front(); });
}

} // namespace fem1d
