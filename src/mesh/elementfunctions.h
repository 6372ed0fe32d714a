#ifndef FEM1D_MESH_ELEMENTFUNCTIONS_H
#define FEM1D_MESH_ELEMENTFUNCTIONS_H

#include "mesh/discretisation.h"

namespace fem1d
{

// The functions of the fields of one element of a discretisation of
// several fields, as combinations of the Element's four cubic Hermite
// functions (HermitianFunction, whose functions 1 and 3 carry minus the
// slope): field f's function of the element's unknown i is the sum over m
// of of[f][i][m] times Hermite function m. Every field's function is a
// polynomial of degree 3 or less, which these four span, so that the
// Element's Hermite tables integrate every product of them and the element
// matrices are these combinations of its integrals: the element's own
// functions never need tables of their own.
//
// Two fields of Lagrange order 1: each unknown's own field is linear from 1
// at its node to 0 at the other, the other field zero.
struct ElementFunctions
{
    static constexpr int kUnknowns = 4;
    static constexpr int kMostFields = 2;

    int fieldCount = 0;
    double of[kMostFields][kUnknowns][kUnknowns] = {};

    // The Hermite coefficients of field f for the element's unknowns u.
    void combine(int field, const double* u, double* hermite) const;
};

// Element e's functions; the discretisation must have several fields.
ElementFunctions FunctionsOf(const Discretisation& discretisation, int e);

// The Hermite coefficients of the cubic of values and slopes (a, b at the
// element's start and end): the slopes with their signs reversed.
inline void HermiteCoefficients(double valueA, double slopeA, double valueB, double slopeB, double* hermite)
{
    hermite[0] = valueA;
    hermite[1] = -slopeA;
    hermite[2] = valueB;
    hermite[3] = -slopeB;
}

} // namespace fem1d

#endif
