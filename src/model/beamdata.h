#ifndef FEM1D_MODEL_BEAMDATA_H
#define FEM1D_MODEL_BEAMDATA_H

#include "mesh/discretisation.h"
#include "physics/weakform.h"
#include "support/largevector.h"

namespace fem1d
{

// What a beam's weak form says beyond its integrals: the sections'
// rigidities that shape the Timoshenko interpolation, and the axial force
// that buckling scales. Coefficients are taken with u = 0 and t = 0.

// The mean over element e of the sum of the coefficients of the form's
// terms of one nature, by a 5-point Gauss rule.
double ElementMean(const WeakForm& form, Term::Nature nature, const Mesh& mesh, int e);

// Each element's EI / (kappa G A) for the Timoshenko interpolation: the
// ratio of the means of its bending and shear coefficients (0 where the
// shear's is not positive, which the assembly then reports).
LargeVector<double> ShearRatios(const Discretisation& discretisation, const WeakForm& form);

// The largest compression of the form's axial force (the sum of its
// AxialForce terms, tension positive): its most negative value at the
// elements' ends and Gauss points, and where. force is 0 where nothing is
// compressed (no AxialForce term, or tension everywhere).
struct Compression
{
    double force = 0.0;
    double x = 0.0;
};
Compression LargestCompression(const Mesh& mesh, const WeakForm& form);

} // namespace fem1d

#endif
