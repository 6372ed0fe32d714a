#ifndef FEM1D_REFINEDSOLVER_H
#define FEM1D_REFINEDSOLVER_H

#include <memory>
#include <string>
#include <vector>

#include "linalg/bandfactorisation.h"
#include "linalg/bandcholesky.h"
#include "linalg/bandlu.h"
#include "mesh/discretisation.h"
#include "precision/extended.h"

namespace fem1d
{

// The matrix A of a system that RefinedSolver solves, in the forms the
// solver needs: A rounded to double for the double factorisation (taken
// once), A rounded to double-double for the extended one (where that is
// needed), and residuals b - A x in S, in quad-double where asked.
template <class S> class ExtendedSystem
{
public:
    virtual ~ExtendedSystem() = default;
    virtual int size() const = 0;
    virtual BandMatrix<double> takeDoubleMatrix() = 0;
    virtual BandMatrix<Extended> extendedMatrix() = 0;
    virtual void residual(const S* b, const double* x, S* r, bool quad) = 0;
    // What rigid motion A leaves free (FreeRigidMotion), empty for none.
    virtual std::string freeRigidMotion(const Discretisation& discretisation) = 0;
    // freeRigidMotion costs no more than the factorisation: asked before
    // it, rather than only where the factorisation looks singular.
    virtual bool freeMotionIsCheap() const = 0;
};

// Solves A x = b for a system A held in an extended type S (Extended or
// QuadExtended), to the accuracy of x's own rounding where the arithmetic
// allows: a double factorisation (LAPACK) of A rounded to double, then
// iterative refinement with residuals b - A x computed from A as it is held,
// until the next correction would fall below x's rounding. Where the double
// factorisation is too poor a preconditioner (it breaks down at rounding
// level, or the corrections shrink by less than a factor of 10 a step) A
// rounded to double-double is factorised (BandLU) and refinement goes on
// with that; A held in double-double then has its residuals summed in
// quad-double, since such systems are conditioned beyond 1e15.
template <class S> class RefinedSolver
{
public:
    // A stays the caller's and must outlive the solver. ProblemError, as for
    // the double factorisation, for a problem that is not held, an
    // indefinite matrix where Cholesky was chosen, or one singular even in
    // extended precision.
    // A's rows are those of the unknowns listed (null: all of them, in order).
    // knownHeld: the caller found A free of rigid motions already, so that
    // it is checked again only where the factorisations' pivots leave a doubt.
    RefinedSolver(const BandMatrix<S>& A, FactorisationMethod method, const Discretisation& discretisation,
                  const std::vector<int>* unknowns = nullptr, bool knownHeld = false);
    // A system given by its products (which must outlive the solver), whose
    // rows are all the discretisation's unknowns.
    RefinedSolver(ExtendedSystem<S>& system, FactorisationMethod method, const Discretisation& discretisation);

    struct Outcome
    {
        // The size of each correction relative to the solution, max norms.
        std::vector<double> corrections;
        // The estimated relative error of x: the last correction, scaled by
        // the rate of the last steps; at least the unit roundoff.
        double errorEstimate;
        bool converged; // the corrections reached the size of x's rounding
    };

    Outcome Solve(const S* b, double* x);
    // One solve with the factorisation, without refinement: as accurate as
    // the factorisation (its condition times its unit roundoff).
    void SolveOnce(const S* b, double* x);
    // What x, A x = b solved and rounded to double, lacks of the solution:
    // A^-1 (b - A x), the residual in S, solved once. Its products with
    // the matrix are what the rounding of x takes from forces formed from x.
    LargeVector<double> Tail(const S* b, const double* x);
    // ||A^-1 1||_inf: ||A^-1||_inf where A^-1 has entries of one sign (the
    // Green's functions of diffusion and beams), a lower bound otherwise.
    double inverseNormEstimate();

    FactorisationMethod method() const { return method_; }
    bool usesExtendedFactorisation() const { return extendedLU_ != nullptr || extendedCholesky_ != nullptr; }

private:
    std::unique_ptr<ExtendedSystem<S>> held_; // the matrix given, where one was
    ExtendedSystem<S>& A_;
    const Discretisation& discretisation_;
    const std::vector<int>* unknowns_;
    FactorisationMethod method_;
    std::unique_ptr<BandFactorisation> doubleValue_;
    // In double-double: Cholesky for a symmetric system, LU where that breaks down or A is not symmetric.
    std::unique_ptr<BandCholesky<Extended>> extendedCholesky_;
    std::unique_ptr<BandLU<Extended>> extendedLU_;
    // Room kept from solve to solve (Lanczos asks for hundreds): the
    // residual, the correction, the extended factorisation's right-hand side.
    LargeVector<S> residual_;
    LargeVector<double> step_;
    LargeVector<Extended> extendedRight_;

    void Factorise();
    void RequireHeld();
    // False where even the extended LU breaks down (or, where LU is not
    // allowed, the extended Cholesky factorisation).
    bool FactoriseExtended(bool luAllowed = true);
    void Residual(const S* b, const double* x, S* r) const;
    void correction(const LargeVector<S>& r, double* d);
    int unknown(int row) const { return unknowns_ != nullptr ? (*unknowns_)[row] : row; }
};

} // namespace fem1d

#endif
