// Integrands of the solver tests: diffusion -(a(x)(1 + beta u) u')' + b u' + c u = f(x)
// and the beam (EI w'')'' + k w = q(x), with data that may depend on x.
#ifndef FEM1D_TESTS_PHYSICS_H
#define FEM1D_TESTS_PHYSICS_H

#include <functional>

#include "assembly/assembler.h"

using namespace fem1d;

// The callbacks read x from at, whose address Make passes as integrationPoint. Thus a and f are
// evaluated at whatever x is stored there.
struct Diffusion
{
    IntegrationPoint at{};
    std::function<double(double)> a = [](double) { return 1.0; };
    double beta = 0.0, b = 0.0, c = 0.0, m = 1.0;
    std::function<double(double)> f = [](double) { return 0.0; };

    // Recovers the object that Make stored as in.object. The Integrands hold this Diffusion's
    // address, so it must stay alive and unmoved while they are used.
    static Diffusion& Of(void* o) { return *static_cast<Diffusion*>(o); }
    static double K(void* o, int&, double& u, double&, double& Pi, double& dPi, double&, double&, double& dPj, double&)
    {
        const Diffusion& d = Of(o);
        // The trial derivative dPj carries both parts: a(1 + beta u) psi_i' psi_j' and the
        // convection b psi_i psi_j'. Each part vanishes when the trial function is constant.
        return d.a(d.at.m_db_x) * (1 + d.beta * u) * dPi * dPj + d.b * Pi * dPj;
    }
    static double K0(void* o, int&, double&, double&, double& Pi, double&, double&, double& Pj, double&, double&)
    {
        // The reaction is kept out of K because c psi_i psi_j does not vanish on a constant,
        // unlike everything declared under RigidMotions::Constants.
        return Of(o).c * Pi * Pj;
    }
    // d/dU_j of sum_k K_ik(U) U_k beyond K_ij: a beta psi_j psi_i' psi_k' U_k.
    static double dK(void* o, int&, double&, double&, double& Pj, double&, double&, double& dPi, double&, double&,
                     double& dPk, double&)
    {
        const Diffusion& d = Of(o);
        return d.a(d.at.m_db_x) * d.beta * Pj * dPi * dPk;
    }
    static double M(void* o, int&, double&, double& Pi, double&, double&, double& Pj, double&, double&)
    {
        // The mass weight m multiplies the plain product psi_i psi_j.
        return Of(o).m * Pi * Pj;
    }
    static double F(void* o, int&, double&, double& Pi, double&)
    {
        const Diffusion& d = Of(o);
        // The load f is evaluated at at's x and weighted by the test function psi_i.
        return d.f(d.at.m_db_x) * Pi;
    }
    Integrands Make()
    {
        Integrands in;
        in.object = this;
        in.K = K;
        in.k0 = K0;
        // Declares that K spares constant functions, which holds since every part of K multiplies
        // a derivative of the trial function.
        in.rigidMotions = RigidMotions::Constants;
        in.dK = dK;
        in.M = M;
        in.F = F;
        in.integrationPoint = &at;
        return in;
    }
};

// Bending EI w'' v'', an elastic foundation k w v, mass rhoA w v and a load q(x), in the same
// callback scheme as Diffusion.
struct Beam
{
    IntegrationPoint at{};
    double EI = 1.0, k = 0.0, rhoA = 1.0;
    std::function<double(double)> q = [](double) { return 0.0; };

    static Beam& Of(void* o) { return *static_cast<Beam*>(o); }
    static double K(void* o, int&, double&, double&, double&, double&, double& d2Pi, double&, double&, double& d2Pj)
    {
        // EI psi_i'' psi_j'' is zero for every straight line, which is why Make declares
        // RigidMotions::Lines.
        return Of(o).EI * d2Pi * d2Pj;
    }
    static double K0(void* o, int&, double&, double&, double& Pi, double&, double&, double& Pj, double&, double&)
    {
        // The foundation resists straight lines as well, so it goes to k0 rather than K.
        return Of(o).k * Pi * Pj;
    }
    static double M(void* o, int&, double&, double& Pi, double&, double&, double& Pj, double&, double&)
    {
        return Of(o).rhoA * Pi * Pj;
    }
    static double F(void* o, int&, double&, double& Pi, double&)
    {
        const Beam& b = Of(o);
        return b.q(b.at.m_db_x) * Pi;
    }
    Integrands Make()
    {
        Integrands in;
        in.object = this;
        in.K = K;
        in.k0 = K0;
        // Unlike Diffusion, Make sets no dK here, since no Beam integrand depends on w.
        in.rigidMotions = RigidMotions::Lines;
        in.M = M;
        in.F = F;
        in.integrationPoint = &at;
        return in;
    }
};

#endif
