/*
 * Builds the node coordinates of a one-dimensional mesh. One way splits [start, end] at
 * breakpoints into segments, gives each segment elements in proportion to its length, and grades
 * them geometrically. The other takes the nodes as given. Both end in checkLengths, which demands
 * strictly ascending nodes. Region numbers per element are filled when several segments exist, or
 * on the first nonzero setRegion. refined halves every element and keeps the regions, and
 * findElement and findNode locate x by binary search.
 */
#include "mesh/mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// Writes the m + 1 nodes of [a, b] (the last one exactly b) graded so that
// the last element is grading times the first.
void AppendSegment(LargeVector<double>& nodes, double a, double b, int m, double grading)
{
    // A single element, or a grading of 1, takes the evenly spaced path, which also avoids the
    // division by m - 1 = 0. With m = 3 and grading 4: logGrowth = ln 2, total = 7, fractions 1/7
    // and 3/7, lengths 1/7, 2/7 and 4/7, so the last element is four times the first.
    const bool uniform = (m == 1 || grading == 1.0);
    // Node k at a + (b - a) (q^k - 1) / (q^m - 1) with q = r^(1/(m - 1)),
    // through expm1 so that gradings near 1 keep their digits.
    const double logGrowth = uniform ? 0.0 : std::log(grading) / (m - 1);
    const double total = uniform ? 0.0 : std::expm1(m * logGrowth);
    for (int k = 1; k < m; ++k)
    {
        const double fraction = uniform ? static_cast<double>(k) / m : std::expm1(k * logGrowth) / total;
        nodes.push_back(a + (b - a) * fraction);
    }
    // b is written exactly, so neighbouring segments meet at the breakpoint's own coordinate.
    nodes.push_back(b);
}

} // namespace

Mesh::Mesh(double start, double end, int numberOfElements, const std::vector<double>& breakpoints, double grading)
{
    if (!std::isfinite(start) || !std::isfinite(end) || !(start < end))
        throw ProblemError("the domain [" + NumberText(start) + ", " + NumberText(end) +
                           "] is empty: its start must lie below its end");
    if (numberOfElements < 1)
        throw ProblemError("the mesh needs at least one element, not " + std::to_string(numberOfElements));
    if (!std::isfinite(grading) || !(grading > 0.0))
        throw ProblemError("the grading " + NumberText(grading) + " must be a positive ratio of element lengths");

    std::vector<double> ends{start};
    std::vector<double> inner;
    for (double x : breakpoints)
    {
        // The negated test also rejects NaN. Breakpoints at start or end are accepted but dropped,
        // and duplicates are removed after sorting.
        if (!(x >= start && x <= end))
            throw ProblemError("the breakpoint x = " + NumberText(x) + " lies outside the domain [" +
                               NumberText(start) + ", " + NumberText(end) + "]");
        if (x > start && x < end)
            inner.push_back(x);
    }
    std::sort(inner.begin(), inner.end());
    inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
    ends.insert(ends.end(), inner.begin(), inner.end());
    ends.push_back(end);

    const double length = end - start;
    std::vector<int> perSegment;
    long long total = 0;
    for (std::size_t s = 0; s + 1 < ends.size(); ++s)
    {
        // The counts are rounded per segment, so the total can differ from numberOfElements. On
        // [0, 1] with 10 elements and a breakpoint at 0.25, the segments get round(2.5) = 3 and
        // round(7.5) = 8, 11 in all. Each segment has at least one element.
        const double share = std::round(numberOfElements * ((ends[s + 1] - ends[s]) / length));
        const int m = std::max(1, static_cast<int>(share));
        perSegment.push_back(m);
        total += m;
    }
    // The limit is checked before anything is reserved.
    if (total > 1000000000LL)
        throw ProblemError("the mesh would have " + std::to_string(total) + " elements, above the limit of 1e9");

    nodes_.reserve(static_cast<std::size_t>(total) + 1);
    if (perSegment.size() > 1)
        regions_.reserve(static_cast<std::size_t>(total));
    // The start is written once; AppendSegment writes only the nodes after each segment's start.
    nodes_.push_back(start);
    for (std::size_t s = 0; s < perSegment.size(); ++s)
    {
        AppendSegment(nodes_, ends[s], ends[s + 1], perSegment[s], grading);
        if (perSegment.size() > 1)
            regions_.insert(regions_.end(), perSegment[s], static_cast<int>(s));
    }
    checkLengths();
}

