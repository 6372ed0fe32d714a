#ifndef FEM1D_MODALSOLVER_H
#define FEM1D_MODALSOLVER_H

#include <vector>

#include "results/fieldsolution.h"
#include "model/model.h"
#include "solvers/settings.h"
#include "results/accuracy.h"

namespace fem1d
{

// The lowest eigenpairs of K phi = lambda M phi, ascending, with the
// prescribed unknowns held at zero: omega = lambda^(1/2) (0 for a rigid
// motion's lambda at rounding level below zero), shapes M-orthonormal, each
// signed so that its value unknown of largest magnitude (the first of
// several alike) is positive.
class ModalSolution
{
public:
    ModalSolution(std::vector<double> eigenvalues, std::vector<FieldSolution> shapes, Accuracy trust)
        : eigenvalues_(std::move(eigenvalues)), shapes_(std::move(shapes)), trust_(std::move(trust))
    {
    }

    int modeCount() const { return static_cast<int>(eigenvalues_.size()); }
    double eigenvalue(int i) const { return eigenvalues_[i]; }
    double omega(int i) const;
    const FieldSolution& shape(int i) const { return shapes_[i]; }
    // Of the solves with K - sigma M that the eigensolver made: the largest
    // estimated relative error (Extended), or the unit roundoff times a lower
    // bound of the condition (Double).
    const Accuracy& accuracy() const { return trust_; }

private:
    std::vector<double> eigenvalues_;
    std::vector<FieldSolution> shapes_;
    Accuracy trust_;
};

// The modes lowest modes of a linear problem with symmetric K and M
// (the K and M integrands; springs and Robin terms add to K, loads play no
// part). Shift-invert Lanczos (ARPACK) on K - sigma M, with sigma = 0 for a
// held problem and a small negative shift otherwise, so that rigid motions
// come out as modes of frequency zero; its solves by a banded Cholesky
// factorisation (Double) or by RefinedSolver on K assembled in extended
// precision (Extended).
// Problems with no more free unknowns than twice the modes plus one (or 20)
// are solved whole by LAPACK's banded generalised solver dsbgv instead:
// Lanczos needs more free unknowns than modes. A ProblemError for a count
// of modes outside 1 to the number of free unknowns, a matrix that is not
// symmetric, a mass that is not positive definite or a stiffness that is
// not positive semi-definite.
ModalSolution SolveModes(const Model& model, int modes, const SolverSettings& settings = SolverSettings());

} // namespace fem1d

#endif
