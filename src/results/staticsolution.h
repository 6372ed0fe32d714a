#ifndef FEM1D_STATICSOLUTION_H
#define FEM1D_STATICSOLUTION_H

#include <string>
#include <vector>

#include "linalg/factorisationmethod.h"
#include "results/accuracy.h"
#include "results/fieldsolution.h"

namespace fem1d
{

// The force (on a value) or moment (on a slope) that a prescribed unknown's
// condition exerts on the problem, K U - F there: with it the loads, the
// springs and the Robin terms balance.
struct Reaction
{
    int unknown;
    UnknownKind kind;
    double x;
    double value;
};

enum class Convergence
{
    Linear,             // one linear solve, no iteration
    Converged,          // Newton's method met its tolerances
    ConvergedToRounding // the residual stopped falling at the level of rounding, above the tolerance
};

// A static solution, with what the solve found on the way: the reactions,
// the factorisation used, what the arithmetic can vouch for, and for
// Newton's method the residual norm of every iterate (the first is the start's).
class StaticSolution : public FieldSolution
{
public:
    StaticSolution(FieldSolution field, std::vector<Reaction> reactions, FactorisationMethod method, Accuracy accuracy,
                   std::vector<double> residuals, Convergence convergence)
        : FieldSolution(std::move(field)), reactions_(std::move(reactions)), method_(method),
          accuracy_(std::move(accuracy)), residuals_(std::move(residuals)), convergence_(convergence)
    {
    }

    const std::vector<Reaction>& reactions() const { return reactions_; }
    FactorisationMethod method() const { return method_; }
    const Accuracy& accuracy() const { return accuracy_; }
    const std::vector<double>& residuals() const { return residuals_; }
    Convergence convergence() const { return convergence_; }

private:
    std::vector<Reaction> reactions_;
    FactorisationMethod method_;
    Accuracy accuracy_;
    std::vector<double> residuals_;
    Convergence convergence_;
};

} // namespace fem1d

#endif
