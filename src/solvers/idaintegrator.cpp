/*
 * Runs IDA on a TimeSystem written in residual form and moves values between IDA's flat vectors
 * and the system's per-unknown arrays. The constructor builds the SUNDIALS objects held in
 * Sundials, marks the prescribed rows as algebraic, and calls start to get consistent values at t
 * = 0. Each advanceTo call goes through stepTo, which takes single IDA steps until it passes the
 * target and restarts at every breakpoint. It then reads the state at the target, either directly
 * or by interpolation, and unpack copies it into u_, du_, v_ and dv_. The C callbacks forward to
 * Sundials' members and store any exception in failure, which Check rethrows after IDA returns.
 */
#include "solvers/idaintegrator.h"

#include <ida/ida.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_band.h>
#include <sunmatrix/sunmatrix_band.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

// IDA's objects, and what its callbacks need: they run inside C code, so
// an exception is kept and thrown again once IDA has returned.
struct IdaIntegrator::Sundials
{
    SUNContext context = nullptr;
    void* memory = nullptr;
    N_Vector y = nullptr, yp = nullptr, id = nullptr, atol = nullptr;
    SUNMatrix J = nullptr;
    SUNLinearSolver solver = nullptr;
    // Holds only the latest error text from IDA, because KeepMessage overwrites it. Check appends
    // it to its error.
    std::string message;
    std::exception_ptr failure;
    TimeSystem* system = nullptr;
    // When set, IDA's vectors interleave the unknowns: u_i is at row 2i and v_i at row 2i + 1.
    bool second = false;
    int n = 0;
    // Scratch vectors of length n shared by residual and jacobian. jacobian overwrites u, so
    // neither may rely on it between calls.
    LargeVector<double> u, v, du, dv, work, product;
    // These are added to the counts since the last IDAReInit to give the run's totals.
    long steps = 0, rejected = 0; // counted before the last restart

    // The constructor can throw after creating only some objects, so each pointer is checked. The
    // context is freed last because every other object was created with it.
    ~Sundials()
    {
        if (memory != nullptr)
            IDAFree(&memory);
        if (solver != nullptr)
            SUNLinSolFree(solver);
        if (J != nullptr)
            SUNMatDestroy(J);
        for (N_Vector* vector : {&y, &yp, &id, &atol})
            if (*vector != nullptr)
                N_VDestroy(*vector);
        if (context != nullptr)
            SUNContext_Free(&context);
    }

    void residual(double t, const double* Y, const double* YP, double* R);
    void jacobian(double t, double cj, const double* Y, SUNMatrix A);
};

namespace
{

int Residual(realtype t, N_Vector y, N_Vector yp, N_Vector r, void* data)
{
    auto& s = *static_cast<IdaIntegrator::Sundials*>(data);
    try
    {
        s.residual(t, N_VGetArrayPointer(y), N_VGetArrayPointer(yp), N_VGetArrayPointer(r));
        return 0;
    }
    catch (...)
    {
        // A negative return makes IDA stop with an error instead of retrying. Check then rethrows
        // the stored exception.
        s.failure = std::current_exception();
        return -1;
    }
}

// Only y and cj are used, because the Jacobian here does not depend on y' or the residual.
int Jacobian(realtype t, realtype cj, N_Vector y, N_Vector, N_Vector, SUNMatrix J, void* data, N_Vector, N_Vector,
             N_Vector)
{
    auto& s = *static_cast<IdaIntegrator::Sundials*>(data);
    try
    {
        s.jacobian(t, cj, N_VGetArrayPointer(y), J);
        return 0;
    }
    catch (...)
    {
        s.failure = std::current_exception();
        return -1;
    }
}

void KeepMessage(int, const char*, const char* function, char* message, void* data)
{
    static_cast<IdaIntegrator::Sundials*>(data)->message = std::string(function) + ": " + message;
}

} // namespace

