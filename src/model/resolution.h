#ifndef FEM1D_MODEL_RESOLUTION_H
#define FEM1D_MODEL_RESOLUTION_H

#include <string>
#include <vector>

#include "model/model.h"

namespace fem1d
{

// Whether the mesh resolves the layers of a diffusion problem. Galerkin's
// method oscillates where convection dominates an element (its Peclet
// number |b| h / (2 a) above 1) or a reaction does (c h^2 / (6 a) above 1),
// and the nodal values then swing beyond the data's range. For each kind,
// the element where the number is largest and what would resolve it.
struct Resolution
{
    enum class Kind
    {
        Convection, // |b| h / (2 a)
        Reaction    // c h^2 / (6 a)
    };
    Kind kind;
    double number; // the largest, above 1
    double x;      // the middle of its element
    int elements;  // how many exceed 1
    // Uniform elements of the domain that would bring the number to 1 everywhere.
    long long elementsNeeded;

    std::string text() const;
};

// The kinds whose number exceeds 1 somewhere (none where the form has no
// diffusion term), coefficients taken at the middle of each element with u = 0.
std::vector<Resolution> UnresolvedLayers(const Model& model);

} // namespace fem1d

#endif
