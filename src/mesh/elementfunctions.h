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
//
// Timoshenko, on an element of length h with Omega = 12 EI / (kappa G A h^2)
// (the discretisation's shear ratio g = EI / (kappa G A) over h^2, times
// 12): the functions solve the uniform beam's homogeneous equations
// (EI theta')' + kappa G A (w' - theta) = 0 and (kappa G A (w' - theta))' = 0
// exactly, so that nodal values are exact whatever the load. Their shear
// strain w' - theta = -c is constant and theta = w' + c, with
// c = mu ((w1 - w2) / h + (theta1 + theta2) / 2), mu = Omega / (1 + Omega):
// w is the cubic of end values w1, w2 and end slopes theta1 - c,
// theta2 - c, and theta the quadratic w' + c, whose slope is w''. As
// Omega -> 0 (a thin beam), c -> 0 and the element becomes the Hermite beam:
// it cannot lock.
//
// Beside the fields, of[kShearStrain] holds each unknown's shear strain
// w' - theta of two fields w (0) and theta (1), made directly rather than as
// the difference of w' and theta: on a thin Timoshenko element the strain
// is -c, far smaller than either.
struct ElementFunctions
{
    static constexpr int kUnknowns = 4;
    static constexpr int kMostFields = 2;
    static constexpr int kShearStrain = kMostFields;

    int fieldCount = 0;
    double of[kMostFields + 1][kUnknowns][kUnknowns] = {};

    // The Hermite coefficients of field f for the element's unknowns u.
    void combine(int field, const double* u, double* hermite) const;
};

// Element e's functions; the discretisation must have several fields (and,
// for Timoshenko, its shear ratios: a ProblemError otherwise).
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