// First order: M u' + R(u, t), R = K u - F(t); second order, interleaved:
// u' - v and M v' + C v + R(u, t). Prescribed rows: u_d - g_d(t) and
// v_d - g_d'(t).
void IdaIntegrator::Sundials::residual(double t, const double* Y, const double* YP, double* R)
{
    TimeSystem& s = *system;
    const BandMatrix<double>& M = s.mass();
    if (!second)
    {
        // Prescribed rows get M u' too, but the loop below overwrites them.
        M.Multiply(YP, R);
        s.residual(t, Y, work.data());
        for (int i = 0; i < n; ++i)
            R[i] += work[i];
        for (const Conditions::Prescribed& p : s.prescribed())
            R[p.unknown] = Y[p.unknown] - p.at(t);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        u[i] = Y[2 * i];
        v[i] = Y[2 * i + 1];
        du[i] = YP[2 * i];
        dv[i] = YP[2 * i + 1];
    }
    M.Multiply(dv.data(), product.data());
    s.residual(t, u.data(), work.data());
    const RayleighDamping c = s.damping();
    for (int i = 0; i < n; ++i)
        product[i] += work[i];
    // C = alpha M + beta K always uses the assembled stiffness, not the tangent. The products are
    // skipped when both coefficients are zero.
    if (c.alpha != 0.0 || c.beta != 0.0)
    {
        M.Multiply(v.data(), work.data());
        for (int i = 0; i < n; ++i)
            product[i] += c.alpha * work[i];
        s.stiffness().Multiply(v.data(), work.data());
        for (int i = 0; i < n; ++i)
            product[i] += c.beta * work[i];
    }
    for (int i = 0; i < n; ++i)
    {
        R[2 * i] = du[i] - v[i];
        R[2 * i + 1] = product[i];
    }
    for (const Conditions::Prescribed& p : s.prescribed())
    {
        R[2 * p.unknown] = Y[2 * p.unknown] - p.at(t);
        // The velocity row is pinned to p.value times the first derivative of p's time function.
        R[2 * p.unknown + 1] = Y[2 * p.unknown + 1] - p.value * p.time.derivative(t, 1);
    }
}

// K + cj M (first order); for the interleaved second order, c_j and -1 in
// the rows of u' - v, and K and C + c_j M in the rows of the motion. The
// tangent of the residual stands for K where the form depends on the
// solution or the time. Prescribed rows: the identity.
void IdaIntegrator::Sundials::jacobian(double t, double cj, const double* Y, SUNMatrix A)
{
    TimeSystem& s = *system;
    // Only the band entries are written below, so earlier values must be cleared first.
    SUNMatZero(A);
    BandMatrix<double> tangent;
    if (!s.isLinear())
    {
        // Passing a matrix to residual makes it fill in the tangent at the current u. u is taken
        // from the even rows when second is set.
        tangent = BandMatrix<double>(n, s.stiffness().halfBandwidth());
        for (int i = 0; i < n; ++i)
            u[i] = Y[second ? 2 * i : i];
        s.residual(t, u.data(), work.data(), tangent);
    }
    const BandMatrix<double>& K = s.isLinear() ? s.stiffness() : tangent;
    const BandMatrix<double>& M = s.mass();
    const RayleighDamping c = s.damping();
    const int kd = K.halfBandwidth();
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - kd); j <= std::min(n - 1, i + kd); ++j)
        {
            if (!second)
            {
                // IDA's Jacobian is dR/dy + cj dR/dy'. For M u' + K u this gives K + cj M.
                SM_ELEMENT_B(A, i, j) = K.At(i, j) + cj * M.At(i, j);
                continue;
            }
            // Offsets reach 2kd + 1 below and 2kd above the diagonal. For example, with kd = 1,
            // row 3 (i = 1) column 0 is 3 below, which matches the band widths in the constructor.
            SM_ELEMENT_B(A, 2 * i + 1, 2 * j) = K.At(i, j);
            SM_ELEMENT_B(A, 2 * i + 1, 2 * j + 1) =
                c.alpha * M.At(i, j) + c.beta * s.stiffness().At(i, j) + cj * M.At(i, j);
        }
    if (second)
        for (int i = 0; i < n; ++i)
        {
            // Rows of u' - v give dR/du = cj and dR/dv = -1.
            SM_ELEMENT_B(A, 2 * i, 2 * i) = cj;
            SM_ELEMENT_B(A, 2 * i, 2 * i + 1) = -1.0;
        }
    const int rows = second ? 2 : 1;
    for (const Conditions::Prescribed& p : s.prescribed())
        for (int k = 0; k < rows; ++k)
        {
            const int row = rows * p.unknown + k;
            // Each prescribed row is zeroed across the full stored band and gets 1 on the
            // diagonal, matching its residual of y - g.
            const int first = std::max(0, row - (second ? 2 * kd + 1 : kd));
            const int last = std::min(rows * n - 1, row + (second ? 2 * kd : kd));
            for (int j = first; j <= last; ++j)
                SM_ELEMENT_B(A, row, j) = j == row ? 1.0 : 0.0;
        }
}

