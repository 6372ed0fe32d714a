// The beam of the benchmarks: a cantilever of unit EI, rhoA, load and
// length, fixed at x = 0, on n Hermite elements.
#ifndef FEM1D_BENCH_CANTILEVERCASE_H
#define FEM1D_BENCH_CANTILEVERCASE_H

#include "fem1d.h"

struct CantileverCase
{
    static fem1d::Model Make(int n)
    {
        using namespace fem1d;
        Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Hermite()),
                    WeakForm{terms::Bending(1.0), terms::Mass(1.0), terms::Load(1.0)});
        model.fixValue(0.0, 0.0);
        model.fixSlope(0.0, 0.0);
        return model;
    }
};

#endif
