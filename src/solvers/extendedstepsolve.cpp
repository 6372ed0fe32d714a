/*
 * Holds a double-double step matrix with its prescribed columns cut out and saved: the constructor
 * copies those columns, clears their rows and columns and builds a RefinedSolver; each solve moves
 * the saved columns times the prescribed values into b, sets the prescribed rows and solves.
 */
#include "solvers/extendedstepsolve.h"

#include <algorithm>

namespace fem1d
{

ExtendedStepSolve::ExtendedStepSolve(BandMatrix<Extended> A, const Model& model) : A_(std::move(A))
{
    const int kd = A_.halfBandwidth();
    // Every column is copied before any is cleared, so each keeps its entries in the other
    // prescribed rows.
    for (const Conditions::Prescribed& p : model.conditions().prescribed())
    {
        const int d = p.unknown;
        Column column{d, std::vector<Extended>(2 * kd + 1, Extended(0.0)), Extended(0.0)};
        for (int i = d - kd; i <= d + kd; ++i)
            if (i != d && A_.inBand(i, d))
                column.entries[i - d + kd] = A_.At(i, d);
        columns_.push_back(std::move(column));
    }
    for (Column& column : columns_)
    {
        const int d = column.unknown;
        for (int i = d - kd; i <= d + kd; ++i)
            if (i != d && A_.inBand(i, d))
                A_.At(i, d) = A_.At(d, i) = Extended(0.0);
        // Non-positive or NaN diagonals become 1, and the row then reads u_d = b_d.
        if (!(A_.At(d, d) > 0.0))
            A_.At(d, d) = Extended(1.0);
        column.diagonal = A_.At(d, d);
    }
    solver_ = std::make_unique<RefinedSolver<Extended>>(A_, FactorisationMethod::Automatic, model.discretisation());
}

void ExtendedStepSolve::solve(LargeVector<Extended>& b, double* x)
{
    const int kd = A_.halfBandwidth(), n = A_.size();
    for (const Column& column : columns_)
    {
        const int d = column.unknown;
        for (int i = std::max(0, d - kd); i <= std::min(n - 1, d + kd); ++i)
            b[i] -= column.entries[i - d + kd] * x[d];
    }
    // After all the subtractions, which also reach other prescribed rows; a diagonal of 4 and x_d
    // = 0.5 give b_d = 2.
    for (const Column& column : columns_)
        b[column.unknown] = column.diagonal * x[column.unknown];
    const RefinedSolver<Extended>::Outcome outcome = solver_->Solve(b.data(), x);
    largest_ = std::max(largest_, outcome.errorEstimate);
}

} // namespace fem1d
