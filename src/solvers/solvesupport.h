#ifndef FEM1D_SOLVERS_SOLVESUPPORT_H
#define FEM1D_SOLVERS_SOLVESUPPORT_H

#include <cmath>
#include <vector>

#include "linalg/bandfactorisation.h"
#include "model/model.h"
#include "precision/extended.h"
#include "results/staticsolution.h"
#include "support/largevector.h"

// What the static solvers share: the checks of a model before a solve and
// of a solution after it, the reactions, and norms.
namespace fem1d
{

template <class T> LargeVector<T> Zeros(int n) { return LargeVector<T>(static_cast<std::size_t>(n), T(0.0)); }

// A ProblemError where the form has no stiffness term.
void RequireStiffness(const Model& model);
// A ProblemError where a term depends on the solution: SolveNewton is the solver for it.
void RequireLinear(const Model& model);
// A ProblemError where a load or prescribed value carries a time function:
// a static solve takes the model at a time (Model::atTime).
void RequireNoTimeFunctions(const Model& model);
// A ProblemError at the first unknown that is not finite.
void CheckFinite(const Discretisation& discretisation, const double* U);

// The reactions of the prescribed unknowns, in the order of the conditions.
template <class T> std::vector<Reaction> MakeReactions(const Model& model, const std::vector<T>& values)
{
    const Discretisation& discretisation = model.discretisation();
    std::vector<Reaction> reactions;
    const auto& prescribed = model.conditions().prescribed();
    for (std::size_t c = 0; c < prescribed.size(); ++c)
    {
        const int d = prescribed[c].unknown;
        reactions.push_back({d, discretisation.kind(d), discretisation.position(d), ToDouble(values[c])});
    }
    return reactions;
}

// The Euclidean norm, summed in long double.
template <class T> double Norm(const LargeVector<T>& vector)
{
    long double sum = 0.0L;
    for (const T& v : vector)
        sum += static_cast<long double>(ToDouble(v)) * ToDouble(v);
    return static_cast<double>(std::sqrt(sum));
}

// A lower bound of the condition number of a factorised matrix that costs
// no solve: the Cholesky pivots', and ||A|| ||x|| / ||b|| of a solve made.
double ConditionLowerBound(const BandFactorisation& factorisation, double solutionSize, double loadSize);

} // namespace fem1d

#endif
