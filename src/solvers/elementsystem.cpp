/*
 * Gives RefinedSolver a linear model's equations: K with the conditions' stiffness is assembled
 * once in double for the factorisation, b is built in S, and residuals and reactions are summed in
 * S from element matrices. The constructor fills the prescribed flags, each prescribed unknown's
 * diagonal and its condition index before imposeOnRightHandSide uses them. residualIn and
 * reactions then revisit only the elements at prescribed unknowns. extendedMatrix assembles K
 * again in double-double, or hands over the copy that freeRigidMotion cached.
 */
#include "solvers/elementsystem.h"

#include <utility>

#include "assembly/applyconditions.h"
#include "solvers/freerigidmotion.h"
#include "solvers/solvesupport.h"

namespace fem1d
{

namespace
{

// The rows and columns of the prescribed unknowns cleared, their diagonal
// kept (1 where it is not positive): the matrix of the equations solved.
template <class T> void ClearPrescribedOf(const Conditions& conditions, BandMatrix<T>& K)
{
    const int kd = K.halfBandwidth();
    for (const Conditions::Prescribed& condition : conditions.prescribed())
    {
        const int d = condition.unknown;
        // Walks the band around d; inBand drops rows beyond the matrix's ends, so a d near 0 or n
        // - 1 needs no clipping.
        for (int i = d - kd; i <= d + kd; ++i)
            if (i != d && K.inBand(i, d))
                K.At(i, d) = K.At(d, i) = T(0.0);
        // The negated test also catches zero and NaN, so the equation becomes 1 u_d = right-hand
        // side.
        if (!(K.At(d, d) > T(0.0)))
            K.At(d, d) = T(1.0);
    }
}

// The springs' and Robin ends' k x_i added into y_i.
template <class Sum> void AddConditionProducts(const Conditions& conditions, const double* x, Sum* y)
{
    // The conditions add only to the diagonal, so their product is k x_i at the same unknown.
    for (const Conditions::Spring& spring : conditions.springs())
        y[spring.unknown] += Sum(spring.stiffness) * x[spring.unknown];
    for (const Conditions::Robin& robin : conditions.robin())
        y[robin.unknown] += Sum(robin.coefficient) * x[robin.unknown];
}

} // namespace

template <class S>
ElementSystem<S>::ElementSystem(const Model& model)
    : model_(model), assembler_(model.discretisation(), model.form()),
      double_(model.discretisation().unknownCount(), model.discretisation().halfBandwidth()),
      prescribed_(static_cast<std::size_t>(model.discretisation().unknownCount()), 0),
      b_(Zeros<S>(model.discretisation().unknownCount()))
{
    const Conditions& conditions = model.conditions();
    // Stiffness alone, in double; the null pointers leave the load out, which is summed in S next.
    assembler_.addStiffnessAndLoad<double>(nullptr, double_, nullptr);
    assembler_.requirePositiveCoefficients();
    assembler_.addLoad<S>(b_.data());
    // The conditions' stiffness goes in before the diagonals are read, so a spring at a prescribed
    // unknown enters its K_dd.
    AddConditionStiffness(conditions, double_);
    AddConditionLoads(conditions, b_.data());
    for (const Conditions::Prescribed& condition : conditions.prescribed())
    {
        const double diagonal = double_.At(condition.unknown, condition.unknown);
        // Same rule as ClearPrescribedOf, so the saved diagonal agrees with the cleared matrix's
        // diagonal; it is read before the clearing.
        diagonal_.push_back(diagonal > 0.0 ? diagonal : 1.0);
        prescribed_[static_cast<std::size_t>(condition.unknown)] = 1;
        // Maps a prescribed unknown to its condition's index, in the order of the conditions.
        conditionAt_.emplace(condition.unknown, conditionAt_.size());
    }
    ClearPrescribedOf(conditions, double_);
    imposeOnRightHandSide();
}

// b_f = F_f - K_fd g, b_d = K_dd g: only the elements at a prescribed
// unknown have a part in K_fd g.
template <class S> void ElementSystem<S>::imposeOnRightHandSide()
{
    const Discretisation& d = model_.discretisation();
    const std::vector<Conditions::Prescribed>& prescribed = model_.conditions().prescribed();
    const int N = d.elementUnknownCount();
    for (int e = 0; e < d.mesh().elementCount(); ++e)
    {
        if (!touchesPrescribed(e))
            continue;
        S K[4][4];
        assembler_.stiffnessOf<S>(e, K);
        for (int j = 0; j < N; ++j)
        {
            const auto c = conditionAt_.find(d.unknown(e, j));
            if (c == conditionAt_.end())
                continue;
            // Only the free rows take -K_fd g; the prescribed rows are set whole below.
            for (int i = 0; i < N; ++i)
                if (!prescribed_[static_cast<std::size_t>(d.unknown(e, i))])
                    b_[static_cast<std::size_t>(d.unknown(e, i))] -= K[i][j] * prescribed[c->second].value;
        }
    }
    // For example K_dd = 4 and g = 0.5 give b_d = 2, and row d, cleared to 4 u_d, yields u_d =
    // 0.5.
    for (std::size_t c = 0; c < prescribed.size(); ++c)
        b_[static_cast<std::size_t>(prescribed[c].unknown)] = S(diagonal_[c]) * prescribed[c].value;
}

template <class S> bool ElementSystem<S>::touchesPrescribed(int e) const
{
    const Discretisation& d = model_.discretisation();
    for (int i = 0; i < d.elementUnknownCount(); ++i)
        if (prescribed_[static_cast<std::size_t>(d.unknown(e, i))])
            return true;
    return false;
}

template <class S> void ElementSystem<S>::residual(const S* b, const double* x, S* r, bool quad)
{
    // Quad sums asked for while S is narrower: b is widened to QuadExtended, the residual formed
    // in place and rounded back to double-double.
    if (quad && !std::is_same<S, QuadExtended>::value)
    {
        LargeVector<QuadExtended> wide(b_.size());
        for (std::size_t i = 0; i < b_.size(); ++i)
            wide[i] = Widened<QuadExtended>(b[i]);
        residualIn<QuadExtended>(wide.data(), x, wide.data());
        for (std::size_t i = 0; i < b_.size(); ++i)
            r[i] = ToExtended(wide[i]);
        return;
    }
    residualIn<S>(b, x, r);
}

// r = b - A x, summed in Sum (b and r may be the same array): A x - b is
// formed in r, then negated.
template <class S> template <class Sum> void ElementSystem<S>::residualIn(const Sum* b, const double* x, Sum* r)
{
    const std::size_t n = b_.size();
    const std::vector<Conditions::Prescribed>& prescribed = model_.conditions().prescribed();
    // Saved before r is written, since r may be b itself and the next loop would overwrite b_d.
    std::vector<Sum> rows; // the prescribed equations' K_dd x_d - b_d
    for (std::size_t c = 0; c < prescribed.size(); ++c)
    {
        const std::size_t d = static_cast<std::size_t>(prescribed[c].unknown);
        rows.push_back(Sum(diagonal_[c]) * x[d] - b[d]);
    }
    for (std::size_t i = 0; i < n; ++i)
        r[i] = -b[i];
    assembler_.addProduct<S, Sum>(x, r, prescribed_.data());
    AddConditionProducts(model_.conditions(), x, r);
    // The prescribed rows' products and condition terms are discarded for the saved K_dd x_d -
    // b_d.
    for (std::size_t c = 0; c < prescribed.size(); ++c)
        r[static_cast<std::size_t>(prescribed[c].unknown)] = rows[c];
    for (std::size_t i = 0; i < n; ++i)
        r[i] = -r[i];
}

template <class S> std::vector<S> ElementSystem<S>::reactions(const double* U, const double* tail)
{
    const Conditions& conditions = model_.conditions();
    const Discretisation& d = model_.discretisation();
    const std::vector<Conditions::Prescribed>& prescribed = conditions.prescribed();
    std::vector<S> reactions(prescribed.size(), S(0.0));
    const int N = d.elementUnknownCount();
    // Each prescribed unknown's force is the sum of the element residuals at it; elements touching
    // none are skipped.
    for (int e = 0; e < d.mesh().elementCount(); ++e)
    {
        if (!touchesPrescribed(e))
            continue;
        S residual[4], K[4][4];
        assembler_.elementResidual<S>(e, U, residual);
        assembler_.stiffnessOf<S>(e, K);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                residual[i] += K[i][j] * tail[d.unknown(e, j)];
        for (int i = 0; i < N; ++i)
        {
            const auto c = conditionAt_.find(d.unknown(e, i));
            if (c != conditionAt_.end())
                reactions[c->second] += residual[i];
        }
    }
    // -1 marks an unknown without a prescribed condition: springs, Robin ends and loads elsewhere
    // enter no reaction.
    const auto at = [this](int unknown)
    {
        const auto c = conditionAt_.find(unknown);
        return c == conditionAt_.end() ? -1 : static_cast<long>(c->second);
    };
    for (const Conditions::Spring& spring : conditions.springs())
        if (const long c = at(spring.unknown); c >= 0)
            reactions[c] += S(spring.stiffness) * (S(U[spring.unknown]) + tail[spring.unknown]);
    for (const Conditions::Robin& robin : conditions.robin())
        if (const long c = at(robin.unknown); c >= 0)
            reactions[c] += S(robin.coefficient) * (S(U[robin.unknown]) + tail[robin.unknown] - robin.ambient);
    // The load is the F of K (U + tail) - F.
    for (const Conditions::Load& load : conditions.loads())
        if (const long c = at(load.unknown); c >= 0)
            reactions[c] -= load.value;
    return reactions;
}

template <class S> BandMatrix<Extended> ElementSystem<S>::extendedMatrix()
{
    // A matrix cached by freeRigidMotion is handed over once and dropped; a later call assembles
    // anew.
    if (extended_)
    {
        BandMatrix<Extended> matrix = std::move(*extended_);
        extended_.reset();
        return matrix;
    }
    const Discretisation& d = model_.discretisation();
    BandMatrix<Extended> K(d.unknownCount(), d.halfBandwidth());
    // Assembled in Extended with a separate Assembler, then given the conditions as double_ was.
    Assembler(d, model_.form()).addStiffnessAndLoad<Extended>(nullptr, K, nullptr);
    AddConditionStiffness(model_.conditions(), K);
    ClearPrescribedOf(model_.conditions(), K);
    return K;
}

// On the matrix in double-double, kept for the extended factorisation that
// a system with such pivots is likely to need.
template <class S> std::string ElementSystem<S>::freeRigidMotion(const Discretisation& discretisation)
{
    // Built on the first call only and kept for extendedMatrix to hand over.
    if (!extended_)
        extended_ = std::make_unique<BandMatrix<Extended>>(extendedMatrix());
    return FreeRigidMotion(*extended_, discretisation);
}

// Definitions are emitted here only for these two arithmetics.
template class ElementSystem<Extended>;
template class ElementSystem<QuadExtended>;

} // namespace fem1d