namespace
{

// A ProblemError for a flag of IDA's below zero: what it said, and the
// exception of a callback where one stopped it.
void Check(int flag, IdaIntegrator::Sundials& s, const char* what, double t)
{
    if (s.failure)
    {
        // The exception is cleared before rethrowing so that a later Check does not raise it
        // again. It takes priority over the flag.
        std::exception_ptr failure = s.failure;
        s.failure = nullptr;
        std::rethrow_exception(failure);
    }
    if (flag < 0)
        throw ProblemError(std::string("the adaptive integrator (IDA) failed ") + what + " at t = " + NumberText(t) +
                           (s.message.empty() ? std::string() : ": " + s.message) +
                           " (a tolerance too tight for double precision, or a solution that is not finite)");
}

} // namespace

IdaIntegrator::IdaIntegrator(TimeSystem& system, double tolerance, double uScale, double vScale,
                             const LargeVector<double>& u0, const LargeVector<double>& v0, double endTime,
                             long mostSteps)
    : ida_(std::make_unique<Sundials>()), system_(system), second_(system.isSecondOrder()), end_(endTime),
      breakpoints_(system.breakpoints(endTime)), mostSteps_(mostSteps)
{
    Sundials& s = *ida_;
    s.system = &system;
    s.second = second_;
    s.n = system.size();
    const int rows = second_ ? 2 * s.n : s.n;
    for (LargeVector<double>* v : {&s.u, &s.v, &s.du, &s.dv, &s.work, &s.product, &u_, &du_, &v_, &dv_})
        v->assign(static_cast<std::size_t>(s.n), 0.0);
    if (SUNContext_Create(nullptr, &s.context) != 0)
        throw ProblemError("the adaptive integrator (IDA) could not be set up");
    s.y = N_VNew_Serial(rows, s.context);
    s.yp = N_VNew_Serial(rows, s.context);
    s.id = N_VNew_Serial(rows, s.context);
    s.atol = N_VNew_Serial(rows, s.context);
    double* y = N_VGetArrayPointer(s.y);
    double* id = N_VGetArrayPointer(s.id);
    double* atol = N_VGetArrayPointer(s.atol);
    for (int i = 0; i < s.n; ++i)
    {
        const int k = second_ ? 2 * i : i;
        y[k] = u0[i];
        atol[k] = tolerance * uScale;
        // An id of 1 marks a differential row; the prescribed rows are set to 0 below, making them
        // algebraic. IDACalcIC with IDA_YA_YDP_INIT uses this split.
        id[k] = 1.0;
        if (second_)
        {
            y[k + 1] = v0[i];
            atol[k + 1] = tolerance * vScale;
            id[k + 1] = 1.0;
        }
    }
    for (const Conditions::Prescribed& p : system.prescribed())
        for (int k = 0; k < (second_ ? 2 : 1); ++k)
            id[(second_ ? 2 : 1) * p.unknown + k] = 0.0;
    // This is only a starting guess; IDACalcIC replaces the rates.
    N_VConst(0.0, s.yp);
    const int kd = system.stiffness().halfBandwidth();
    // Upper width 2kd and lower width 2kd + 1 hold every offset that jacobian writes in the
    // interleaved layout.
    s.J = second_ ? SUNBandMatrix(rows, 2 * kd, 2 * kd + 1, s.context) : SUNBandMatrix(rows, kd, kd, s.context);
    s.solver = SUNLinSol_Band(s.y, s.J, s.context);
    s.memory = IDACreate(s.context);
    // The handler is installed before IDAInit so that its messages are kept as well.
    IDASetErrHandlerFn(s.memory, KeepMessage, &s);
    Check(IDAInit(s.memory, Residual, 0.0, s.y, s.yp), s, "to start", 0.0);
    Check(IDASVtolerances(s.memory, tolerance, s.atol), s, "to take its tolerances", 0.0);
    // The user data is set before the first residual call, which happens in IDACalcIC inside
    // start.
    IDASetUserData(s.memory, &s);
    IDASetId(s.memory, s.id);
    // IDA's own step cap is set high; the run's limit is mostSteps, enforced through attempts_ in
    // stepTo.
    IDASetMaxNumSteps(s.memory, 1000000);
    Check(IDASetLinearSolver(s.memory, s.solver, s.J), s, "to take its linear solver", 0.0);
    IDASetJacFn(s.memory, Jacobian);
    // The first segment ends at the first breakpoint or at the end time, whichever comes first.
    start(0.0, breakpoints_.empty() ? endTime : std::min(endTime, breakpoints_.front()));
}

