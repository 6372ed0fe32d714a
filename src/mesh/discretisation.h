#ifndef FEM1D_DISCRETISATION_H
#define FEM1D_DISCRETISATION_H

#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "support/largevector.h"

namespace fem1d
{

// The interpolation on every element: Lagrange of order 1 to 3 (interior
// nodes equally spaced, in the element's own node order), cubic Hermite
// (value and slope at each end), or the Timoshenko beam's interdependent
// interpolation: a deflection w and a rotation theta at each end, w cubic
// and theta quadratic, each made of all four end values so that the
// element's functions solve the uniform beam's equations exactly (see
// mesh/elementfunctions.h). The Timoshenko interpolation is a Hermite one in
// all but its functions: two unknowns a node, cubic polynomials, the
// Element's Hermite tables.
class Interpolation
{
public:
    static Interpolation Lagrange(int order);
    static Interpolation Hermite();
    // Fields w (0) and theta (1).
    static Interpolation Timoshenko();

    // Two unknowns a node on the Element's cubic Hermite functions: a value
    // and a slope (Hermite) or a rotation (Timoshenko).
    bool isHermite() const { return typeElement_ != 0; }
    bool isTimoshenko() const { return timoshenko_; }
    // Slopes continuous between elements, so that second derivatives are
    // integrable: Hermite only (a Timoshenko beam's w' jumps by its shear strain).
    bool hasContinuousSlopes() const { return isHermite() && !timoshenko_; }
    // The Element's type and node count for this interpolation.
    int elementType() const { return typeElement_; }
    int nodeCount() const { return numberOfNode_; }
    // The polynomial order: 1 to 3, 3 for Hermite and Timoshenko (w's).
    int order() const { return isHermite() ? 3 : numberOfNode_ - 1; }

private:
    Interpolation(int typeElement, int numberOfNode, bool timoshenko)
        : typeElement_(typeElement), numberOfNode_(numberOfNode), timoshenko_(timoshenko)
    {
    }
    int typeElement_;
    int numberOfNode_;
    bool timoshenko_;
};

enum class UnknownKind
{
    Value,
    Slope,   // dw/dx of a Hermite beam
    Rotation // theta of a Timoshenko beam
};

// The global unknowns of a mesh, an interpolation and its fields. The
// unknowns of a point are numbered together, so that the band stays as
// narrow as an element's unknowns allow.
//
// One field: Lagrange of order p numbers the nodes in ascending x, interior
// ones included (element e holds unknowns e p to e p + p). Hermite puts the
// value of node i at 2 i and its slope dw/dx at 2 i + 1. The Hermite element
// functions 1 and 3 carry minus the slope; Sign turns an element's
// coefficient into the global unknown's, so that every global slope is
// dw/dx and its conjugate the moment.
//
// Several fields: Timoshenko puts w of node i at 2 i and theta at 2 i + 1;
// fields of their own names on Lagrange order 1 put field f of node i at
// F i + f. An element has at most four unknowns (two fields of order 1, or
// the Timoshenko beam), each field's functions a combination of the
// Element's Hermite functions (mesh/elementfunctions.h), whose coefficients
// are global unknowns: every Sign is 1.
class Discretisation
{
public:
    Discretisation(std::shared_ptr<const Mesh> mesh, Interpolation interpolation);
    Discretisation(Mesh mesh, Interpolation interpolation);
    // Fields named by the caller, each interpolated alike. A ProblemError for
    // no field, a name given twice, or elements of more than four unknowns.
    Discretisation(std::shared_ptr<const Mesh> mesh, Interpolation interpolation, std::vector<std::string> fields);
    Discretisation(Mesh mesh, Interpolation interpolation, std::vector<std::string> fields);

    const Mesh& mesh() const { return *mesh_; }
    const Interpolation& interpolation() const { return interpolation_; }
    int unknownCount() const { return numberOfUnknowns_; }
    // Half the bandwidth of the global matrices: an element's unknowns less one.
    int halfBandwidth() const { return elementUnknownCount() - 1; }

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const std::string& fieldName(int field) const { return fields_.at(field); }
    // The index of the field of that name; a ProblemError naming the fields where none is.
    int field(const std::string& name) const;
    // The field an unknown belongs to.
    int fieldOf(int unknown) const { return fieldCount() == 1 ? 0 : unknown % perPoint_; }

    // An element's unknowns, and the Element that integrates over it (its
    // type and node count; Hermite where several fields are combined).
    int elementUnknownCount() const { return elementUnknowns_; }
    int elementType() const { return fieldCount() > 1 ? 1 : interpolation_.elementType(); }
    int elementNodeCount() const { return fieldCount() > 1 ? 4 : interpolation_.nodeCount(); }

    int unknown(int e, int k) const { return stride_ * e + k; }
    double sign(int k) const { return interpolation_.hasContinuousSlopes() && (k % 2) == 1 ? -1.0 : 1.0; }

    UnknownKind kind(int unknown) const;
    double position(int unknown) const;
    // "the value at x = 0.5", "the slope at x = 1", "the rotation at x = 0",
    // "the value of v at x = 2": an unknown in a message.
    std::string describe(int unknown) const;

    // The unknown of the field's value at the node at x (for Hermite, the
    // value; for Timoshenko, w or theta). A ProblemError when no node lies
    // there or the field does not exist.
    int valueUnknownAt(double x, int field = 0) const;
    // Hermite only: the slope dw/dx.
    int slopeUnknownAt(double x) const;
    // The rotation of a beam's section: the slope dw/dx (Hermite) or theta (Timoshenko).
    int rotationUnknownAt(double x) const;

    // Every node in ascending x, interior nodes of Lagrange orders 2 and 3 included.
    int pointCount() const;
    double pointPosition(int i) const;

    // Timoshenko: the ratio EI / (kappa G A) of each element (a length
    // squared), which ties its rotation to its deflection; Model sets them
    // from its weak form. A ProblemError before they are set, or for a
    // count that is not the elements'.
    void setShearRatios(LargeVector<double> ratios);
    bool hasShearRatios() const { return shearRatios_ != nullptr; }
    double shearRatio(int e) const;
    // Every element has the same ratio: its functions depend on its length only.
    bool uniformShearRatio() const;

private:
    std::shared_ptr<const Mesh> mesh_;
    Interpolation interpolation_;
    std::vector<std::string> fields_;
    int perPoint_;        // unknowns at each point
    int stride_;          // unknowns from one element to the next
    int elementUnknowns_; // unknowns of an element
    int numberOfUnknowns_;
    std::shared_ptr<const LargeVector<double>> shearRatios_;

    int pointAt(double x) const;
    int pointOf(int unknown) const { return unknown / perPoint_; }
};

} // namespace fem1d

#endif
