#ifndef FEM1D_BANDFACTORISATION_H
#define FEM1D_BANDFACTORISATION_H

#include <vector>

#include "linalg/bandmatrix.h"
#include "linalg/factorisationmethod.h"

namespace fem1d
{

// A banded matrix factorised by LAPACK: banded Cholesky (dpbtrf, or the
// LDL^T of dpttrf for a tridiagonal one) for a symmetric matrix, banded LU
// with partial pivoting (dgbtrf) otherwise. A
// matrix counts as symmetric when every pair of mirrored entries agrees to
// rounding: 64 units in the last place of the largest of the two entries and
// their two diagonal entries.
class BandFactorisation
{
public:
    // The matrix is taken over: Cholesky factorises it in place.
    explicit BandFactorisation(BandMatrix<double> matrix, FactorisationMethod method = FactorisationMethod::Automatic);

    FactorisationMethod method() const { return method_; }
    // -1 after a factorisation that succeeded; otherwise the unknown (from 0)
    // where it broke down: the leading minor up to it is not positive
    // definite (Cholesky), or its pivot is exactly zero (LU).
    int failedUnknown() const { return failedUnknown_; }
    bool succeeded() const { return failedUnknown_ < 0; }
    // Cholesky's breakdown: the pivot's square that was not positive, over
    // the magnitude of its diagonal entry (-1, say, for an indefinite matrix;
    // a few units in the last place either side of zero for one singular to
    // working precision). 0 for LU's exactly zero pivot.
    double failedPivotRatio() const { return failedPivotRatio_; }

    // Overwrites b with the solution of A x = b.
    void Solve(double* b) const;
    // Cholesky: the smallest ratio of a pivot's square to its diagonal entry,
    // U_ii^2 / A_ii; its inverse is a lower bound of A's condition number,
    // so a ratio at the unit roundoff means A is singular to working
    // precision. 1 for LU.
    double smallestPivotRatio() const { return smallestPivotRatio_; }
    // ||A||_inf of the matrix factorised.
    double normInfinity() const { return normInfinity_; }
    // An estimate of A's condition number, ||A|| ||A^-1|| with ||A^-1||_1
    // estimated from a few solves (||A||_1 taken as ||A||_inf, which it is
    // for a symmetric A), or exact for a positive definite tridiagonal A:
    // O(n). Infinite after a breakdown.
    double conditionEstimate() const;

    static bool isSymmetric(const BandMatrix<double>& matrix);

private:
    FactorisationMethod method_;
    int size_;
    int halfBandwidth_;
    int leading_;
    LargeVector<double> factor_;
    std::vector<int> pivots_;
    double normInfinity_;
    int failedUnknown_;
    double smallestPivotRatio_;
    double failedPivotRatio_;

    void SolveTransposed(double* b) const; // LU only
    void SolveTridiagonal(double* b) const;
    double TridiagonalInverseNorm() const;
    int FactoriseCholesky(BandMatrix<double>& matrix);
    int FactoriseTridiagonal(BandMatrix<double>& matrix);
    int FactoriseLU(const BandMatrix<double>& matrix);
    void notePivot(double square, double diagonal);
    void noteRefusedPivot(double updated, double diagonal);
};

} // namespace fem1d

#endif
