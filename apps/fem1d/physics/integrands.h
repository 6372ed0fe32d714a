#ifndef FEM1D_APP_PHYSICS_INTEGRANDS_H
#define FEM1D_APP_PHYSICS_INTEGRANDS_H

#include <vector>

#include "assembly/assembler.h"
#include "language/problem.h"

namespace fem1d::app
{

// The integrands of both equations for the toolkit's assembler. The
// element's data number selects the region whose coefficients hold there;
// the assembler writes the place of every call into point_, so that the
// coefficients are evaluated at the integration point's x.
//
// Diffusion: K = a(x)(1 + beta u) psi_i' psi_j' + b(x) psi_i psi_j' (sparing
// the constants), K0 = c(x) psi_i psi_j, dK = a(x) beta psi_j psi_i' psi_k'
// (the derivative of the residual beyond K), F = f(x) psi_i,
// M = m(x) psi_i psi_j. Beam: K = EI(x) psi_i'' psi_j'' (sparing the
// straight lines), K0 = k(x) psi_i psi_j, F = q(x) psi_i, M = rhoA(x) psi_i psi_j.
class Physics1D
{
public:
    explicit Physics1D(const Problem& problem);
    // The object is handed to the assembler by address: no copies.
    Physics1D(const Physics1D&) = delete;
    Physics1D& operator=(const Physics1D&) = delete;

    // What a model of the problem assembles: the functions below, with this
    // object and its integration point.
    const Integrands& integrands() const { return integrands_; }

private:
    std::vector<Coefficients> regions_;
    Physics physics_;
    IntegrationPoint point_{};
    Integrands integrands_;

    // Terms that are zero everywhere are left out, which spares their quadrature.
    Integrands makeIntegrands();

    static Physics1D& of(void* object) { return *static_cast<Physics1D*>(object); }
    const Coefficients& here(int type) const { return regions_[type]; }
    double x() const { return point_.m_db_x; }

    static double diffusionK(void*, int&, double&, double&, double&, double&, double&, double&, double&, double&);
    static double diffusionK0(void*, int&, double&, double&, double&, double&, double&, double&, double&, double&);
    static double diffusiondK(void*, int&, double&, double&, double&, double&, double&, double&, double&, double&,
                              double&, double&);
    static double diffusionF(void*, int&, double&, double&, double&);
    static double diffusionM(void*, int&, double&, double&, double&, double&, double&, double&, double&);
    static double beamK(void*, int&, double&, double&, double&, double&, double&, double&, double&, double&);
    static double beamK0(void*, int&, double&, double&, double&, double&, double&, double&, double&, double&);
    static double beamF(void*, int&, double&, double&, double&);
    static double beamM(void*, int&, double&, double&, double&, double&, double&, double&, double&);
};

} // namespace fem1d::app

#endif
