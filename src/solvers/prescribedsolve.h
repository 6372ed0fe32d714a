#ifndef FEM1D_SOLVERS_PRESCRIBEDSOLVE_H
#define FEM1D_SOLVERS_PRESCRIBEDSOLVE_H

#include <vector>

#include "linalg/bandfactorisation.h"
#include "mesh/discretisation.h"
#include "model/conditions.h"

namespace fem1d
{

// A system matrix A factorised once with its prescribed unknowns taken
// out: A x = b is solved at the other unknowns with x_d given at each
// prescribed d, that is A_ff x_f = b_f - A_fd x_d. The columns of the
// prescribed unknowns are kept to move them to the right-hand side, their
// rows and columns cleared (a symmetric A stays symmetric) and their
// diagonal kept (1 where it is not positive). A ProblemError, in the
// problem's terms, where the matrix cannot be factorised.
class PrescribedSolve
{
public:
    PrescribedSolve(BandMatrix<double> A, const Conditions& conditions, const Discretisation& discretisation);

    // b on every row in, x out: b_f - A_fd x_d solved for x_f, and x_d
    // taken from given (a vector of every unknown; only its prescribed
    // entries are read).
    void solve(double* b, const double* given) const;
    const BandFactorisation& factorisation() const { return factorisation_; }

private:
    struct Column
    {
        int unknown;
        std::vector<double> entries; // rows unknown - kd to unknown + kd
        double diagonal;             // as kept in the factorised matrix
    };
    int halfBandwidth_;
    int size_;
    std::vector<Column> columns_;
    BandFactorisation factorisation_;

    static std::vector<Column> TakeColumns(BandMatrix<double>& A, const Conditions& conditions);
};

} // namespace fem1d

#endif
