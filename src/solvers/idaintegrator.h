#ifndef FEM1D_SOLVERS_IDAINTEGRATOR_H
#define FEM1D_SOLVERS_IDAINTEGRATOR_H

#include <memory>
#include <vector>

#include "solvers/timesystem.h"
#include "support/largevector.h"

namespace fem1d
{

// SUNDIALS' IDA (variable order BDF with its own step and order control)
// on the system in residual form, the prescribed values as algebraic
// equations u_d - g_d(t) = 0:
//     first order:  M u' + K u - F(t) = 0,
//     second order: u' - v = 0 and M v' + C v + K u - F(t) = 0, with
//                   v_d - g_d'(t) = 0, the unknowns interleaved (u_i, v_i)
//                   so that the Jacobian stays banded;
// the Jacobian K + c_j M (K(u) its tangent where the form depends on the
// solution) in IDA's band storage, factorised by its band LU. IDA stops
// at each breakpoint of the time functions and starts anew there from
// consistent values (IDACalcIC), so that it never steps across a jump.
// The error tolerances: tolerance relative, and tolerance times the scale
// of u (and of v) absolute.
class IdaIntegrator
{
public:
    // mostSteps: IDA's steps allowed in the run, a ProblemError beyond.
    IdaIntegrator(TimeSystem& system, double tolerance, double uScale, double vScale, const LargeVector<double>& u0,
                  const LargeVector<double>& v0, double endTime, long mostSteps);
    ~IdaIntegrator();
    IdaIntegrator(const IdaIntegrator&) = delete;
    IdaIntegrator& operator=(const IdaIntegrator&) = delete;

    // Integrates to t (ascending calls, up to the end time): the state at t
    // by IDA's interpolation. A ProblemError where IDA fails.
    void advanceTo(double t);
    // The state at the time reached: u, and its rate (first order) or the
    // velocity and acceleration (second order).
    const LargeVector<double>& unknowns() const { return u_; }
    const LargeVector<double>& rate() const { return du_; }
    const LargeVector<double>& velocity() const { return v_; }
    const LargeVector<double>& acceleration() const { return dv_; }

    struct Statistics
    {
        long steps = 0, rejected = 0;
        double smallest = 0.0, largest = 0.0;
    };
    const Statistics& statistics() const { return statistics_; }

    // IDA's objects and its callbacks' state (idaintegrator.cpp).
    struct Sundials;

private:
    std::unique_ptr<Sundials> ida_;
    TimeSystem& system_;
    bool second_;
    double end_;
    std::vector<double> breakpoints_;
    std::size_t nextBreakpoint_ = 0;
    double time_ = 0.0;  // IDA's time reached
    bool fresh_ = false; // just started at time_: its values are the consistent ones
    LargeVector<double> u_, du_, v_, dv_;
    Statistics statistics_;
    long mostSteps_;
    long attempts_ = 0; // calls for one step of IDA's, over the run

    void start(double t, double next);
    void stepTo(double t);
    void unpack(const double* y, const double* yp, double t);
};

} // namespace fem1d

#endif