IdaIntegrator::~IdaIntegrator() = default;

// Consistent values at t (the prescribed ones at g(t), the rates of the
// others from the equations), by IDACalcIC, and a fresh start there.
void IdaIntegrator::start(double t, double next)
{
    Sundials& s = *ida_;
    double* y = N_VGetArrayPointer(s.y);
    const int rows = second_ ? 2 : 1;
    for (const Conditions::Prescribed& p : system_.prescribed())
    {
        // The prescribed values at t are written before the restart. For second order, the
        // velocity row gets the rate of g.
        y[rows * p.unknown] = p.at(t);
        if (second_)
            y[rows * p.unknown + 1] = p.value * p.time.derivative(t, 1);
    }
    // t > 0 only at a breakpoint restart. The counters are added up before IDAReInit resets them.
    if (t > 0.0)
    {
        long steps = 0, failures = 0, convergence = 0;
        IDAGetNumSteps(s.memory, &steps);
        IDAGetNumErrTestFails(s.memory, &failures);
        IDAGetNumNonlinSolvConvFails(s.memory, &convergence);
        s.steps += steps;
        s.rejected += failures + convergence;
        Check(IDAReInit(s.memory, t, s.y, s.yp), s, "to start again", t);
    }
    // next is IDACalcIC's first output time, which it uses to size its trial step.
    Check(IDACalcIC(s.memory, IDA_YA_YDP_INIT, next), s, "to find consistent initial values", t);
    Check(IDAGetConsistentIC(s.memory, s.y, s.yp), s, "to give its initial values", t);
    unpack(N_VGetArrayPointer(s.y), N_VGetArrayPointer(s.yp), t);
    time_ = t;
    fresh_ = true;
}

