#include "solvers/newton.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <type_traits>

#include "assembly/applyconditions.h"
#include "assembly/assembler.h"
#include "linalg/vectornorms.h"
#include "solvers/bucklingcheck.h"
#include "solvers/solvesupport.h"
#include "solvers/systemfactorisation.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// The residual K(U) U - F(U) with the conditions, in T, and the tangent at
// U; the reactions are the residual at the prescribed unknowns, which the
// tangent system then clears.
template <class T> struct Linearisation
{
    BandMatrix<double> tangent;
    LargeVector<T> residual;
    std::vector<T> reactions;
    double norm;     // not finite where a trial step overflows: never lower
    double rounding; // the norm rounding alone leaves of the residual
};

// The Newton direction and what its solve tells of the arithmetic.
struct Direction
{
    LargeVector<double> step;
    double size;     // max |step|
    double rounding; // a step this small is rounding
};

// Newton's method in the steps of its outline: the residual and tangent at
// an iterate, the convergence test, the direction, the step length, and
// what the result can vouch for.
template <class T> class NewtonIteration
{
public:
    NewtonIteration(const Model& model, const NewtonSettings& settings)
        : model_(model), settings_(settings), assembler_(model.discretisation(), model.form()),
          n_(model.discretisation().unknownCount())
    {
    }

    StaticSolution run();

private:
    static constexpr bool kDouble = std::is_same<T, double>::value;

    const Model& model_;
    const NewtonSettings& settings_;
    Assembler assembler_;
    int n_;
    LargeVector<double> U_;
    Linearisation<T> current_;
    std::vector<double> history_;
    double first_ = 0.0;
    double lastUpdate_ = HUGE_VAL, lastRelativeUpdate_ = 0.0, condition_ = 1.0;
    std::unique_ptr<BandFactorisation> tangent_; // the last one factorised
    FactorisationMethod method_ = FactorisationMethod::Cholesky;
    Convergence convergence_ = Convergence::Converged;

    void start();
    Linearisation<T> linearise(const LargeVector<double>& U);
    bool converged(int iteration, bool residualMet) const;
    Direction direction(double size);
    bool takeStep(const Direction& direction);
    StaticSolution result();
};

template <class T> void NewtonIteration<T>::start()
{
    U_ = Zeros<double>(n_);
    for (const Conditions::Prescribed& condition : model_.conditions().prescribed())
        U_[condition.unknown] = condition.value;
    current_ = linearise(U_);
    if (!std::isfinite(current_.norm))
        throw ProblemError("the residual at the start of Newton's method is not finite: a coefficient or a load "
                           "is not finite there");
    history_ = {current_.norm};
    first_ = current_.norm;
}

template <class T> Linearisation<T> NewtonIteration<T>::linearise(const LargeVector<double>& U)
{
    const Discretisation& discretisation = model_.discretisation();
    const Conditions& conditions = model_.conditions();
    Linearisation<T> result{BandMatrix<double>(n_, discretisation.halfBandwidth()), Zeros<T>(n_), {}, 0.0, 0.0};
    LargeVector<double> magnitudes = Zeros<double>(n_);
    assembler_.clearCoefficientRecord();
    assembler_.addTangentAndResidual(U.data(), result.tangent, result.residual.data(), magnitudes.data());
    AddConditionStiffness(conditions, result.tangent);
    AddConditionResidual(conditions, U.data(), result.residual.data());
    for (const Conditions::Prescribed& condition : conditions.prescribed())
        result.reactions.push_back(result.residual[condition.unknown]);
    ClearPrescribed(conditions, result.tangent, result.residual.data());
    result.norm = Norm(result.residual);
    for (const Conditions::Prescribed& condition : conditions.prescribed())
        magnitudes[condition.unknown] = 0.0;
    // Each row's terms carry some units in the last place: their element
    // matrices are computed in double.
    result.rounding = 8 * DBL_EPSILON * Norm(magnitudes);
    return result;
}

template <class T> bool NewtonIteration<T>::converged(int iteration, bool residualMet) const
{
    const double size = MaximumMagnitude(U_.data(), U_.size());
    const bool updateMet = iteration > 0 && lastUpdate_ <= std::sqrt(settings_.tolerance) * size;
    return current_.norm == 0.0 || (residualMet && updateMet) || (updateMet && current_.norm <= current_.rounding);
}

// tangent * step = -residual, with the tangent's condition.
template <class T> Direction NewtonIteration<T>::direction(double size)
{
    Direction result{LargeVector<double>(static_cast<std::size_t>(n_)), 0.0, 0.0};
    for (int d = 0; d < n_; ++d)
        result.step[d] = -ToDouble(current_.residual[d]);
    const double rightSize = MaximumMagnitude(result.step.data(), result.step.size());
    tangent_ = std::make_unique<BandFactorisation>(
        FactoriseSystem(std::move(current_.tangent), settings_.solver.method, model_.discretisation()));
    tangent_->Solve(result.step.data());
    method_ = tangent_->method();
    result.size = MaximumMagnitude(result.step.data(), result.step.size());
    condition_ = ConditionLowerBound(*tangent_, result.size, rightSize);
    // Residuals in double are themselves round-off of the tangent's
    // condition times the unit roundoff; extended ones are not.
    const double roundingFactor = kDouble ? condition_ : 1.0;
    result.rounding = 64 * DBL_EPSILON * std::max(size, DBL_MIN) * roundingFactor;
    return result;
}

