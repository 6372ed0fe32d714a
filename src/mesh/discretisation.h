#ifndef FEM1D_DISCRETISATION_H
#define FEM1D_DISCRETISATION_H

#include <memory>
#include <string>

#include "mesh/mesh.h"

namespace fem1d
{

// The interpolation on every element: Lagrange of order 1 to 3 (interior
// nodes equally spaced, in the element's own node order) or cubic Hermite
// (value and slope at each end).
class Interpolation
{
public:
    static Interpolation Lagrange(int order);
    static Interpolation Hermite();

    bool isHermite() const { return typeElement_ != 0; }
    // The Element's type and node count for this interpolation.
    int elementType() const { return typeElement_; }
    int nodeCount() const { return numberOfNode_; }
    // The polynomial order: 1 to 3, 3 for Hermite.
    int order() const { return isHermite() ? 3 : numberOfNode_ - 1; }

private:
    Interpolation(int typeElement, int numberOfNode) : typeElement_(typeElement), numberOfNode_(numberOfNode) {}
    int typeElement_;
    int numberOfNode_;
};

enum class UnknownKind
{
    Value,
    Slope
};

// The global unknowns of a mesh and an interpolation. Lagrange of order p
// numbers the nodes in ascending x, interior ones included (element e holds
// unknowns e p to e p + p). Hermite puts the value of node i at 2 i and its
// slope dw/dx at 2 i + 1. The Hermite element functions 1 and 3 carry minus
// the slope; Sign turns an element's coefficient into the global unknown's,
// so that every global slope is dw/dx and its conjugate the moment.
class Discretisation
{
public:
    Discretisation(std::shared_ptr<const Mesh> mesh, Interpolation interpolation);
    Discretisation(Mesh mesh, Interpolation interpolation);

    const Mesh& mesh() const { return *mesh_; }
    const Interpolation& interpolation() const { return interpolation_; }
    int unknownCount() const { return numberOfUnknowns_; }
    // Half the bandwidth of the global matrices: p, or 3 for Hermite.
    int halfBandwidth() const { return interpolation_.isHermite() ? 3 : interpolation_.order(); }

    int unknown(int e, int k) const { return interpolation_.isHermite() ? 2 * e + k : interpolation_.order() * e + k; }
    double sign(int k) const { return interpolation_.isHermite() && (k % 2) == 1 ? -1.0 : 1.0; }

    UnknownKind kind(int unknown) const;
    double position(int unknown) const;
    // "the value at x = 0.5", "the slope at x = 1": an unknown in a message.
    std::string describe(int unknown) const;

    // The unknown of the value, or of the slope (Hermite), at the node at x.
    // A ProblemError when no node lies there.
    int valueUnknownAt(double x) const;
    int slopeUnknownAt(double x) const;

    // Every node in ascending x, interior nodes of Lagrange orders 2 and 3 included.
    int pointCount() const;
    double pointPosition(int i) const;

private:
    std::shared_ptr<const Mesh> mesh_;
    Interpolation interpolation_;
    int numberOfUnknowns_;

    int pointAt(double x) const;
};

} // namespace fem1d

#endif
