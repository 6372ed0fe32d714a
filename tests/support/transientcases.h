// What the transient tests share: the models, and the exact solution of
// the semi-discrete problem M u' + K u = 0 (or M u'' + K u = 0) on the same
// mesh from its modes, which isolates the error of the time scheme.
#ifndef FEM1D_TESTS_TRANSIENTCASES_H
#define FEM1D_TESTS_TRANSIENTCASES_H

#include <cmath>
#include <functional>
#include <vector>

#include "assembly/assembler.h"
#include "fem1d.h"

namespace transient
{

using namespace fem1d;

const double kPi = 3.14159265358979323846;

// -(a u')' + m u_t = 0 on [0, length], u = 0 at both ends.
inline Model Bar(int elements, int order, double a = 1.0, double m = 1.0, double length = 1.0)
{
    Model model(Discretisation(Mesh(0.0, length, elements), Interpolation::Lagrange(order)),
                WeakForm{terms::Diffusion(a), terms::Mass(m)});
    model.fixValue(0.0, 0.0);
    model.fixValue(length, 0.0);
    return model;
}

// y = M x.
inline LargeVector<double> MassTimes(const Model& model, const LargeVector<double>& x)
{
    const Discretisation& d = model.discretisation();
    BandMatrix<double> M(d.unknownCount(), d.halfBandwidth());
    Assembler(d, model.form()).addMass(M);
    LargeVector<double> y(x.size());
    M.Multiply(x.data(), y.data());
    return y;
}

// Every mode of the model's free unknowns, M-orthonormal.
inline ModalSolution AllModes(const Model& model)
{
    return SolveModes(model,
                      model.discretisation().unknownCount() - static_cast<int>(model.conditions().prescribed().size()));
}

// The semi-discrete solution at t from u0 (zero at the prescribed unknowns):
// the sum of phi_k (phi_k^T M u0) times decay(lambda_k, t).
inline LargeVector<double> FromModes(const Model& model, const ModalSolution& modes, const LargeVector<double>& u0,
                                     double t, const std::function<double(double, double)>& decay)
{
    const LargeVector<double> Mu0 = MassTimes(model, u0);
    LargeVector<double> u(u0.size(), 0.0);
    for (int k = 0; k < modes.modeCount(); ++k)
    {
        const LargeVector<double>& phi = modes.shape(k).unknowns();
        long double c = 0.0L;
        for (std::size_t i = 0; i < phi.size(); ++i)
            c += static_cast<long double>(phi[i]) * Mu0[i];
        const double factor = static_cast<double>(c) * decay(modes.eigenvalue(k), t);
        for (std::size_t i = 0; i < phi.size(); ++i)
            u[i] += factor * phi[i];
    }
    return u;
}

inline double LargestDifference(const LargeVector<double>& x, const LargeVector<double>& y)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        largest = std::max(largest, std::fabs(x[i] - y[i]));
    return largest;
}

inline double LargestMagnitude(const LargeVector<double>& x)
{
    double largest = 0.0;
    for (double v : x)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

} // namespace transient

#endif