// The full step, halved while it does not lower the residual; false where none does.
template <class T> bool NewtonIteration<T>::takeStep(const Direction& direction)
{
    double fraction = 1.0;
    for (int halving = 0; halving <= 10; ++halving, fraction *= 0.5)
    {
        LargeVector<double> trial = U_;
        for (int d = 0; d < n_; ++d)
            trial[d] += fraction * direction.step[d];
        Linearisation<T> atTrial = linearise(trial);
        if (atTrial.norm < current_.norm)
        {
            U_ = std::move(trial);
            current_ = std::move(atTrial);
            lastUpdate_ = fraction * direction.size;
            lastRelativeUpdate_ = lastUpdate_ / std::max(MaximumMagnitude(U_.data(), U_.size()), DBL_MIN);
            return true;
        }
        if (direction.size <= direction.rounding)
            break; // at rounding a smaller step cannot do better
    }
    return false;
}

template <class T> StaticSolution NewtonIteration<T>::run()
{
    start();
    for (int iteration = 0;; ++iteration)
    {
        const double size = MaximumMagnitude(U_.data(), U_.size());
        const bool residualMet = current_.norm <= settings_.tolerance * first_;
        if (converged(iteration, residualMet))
            break;
        if (iteration == settings_.maximumIterations)
            throw ProblemError("Newton's method did not converge in " + std::to_string(iteration) +
                               " iterations: the residual fell from " + NumberText(first_) + " to " +
                               NumberText(current_.norm) + ", above the tolerance " + NumberText(settings_.tolerance) +
                               " times the first (raise the iteration limit or the tolerance, or check the tangents "
                               "of the terms that depend on the solution)");
        Direction step = direction(size);
        if (takeStep(step))
        {
            history_.push_back(current_.norm);
            continue;
        }
        // The lower bound of the condition may have understated rounding:
        // before calling the iteration stalled, estimate the condition itself.
        if (kDouble && step.size > step.rounding)
        {
            condition_ = std::max(condition_, tangent_->conditionEstimate());
            step.rounding = 64 * DBL_EPSILON * std::max(size, DBL_MIN) * condition_;
        }
        if (step.size > step.rounding)
            throw ProblemError("Newton's method stalled at iteration " + std::to_string(iteration + 1) +
                               ": no step along the Newton direction lowers the residual " + NumberText(current_.norm) +
                               " (the first was " + NumberText(first_) +
                               "); check the tangents of the terms that depend on the solution, or start nearer a "
                               "solution");
        convergence_ = residualMet ? Convergence::Converged : Convergence::ConvergedToRounding;
        lastRelativeUpdate_ = step.size / std::max(size, DBL_MIN);
        // The tangent was used up by the factorisation; rebuild the current state.
        current_ = linearise(U_);
        break;
    }
    CheckFinite(model_.discretisation(), U_.data());
    // The last linearisation was at the solution: its coefficients are the solution's.
    assembler_.requirePositiveCoefficients();
    return result();
}

// The error left is about the Newton step from the final solution, made
// with the last tangent factorised (the last update where the loop stopped
// at rounding).

template <class T> StaticSolution NewtonIteration<T>::result()
{
    double left = lastRelativeUpdate_;
    if (tangent_ && convergence_ == Convergence::Converged)
    {
        LargeVector<double> next(static_cast<std::size_t>(n_));
        for (int d = 0; d < n_; ++d)
            next[d] = -ToDouble(current_.residual[d]);
        tangent_->Solve(next.data());
        left = MaximumMagnitude(next.data(), next.size()) / std::max(MaximumMagnitude(U_.data(), U_.size()), DBL_MIN);
    }
    Accuracy accuracy;
    accuracy.arithmetic = kDouble ? Arithmetic::Double : Arithmetic::Extended;
    // The residuals, summed element by element in double or in extended
    // arithmetic, are accurate to their elements' rounding: the step they
    // leave measures the error, whatever the tangent's condition.
    accuracy.errorEstimate = std::min(1.0, std::max(DBL_EPSILON, left));
    accuracy.warning = AccuracyWarning(accuracy, settings_.solver.accuracy);
    std::vector<Reaction> reactions = MakeReactions(model_, current_.reactions);
    return StaticSolution(FieldSolution(model_.discretisation(), std::move(U_)), std::move(reactions), method_,
                          std::move(accuracy), std::move(history_), convergence_);
}

} // namespace

StaticSolution SolveNewton(const Model& model, const NewtonSettings& settings)
{
    RequireStiffness(model);
    RequireNoTimeFunctions(model);
    RequireBelowBuckling(model, settings.solver);
    return settings.solver.arithmetic == Arithmetic::Double ? NewtonIteration<double>(model, settings).run()
                                                            : NewtonIteration<Extended>(model, settings).run();
}

} // namespace fem1d
