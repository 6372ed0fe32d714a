/*
 * Factorises a banded matrix once, after taking out the columns of its prescribed unknowns, and
 * solves with the prescribed values given. TakeColumns runs in the constructor's initialiser
 * before A is moved into the factorisation, because columns_ is declared before factorisation_.
 * solve subtracts the kept columns times the given values from b, then overwrites each prescribed
 * row, so that row's equation gives back the given value.
 */
#include "solvers/prescribedsolve.h"

#include "solvers/systemfactorisation.h"

namespace fem1d
{

std::vector<PrescribedSolve::Column> PrescribedSolve::TakeColumns(BandMatrix<double>& A, const Conditions& conditions)
{
    const int kd = A.halfBandwidth();
    std::vector<Column> columns;
    for (const Conditions::Prescribed& p : conditions.prescribed())
    {
        const int d = p.unknown;
        // Entry i - d + kd holds row i, so rows d - kd to d + kd fit in 2 kd + 1 slots; rows
        // outside the band stay 0.
        Column column{d, std::vector<double>(2 * kd + 1, 0.0), 0.0};
        for (int i = d - kd; i <= d + kd; ++i)
            if (i != d && A.inBand(i, d))
                column.entries[i - d + kd] = A.At(i, d);
        columns.push_back(std::move(column));
    }
    for (Column& column : columns)
    {
        const int d = column.unknown;
        for (int i = d - kd; i <= d + kd; ++i)
            if (i != d && A.inBand(i, d))
                A.At(i, d) = A.At(d, i) = 0.0;
        // The negated test also catches a zero or NaN diagonal, which would otherwise leave a
        // non-positive pivot.
        if (!(A.At(d, d) > 0.0))
            A.At(d, d) = 1.0;
        column.diagonal = A.At(d, d);
    }
    return columns;
}

PrescribedSolve::PrescribedSolve(BandMatrix<double> A, const Conditions& conditions,
                                 const Discretisation& discretisation)
    : halfBandwidth_(A.halfBandwidth()), size_(A.size()), columns_(TakeColumns(A, conditions)),
      factorisation_(FactoriseSystem(std::move(A), FactorisationMethod::Automatic, discretisation))
{
}

void PrescribedSolve::solve(double* b, const double* given) const
{
    const int kd = halfBandwidth_;
    for (const Column& column : columns_)
    {
        const int d = column.unknown;
        for (int i = std::max(0, d - kd); i <= std::min(size_ - 1, d + kd); ++i)
            b[i] -= column.entries[i - d + kd] * given[d];
    }
    // This must follow every subtraction, since cleared rows hold only their diagonal: with
    // diagonal 4 and a given value of 0.5, b[d] becomes 2 and the solve returns x_d = 0.5.
    for (const Column& column : columns_)
        b[column.unknown] = column.diagonal * given[column.unknown];
    factorisation_.Solve(b);
}

} // namespace fem1d
