#ifndef FEM1D_SOLVERS_TIMESYSTEM_H
#define FEM1D_SOLVERS_TIMESYSTEM_H

#include <memory>
#include <vector>

#include "assembly/assembler.h"
#include "linalg/bandmatrix.h"
#include "model/model.h"
#include "precision/extended.h"
#include "results/timestate.h"
#include "support/largevector.h"

namespace fem1d
{

// The semi-discrete system of a model in time: M u' + K u = F(t) (first
// order) or M u'' + C u' + K u = F(t), C = alpha M + beta K (second), with
// the prescribed values g(t) of the conditions. K holds the springs and
// the Robin terms. The load is kept in pieces: the terms whose
// coefficients do not read the time are assembled once, each scaled by its
// time function at t; those that read it are assembled again at each t.
//
// A ProblemError where the form has no mass or stiffness, a mass term
// depends on the solution or on the time, or C has a negative part.
class TimeSystem
{
public:
    TimeSystem(const Model& model, bool secondOrder, RayleighDamping damping);
    TimeSystem(const TimeSystem&) = delete;
    TimeSystem& operator=(const TimeSystem&) = delete;

    const Model& model() const { return model_; }
    int size() const { return model_.discretisation().unknownCount(); }
    bool isSecondOrder() const { return secondOrder_; }
    RayleighDamping damping() const { return damping_; }
    // No stiffness term depends on the solution or reads the time: K and M
    // are fixed, and a fixed step needs one factorisation.
    bool isLinear() const { return linear_; }
    // K is symmetric (no convection): the stability bound applies.
    bool isSymmetric() const { return symmetric_; }
    // K at u = 0, t = 0, with the springs and Robin terms; M.
    const BandMatrix<double>& stiffness() const { return K_; }
    const BandMatrix<double>& mass() const { return M_; }

    // K and M assembled in double-double, for the steps of a system whose
    // double solve would lose the accuracy asked for: the sums of the
    // element contributions keep their cancellations.
    BandMatrix<Extended> extendedStiffness() const;
    BandMatrix<Extended> extendedMass() const { return RoundedTo<Extended>(M_); }

    // Some load, point load or ambient value changes with time: F(t) must
    // be formed at each step.
    bool loadVaries() const;
    // F(t), overwriting F: the load terms, point loads and Robin h u_inf(t).
    void load(double t, double* F);
    // The times where a time function of the model jumps or kinks, in (0, end).
    std::vector<double> breakpoints(double end) const;
    // U_d = g_d(t) at each prescribed unknown, or its derivative of the
    // order given (the prescribed velocity and acceleration).
    void prescribe(double t, double* U, int order = 0) const;
    const std::vector<Conditions::Prescribed>& prescribed() const { return model_.conditions().prescribed(); }

    // The general path: K(U, t) U - F(U, t) of the terms and conditions
    // into R (overwritten), and its tangent added into T.
    void residual(double t, const double* U, double* R, BandMatrix<double>& T);
    // K(U, t) U - F(U, t) alone, into R (overwritten).
    void residual(double t, const double* U, double* R);

    // The reactions at t of a state whose inertia (or capacity) forces are
    // given: row d of (inertia + K U - F(t)) at each prescribed d. inertia
    // holds M a + C v (or M u') at every unknown.
    std::vector<Reaction> reactions(double t, const double* U, const double* inertia);

private:
    struct LoadPiece
    {
        LargeVector<double> vector; // assembled once (fixed), scaled by time
        TimeFunction time;
        std::unique_ptr<WeakForm> form; // varying: assembled at each t
        std::unique_ptr<Assembler> assembler;
    };
    const Model& model_;
    bool secondOrder_;
    RayleighDamping damping_;
    bool linear_ = true, symmetric_ = true;
    BandMatrix<double> K_, M_;
    std::vector<LoadPiece> pieces_;
    LargeVector<double> work_;             // load()'s, for the pieces assembled at each t
    LargeVector<double> loadAtTime_;       // residual()'s, for the load it subtracts
    std::unique_ptr<Assembler> assembler_; // the general path's

    void checkForm();
    void assembleMatrices();
    void splitLoads();
};

// Row d of A times x.
double RowTimes(const BandMatrix<double>& A, int d, const double* x);
// a X + b Y, entry by entry over the band (X and Y alike).
template <class T> BandMatrix<T> Combination(double a, const BandMatrix<T>& X, double b, const BandMatrix<T>& Y)
{
    BandMatrix<T> Z(X.size(), X.halfBandwidth());
    const std::size_t entries = static_cast<std::size_t>(X.size()) * X.leadingDimension();
    for (std::size_t k = 0; k < entries; ++k)
        Z.data()[k] = a * X.data()[k] + b * Y.data()[k];
    return Z;
}

} // namespace fem1d

#endif
