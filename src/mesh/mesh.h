#ifndef FEM1D_MESH_H
#define FEM1D_MESH_H

#include <vector>

#include "support/largevector.h"

namespace fem1d
{

// The elements of an interval [x0, x1]: their ends (the mesh's nodes) in
// ascending order, and each element's data number, which the integrands
// receive as Type so that piecewise data needs no search.
class Mesh
{
public:
    // n elements shared among the segments between the breakpoints (material
    // region ends, positions of point conditions), which always fall on
    // element ends: a segment of length l gets max(1, round(n l / (x1 - x0)))
    // elements, so the total can differ slightly from n. In each segment the
    // element lengths grow geometrically from the segment's start so that
    // last / first = grading (1: uniform). Breakpoints at the ends or
    // given twice count once. Each element's data number is the index of its
    // segment, counted from 0 at x0.
    Mesh(double start, double end, int numberOfElements, const std::vector<double>& breakpoints = {},
         double grading = 1.0);
    // Explicit node coordinates, strictly ascending; every data number is 0.
    explicit Mesh(const std::vector<double>& nodes);

    int elementCount() const { return static_cast<int>(nodes_.size()) - 1; }
    // Node i, 0 to the number of elements: element e runs from node e to node e + 1.
    double node(int i) const { return nodes_[i]; }
    double start() const { return nodes_.front(); }
    double end() const { return nodes_.back(); }
    double elementLength(int e) const { return nodes_[e + 1] - nodes_[e]; }
    double smallestElement() const;
    double largestElement() const;

    int region(int e) const { return regions_.empty() ? 0 : regions_[e]; }
    void setRegion(int e, int region);

    // Every element cut in two at its middle, each half keeping its data number.
    Mesh refined() const;

    // The element whose closed interval holds x (the left one at a node
    // shared by two, the last at x1); -1 outside the mesh.
    int findElement(double x) const;
    // The node at x, allowing for rounding (1e-12 of the mesh's length); -1 if none.
    int findNode(double x) const;

private:
    LargeVector<double> nodes_;
    LargeVector<int> regions_; // empty while every data number is 0

    void checkLengths() const;
};

} // namespace fem1d

#endif