// The state from IDA's vectors at time_, the prescribed unknowns at their
// values exactly (IDA satisfies their algebraic equations to its Newton
// tolerance only).
void IdaIntegrator::unpack(const double* y, const double* yp, double t)
{
    for (int i = 0; i < ida_->n; ++i)
    {
        // For first order, v_ and dv_ stay at zero.
        u_[i] = y[second_ ? 2 * i : i];
        du_[i] = yp[second_ ? 2 * i : i];
        if (second_)
        {
            v_[i] = y[2 * i + 1];
            dv_[i] = yp[2 * i + 1];
        }
    }
    // The exact values overwrite the prescribed entries. The last argument gives the derivative
    // order: 1 for v (or the rate, for first order) and 2 for the acceleration.
    system_.prescribe(t, u_.data());
    system_.prescribe(t, second_ ? v_.data() : du_.data(), 1);
    if (second_)
        system_.prescribe(t, dv_.data(), 2);
}

// IDA's own steps up to t or beyond it (never past the next breakpoint or
// the end), starting anew at a breakpoint reached.
void IdaIntegrator::stepTo(double t)
{
    Sundials& s = *ida_;
    while (time_ < t)
    {
        // attempts_ counts across all advanceTo calls, so mostSteps limits the whole run.
        if (++attempts_ > mostSteps_)
            throw ProblemError("the adaptive integrator took " + std::to_string(mostSteps_) +
                               " steps and reached t = " + NumberText(time_) + " of " + NumberText(end_) +
                               ": the solution varies faster than the tolerance lets it follow (a time function of "
                               "very high frequency?): loosen the tolerance or use a fixed step");
        const bool atBreakpoint = nextBreakpoint_ < breakpoints_.size();
        const double limit = atBreakpoint ? breakpoints_[nextBreakpoint_] : end_;
        // IDA_ONE_STEP can overshoot t, but the stop time keeps it from crossing the next
        // breakpoint or the end.
        IDASetStopTime(s.memory, limit);
        double reached = time_;
        const int flag = IDASolve(s.memory, limit, &reached, s.y, s.yp, IDA_ONE_STEP);
        Check(flag, s, "to step", time_);
        double step = 0.0;
        IDAGetLastStep(s.memory, &step);
        // largest is zero only before the first step, so the first step sets smallest.
        statistics_.smallest = statistics_.largest == 0.0 ? step : std::min(statistics_.smallest, step);
        statistics_.largest = std::max(statistics_.largest, step);
        time_ = reached;
        fresh_ = false;
        // On reaching a breakpoint, the index moves past it. The integrator restarts from there
        // unless that breakpoint is at or beyond the end.
        if (flag == IDA_TSTOP_RETURN && atBreakpoint)
        {
            ++nextBreakpoint_;
            const double next = nextBreakpoint_ < breakpoints_.size() ? breakpoints_[nextBreakpoint_] : end_;
            if (limit < end_)
                start(limit, std::min(next, end_));
        }
    }
}

void IdaIntegrator::advanceTo(double t)
{
    Sundials& s = *ida_;
    stepTo(t);
    // Right after start, y and yp already hold the consistent values at exactly t. Otherwise IDA's
    // interpolant gives y (k = 0) and y' (k = 1) at t.
    if (fresh_ && time_ == t)
        unpack(N_VGetArrayPointer(s.y), N_VGetArrayPointer(s.yp), t);
    else
    {
        Check(IDAGetDky(s.memory, t, 0, s.y), s, "to interpolate", t);
        Check(IDAGetDky(s.memory, t, 1, s.yp), s, "to interpolate", t);
        unpack(N_VGetArrayPointer(s.y), N_VGetArrayPointer(s.yp), t);
    }
    // The statistics add the counts since the last restart to those kept from before it.
    long steps = 0, failures = 0, convergence = 0;
    IDAGetNumSteps(s.memory, &steps);
    IDAGetNumErrTestFails(s.memory, &failures);
    IDAGetNumNonlinSolvConvFails(s.memory, &convergence);
    statistics_.steps = s.steps + steps;
    statistics_.rejected = s.rejected + failures + convergence;
}

} // namespace fem1d
