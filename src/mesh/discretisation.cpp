#include "mesh/discretisation.h"

#include <cmath>

#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

Interpolation Interpolation::Lagrange(int order)
{
    if (order < 1 || order > 3)
        throw ProblemError("Lagrange interpolation has order 1, 2 or 3, not " + std::to_string(order));
    return Interpolation(0, order + 1);
}

Interpolation Interpolation::Hermite() { return Interpolation(1, 4); }

Discretisation::Discretisation(std::shared_ptr<const Mesh> mesh, Interpolation interpolation)
    : mesh_(std::move(mesh)), interpolation_(interpolation), numberOfUnknowns_(0)
{
    const long long n = mesh_->elementCount();
    const long long unknowns = interpolation_.isHermite() ? 2 * (n + 1) : interpolation_.order() * n + 1;
    if (unknowns > 2000000000LL)
        throw ProblemError("the discretisation would have " + std::to_string(unknowns) +
                           " unknowns, above the limit of 2e9");
    numberOfUnknowns_ = static_cast<int>(unknowns);
}

Discretisation::Discretisation(Mesh mesh, Interpolation interpolation)
    : Discretisation(std::make_shared<const Mesh>(std::move(mesh)), interpolation)
{
}

UnknownKind Discretisation::kind(int unknown) const
{
    return interpolation_.isHermite() && unknown % 2 == 1 ? UnknownKind::Slope : UnknownKind::Value;
}

double Discretisation::position(int unknown) const
{
    return pointPosition(interpolation_.isHermite() ? unknown / 2 : unknown);
}

std::string Discretisation::describe(int unknown) const
{
    return std::string(kind(unknown) == UnknownKind::Slope ? "the slope" : "the value") +
           " at x = " + NumberText(position(unknown));
}

int Discretisation::pointCount() const
{
    const int n = mesh_->elementCount();
    return interpolation_.isHermite() ? n + 1 : interpolation_.order() * n + 1;
}

double Discretisation::pointPosition(int i) const
{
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

int Discretisation::valueUnknownAt(double x) const
{
    const int point = pointAt(x);
    return interpolation_.isHermite() ? 2 * point : point;
}

int Discretisation::slopeUnknownAt(double x) const
{
    if (!interpolation_.isHermite())
        throw ProblemError("the slope at x = " + NumberText(x) +
                           " is not an unknown: only Hermite interpolation has slope unknowns");
    return 2 * pointAt(x) + 1;
}

} // namespace fem1d