Mesh::Mesh(const std::vector<double>& nodes)
{
    if (nodes.size() < 2)
        throw ProblemError("a mesh needs at least two nodes, not " + std::to_string(nodes.size()));
    for (double x : nodes)
        if (!std::isfinite(x))
            throw ProblemError("the node coordinate " + NumberText(x) + " is not a finite number");
    // The nodes are not sorted here: checkLengths rejects any that are not strictly ascending.
    nodes_.assign(nodes.begin(), nodes.end());
    checkLengths();
}

void Mesh::setRegion(int e, int region)
{
    if (e < 0 || e >= elementCount())
        throw std::out_of_range("element " + std::to_string(e) + " of a mesh of " + std::to_string(elementCount()) +
                                " elements");
    // A mesh without regions treats every element as region 0, so setting 0 changes nothing. The
    // first nonzero region fills the list with 0 before setting it.
    if (regions_.empty() && region == 0)
        return;
    if (regions_.empty())
        regions_.assign(static_cast<std::size_t>(elementCount()), 0);
    regions_[static_cast<std::size_t>(e)] = region;
}

void Mesh::checkLengths() const
{
    for (int e = 0; e < elementCount(); ++e)
        if (!(nodes_[e + 1] > nodes_[e]))
            throw ProblemError("element " + std::to_string(e) + " has zero or negative length: it runs from x = " +
                               NumberText(nodes_[e]) + " to x = " + NumberText(nodes_[e + 1]) +
                               " (nodes must be strictly ascending; a grading or a breakpoint may have made "
                               "elements shorter than the rounding of their coordinates)");
}

Mesh Mesh::refined() const
{
    const int n = elementCount();
    std::vector<double> nodes;
    nodes.reserve(2 * static_cast<std::size_t>(n) + 1);
    for (int e = 0; e < n; ++e)
    {
        const double a = nodes_[e], b = nodes_[e + 1];
        nodes.push_back(a);
        nodes.push_back(a + 0.5 * (b - a));
    }
    nodes.push_back(end());
    // Element e becomes elements 2e and 2e + 1, both keeping region e. Building through
    // Mesh(nodes) runs checkLengths again.
    Mesh fine(nodes);
    if (!regions_.empty())
    {
        fine.regions_.resize(2 * static_cast<std::size_t>(n));
        for (int e = 0; e < 2 * n; ++e)
            fine.regions_[e] = regions_[e / 2];
    }
    return fine;
}

double Mesh::smallestElement() const
{
    double smallest = elementLength(0);
    for (int e = 1; e < elementCount(); ++e)
        smallest = std::min(smallest, elementLength(e));
    return smallest;
}

double Mesh::largestElement() const
{
    double largest = elementLength(0);
    for (int e = 1; e < elementCount(); ++e)
        largest = std::max(largest, elementLength(e));
    return largest;
}

int Mesh::findElement(double x) const
{
    // With nodes 0, 1, 2, x = 1 gives element 0, the element ending there, and x = 1.5 gives
    // element 1. The search starts at node 1, so x = start gives element 0.
    if (!(x >= start() && x <= end()))
        return -1;
    // The first node at or above x ends the element that holds x.
    const auto it = std::lower_bound(nodes_.begin() + 1, nodes_.end(), x);
    return static_cast<int>(it - nodes_.begin()) - 1;
}

int Mesh::findNode(double x) const
{
    // Only the nodes on either side of x are compared; the nearer one within the tolerance wins, a
    // tie goes to the upper, and -1 means neither is close enough.
    const double tolerance = 1e-12 * (end() - start());
    const int above = static_cast<int>(std::lower_bound(nodes_.begin(), nodes_.end(), x) - nodes_.begin());
    int best = -1;
    double distance = tolerance;
    for (int i = above - 1; i <= above; ++i)
    {
        if (i < 0 || i >= static_cast<int>(nodes_.size()))
            continue;
        const double d = std::fabs(nodes_[i] - x);
        if (d <= distance)
        {
            distance = d;
            best = i;
        }
    }
    return best;
}

} // namespace fem1d
