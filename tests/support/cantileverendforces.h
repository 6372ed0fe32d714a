// The end forces of a cantilever on [0, L] clamped at 0 under a uniform q,
// from each element's equilibrium: M = q (L - x)^2 / 2, V = M' = -q (L - x),
// and K_e u_e - F_e = (V(a), -M(a), -V(b), M(b)), exact at the nodes.
#ifndef FEM1D_TESTS_CANTILEVERENDFORCES_H
#define FEM1D_TESTS_CANTILEVERENDFORCES_H

#include <gtest/gtest.h>

#include "assembly/assembler.h"
#include "fem1d.h"

namespace fem1d::cantilever
{

inline void ExpectEndForces(const Model& model, const StaticSolution& s, double q, double L)
{
    Assembler assembler(model.discretisation(), model.form());
    const Mesh& mesh = model.discretisation().mesh();
    const auto M = [&](double x) { return q * (L - x) * (L - x) / 2; };
    const auto V = [&](double x) { return -q * (L - x); };
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        Extended r[4];
        assembler.elementResidual(e, s.unknowns().data(), r);
        const double a = mesh.node(e), b = mesh.node(e + 1);
        EXPECT_NEAR(to_double(r[0]), V(a), 1e-12) << a;
        EXPECT_NEAR(to_double(r[1]), -M(a), 1e-12) << a;
        EXPECT_NEAR(to_double(r[2]), -V(b), 1e-12) << b;
        EXPECT_NEAR(to_double(r[3]), M(b), 1e-12) << b;
    }
}

} // namespace fem1d::cantilever

#endif
