#include "results/elementendforces.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assembly/applyconditions.h"
#include "assembly/assembler.h"
#include "linalg/bandfactorisation.h"
#include "linalg/bandlu.h"
#include "precision/extended.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// The unknowns with every prescribed one at its value exactly: the end
// forces of the problem as posed.
LargeVector<double> WithPrescribedValues(const Model& model, const LargeVector<double>& unknowns)
{
    LargeVector<double> U(unknowns);
    for (const Conditions::Prescribed& p : model.conditions().prescribed())
        U[p.unknown] = p.value;
    return U;
}

// The model's stiffness, the conditions in it and the prescribed unknowns
// held, in double.
BandMatrix<double> StiffnessOf(const Model& model)
{
    const Discretisation& d = model.discretisation();
    BandMatrix<double> K(d.unknownCount(), d.halfBandwidth());
    Assembler(d, model.form()).addStiffnessAndLoad<double>(nullptr, K, nullptr);
    AddConditionStiffness(model.conditions(), K);
    LargeVector<double> none(static_cast<std::size_t>(d.unknownCount()), 0.0);
    ClearPrescribed(model.conditions(), K, none.data());
    return K;
}

// Overwrites b with K^-1 b: by LAPACK where its factorisation gets through,
// else by the extended one of K assembled anew. Only backward stability
// matters here: the forces K_e d_e of the solution d are right to the
// rounding of K however ill-conditioned K is, since what K^-1 gets wrong
// are the smooth motions that an element's stiffness all but spares.
void SolveInPlace(const Model& model, BandMatrix<double> K, double* b)
{
    const int n = K.size();
    const BandFactorisation factorisation{std::move(K)};
    if (factorisation.succeeded())
    {
        factorisation.Solve(b);
        return;
    }
    const BandLU<Extended> lu(RoundedTo<Extended>(StiffnessOf(model)));
    if (!lu.succeeded())
    {
        // The solve that made the unknowns got through: nothing to take out.
        std::fill(b, b + n, 0.0);
        return;
    }
    LargeVector<Extended> x(b, b + n);
    lu.Solve(x.data());
    for (int i = 0; i < n; ++i)
        b[i] = to_double(x[i]);
}

// Where element unknown i stands in the rigid motions: a translation (1 on
// values) and, for Hermite, a rotation about x0 (x - x0 on values, 1 on slopes).
struct Rigid
{
    double translation, rotation;
};

Rigid RigidOf(const Mesh& mesh, bool hermite, int e, int i)
{
    if (!hermite)
        return {1.0, 0.0};
    if (i % 2 == 1)
        return {0.0, 1.0};
    return {1.0, mesh.node(i == 0 ? e : e + 1) - mesh.start()};
}

// The place of element unknown i among the residuals kept; -1 for none
// (a Lagrange element keeps its ends: an interior node's residual is zero).
int Kept(bool hermite, int N, int i) { return hermite ? i : (i == 0 ? 0 : (i == N - 1 ? 1 : -1)); }

// The resultants of the passes, summed in T.
template <class T> struct Sums
{
    T loadForce{0.0}, loadMoment{0.0}, reactionForce{0.0}, reactionMoment{0.0};

    void add(const T& F, const T& Ku, Rigid r)
    {
        loadForce += F * r.translation;
        loadMoment += F * r.rotation;
        reactionForce -= Ku * r.translation;
        reactionMoment -= Ku * r.rotation;
    }
    void store(Resultant& load, Resultant& reaction) const
    {
        load = {ToDouble(loadForce), ToDouble(loadMoment)};
        reaction = {ToDouble(reactionForce), ToDouble(reactionMoment)};
    }
};

// What the passes over the elements share: the model, and where each
// element's residuals are kept.
struct Pass
{
    const Model& model;
    int perElement;
    LargeVector<double>& residuals;

    double& kept(int e, int place) const { return residuals[static_cast<std::size_t>(e) * perElement + place]; }
};

// Every element's K_e u_e - F_e in T, kept in double, with the resultants;
// where R is given, also the global K U - F of the elements into R and the
// global stiffness, rounded, into K. U is null for a linear problem, whose
// matrices do not depend on it (the solve assembled them so); field holds
// the unknowns.
template <class T>
void ResidualPass(const Pass& pass, const double* U, const double* field, Sums<T>& sums, T* R, BandMatrix<double>* K)
{
    const Discretisation& d = pass.model.discretisation();
    const int N = d.interpolation().nodeCount();
    const bool hermite = d.interpolation().isHermite();
    Assembler assembler(d, pass.model.form());
    T Ke[4][4], Fe[4];
    for (int e = 0; e < d.mesh().elementCount(); ++e)
    {
        assembler.elementMatrices(e, U, Ke, Fe);
        for (int i = 0; i < N; ++i)
        {
            const int gi = d.unknown(e, i);
            T Ku(0.0);
            for (int j = 0; j < N; ++j)
            {
                Ku += Ke[i][j] * T(field[d.unknown(e, j)]);
                if (K != nullptr)
                    K->At(gi, d.unknown(e, j)) += ToDouble(Ke[i][j]);
            }
            sums.add(Fe[i], Ku, RigidOf(d.mesh(), hermite, e, i));
            if (R != nullptr)
                R[gi] += Ku - Fe[i];
            if (Kept(hermite, N, i) >= 0)
                pass.kept(e, Kept(hermite, N, i)) = ToDouble(Ku - Fe[i]);
        }
    }
}

// Takes the forces K_e delta_e of the unknowns' error delta out of the
// residuals, the resultants and the global residual R, which is left with
// the imbalance of the corrected forces. Element matrices in double
// suffice: their rounding enters only times delta, itself at the
// unknowns' rounding.
void CorrectionPass(const Pass& pass, const double* delta, Sums<Extended>& sums, LargeVector<Extended>& R)
{
    const Discretisation& d = pass.model.discretisation();
    const int N = d.interpolation().nodeCount();
    const bool hermite = d.interpolation().isHermite();
    Assembler assembler(d, pass.model.form());
    double Ke[4][4];
    for (int e = 0; e < d.mesh().elementCount(); ++e)
    {
        assembler.stiffnessOf<double>(e, Ke); // the loads are in the residuals already
        for (int i = 0; i < N; ++i)
        {
            double Kd = 0.0;
            for (int j = 0; j < N; ++j)
                Kd += Ke[i][j] * delta[d.unknown(e, j)];
            sums.add(Extended(0.0), Extended(-Kd), RigidOf(d.mesh(), hermite, e, i));
            R[d.unknown(e, i)] -= Kd;
            if (Kept(hermite, N, i) >= 0)
                pass.kept(e, Kept(hermite, N, i)) -= Kd;
        }
    }
    const Conditions& conditions = pass.model.conditions();
    for (const Conditions::Spring& spring : conditions.springs())
        R[spring.unknown] -= spring.stiffness * delta[spring.unknown];
    for (const Conditions::Robin& robin : conditions.robin())
        R[robin.unknown] -= robin.coefficient * delta[robin.unknown];
}

// What R, the global residual of the end forces kept, leaves unbalanced at
// the unknowns that are not prescribed, relative to the largest end force.
// conditionsAdded: R holds the conditions' part already.
template <class T> double Imbalance(const Pass& pass, const double* U, LargeVector<T>& R, bool conditionsAdded)
{
    const Conditions& conditions = pass.model.conditions();
    if (!conditionsAdded)
        AddConditionResidual(conditions, U, R.data());
    for (const Conditions::Prescribed& p : conditions.prescribed())
        R[p.unknown] = T(0.0);
    double largest = 0.0, scale = 0.0;
    for (const T& r : R)
        largest = std::max(largest, Magnitude(r));
    for (double r : pass.residuals)
        scale = std::max(scale, std::fabs(r));
    return scale > 0.0 ? largest / scale : largest;
}

// The error delta = U - U* of the rounded unknowns U of a linear problem:
// the solution of K delta = K U - F at the unknowns that are not
// prescribed, R holding the elements' part of K U - F and K theirs of K.
// R is summed in double-double: each node's share of it is the small
// difference of its elements' forces, and the roundings of those forces,
// summed along the mesh, would show in the forces the correction gives.
LargeVector<double> ErrorOfUnknowns(const Model& model, const double* U, BandMatrix<double> K, LargeVector<Extended>& R)
{
    AddConditionStiffness(model.conditions(), K);
    AddConditionResidual(model.conditions(), U, R.data());
    ClearPrescribed(model.conditions(), K, R.data());
    LargeVector<double> delta(R.size());
    for (std::size_t i = 0; i < R.size(); ++i)
        delta[i] = to_double(R[i]);
    SolveInPlace(model, std::move(K), delta.data());
    return delta;
}

// The motion each element's mass multiplies, w = du/dt or a + alpha v, and
// the field its stiffness multiplies, u + beta v.
struct TransientFields
{
    LargeVector<double> stiffness, mass;
};

TransientFields FieldsOf(const TimeState& state)
{
    TransientFields f{state.unknowns(), state.rate()};
    if (!state.isSecondOrder())
        return f;
    const RayleighDamping c = state.damping();
    const LargeVector<double>& v = state.rate();
    const LargeVector<double>& a = state.acceleration();
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        f.stiffness[i] += c.beta * v[i];
        f.mass[i] = a[i] + c.alpha * v[i];
    }
    return f;
}

// K U - F(t) of the springs, Robin terms and point loads at time t, into R.
void AddConditionResidualAt(const Conditions& conditions, double t, const double* U, double* R)
{
    for (const Conditions::Spring& spring : conditions.springs())
        R[spring.unknown] += spring.stiffness * U[spring.unknown];
    for (const Conditions::Robin& robin : conditions.robin())
        R[robin.unknown] += robin.coefficient * (U[robin.unknown] - robin.ambientAt(t));
    for (const Conditions::Load& load : conditions.loads())
        R[load.unknown] -= load.at(t);
}

} // namespace

ElementEndForces::ElementEndForces(const Model& model, const TimeState& state)
    : elementCount_(model.discretisation().mesh().elementCount()),
      hermite_(model.discretisation().interpolation().isHermite()), perElement_(hermite_ ? 4 : 2),
      residuals_(static_cast<std::size_t>(elementCount_) * perElement_, 0.0)
{
    const FieldSolution field = state.field();
    requireSolutionOf(model, field);
    const Discretisation& d = model.discretisation();
    const int N = d.interpolation().nodeCount();
    const Pass pass{model, perElement_, residuals_};
    const TransientFields fields = FieldsOf(state);
    const double* U = state.unknowns().data();
    Assembler assembler(d, model.form());
    assembler.setTime(state.time());
    Sums<double> sums, inertia;
    LargeVector<double> R(static_cast<std::size_t>(d.unknownCount()), 0.0);
    double Ke[4][4], Fe[4], Me[4][4];
    for (int e = 0; e < elementCount_; ++e)
    {
        assembler.elementMatrices(e, U, Ke, Fe);
        assembler.elementMassMatrix(e, Me);
        for (int i = 0; i < N; ++i)
        {
            double Ku = 0.0, Mw = 0.0;
            for (int j = 0; j < N; ++j)
            {
                Ku += Ke[i][j] * fields.stiffness[d.unknown(e, j)];
                Mw += Me[i][j] * fields.mass[d.unknown(e, j)];
            }
            const Rigid rigid = RigidOf(d.mesh(), hermite_, e, i);
            sums.add(Fe[i], Ku, rigid);
            inertia.add(0.0, Mw, rigid);
            R[d.unknown(e, i)] += Ku + Mw - Fe[i];
            if (Kept(hermite_, N, i) >= 0)
                pass.kept(e, Kept(hermite_, N, i)) = Ku + Mw - Fe[i];
        }
    }
    sums.store(load_, reaction_);
    Resultant none;
    inertia.store(none, inertia_);
    // Springs and Robin terms belong to K, so damp as its beta part does.
    AddConditionResidualAt(model.conditions(), state.time(), fields.stiffness.data(), R.data());
    imbalance_ = Imbalance(pass, U, R, true);
}

ElementEndForces::ElementEndForces(const Model& model, const StaticSolution& solution)
    : elementCount_(model.discretisation().mesh().elementCount()),
      hermite_(model.discretisation().interpolation().isHermite()), perElement_(hermite_ ? 4 : 2),
      residuals_(static_cast<std::size_t>(elementCount_) * perElement_, 0.0)
{
    requireSolutionOf(model, solution);
    const Discretisation& d = model.discretisation();
    const LargeVector<double> U = WithPrescribedValues(model, solution.unknowns());
    const Pass pass{model, perElement_, residuals_};
    const bool linear = solution.convergence() == Convergence::Linear;
    const std::size_t n = static_cast<std::size_t>(d.unknownCount());
    if (solution.accuracy().arithmetic == Arithmetic::Double)
    {
        Sums<double> sums;
        LargeVector<double> R(n, 0.0);
        ResidualPass<double>(pass, linear ? nullptr : U.data(), U.data(), sums, R.data(), nullptr);
        sums.store(load_, reaction_);
        imbalance_ = Imbalance(pass, U.data(), R, false);
        return;
    }
    Sums<Extended> sums;
    LargeVector<Extended> R(n, Extended(0.0));
    if (!linear)
    {
        ResidualPass<Extended>(pass, U.data(), U.data(), sums, R.data(), nullptr);
        sums.store(load_, reaction_);
        imbalance_ = Imbalance(pass, U.data(), R, false);
        return;
    }
    BandMatrix<double> K(d.unknownCount(), d.halfBandwidth());
    ResidualPass<Extended>(pass, nullptr, U.data(), sums, R.data(), &K);
    const LargeVector<double> delta = ErrorOfUnknowns(model, U.data(), std::move(K), R);
    CorrectionPass(pass, delta.data(), sums, R);
    sums.store(load_, reaction_);
    imbalance_ = Imbalance(pass, U.data(), R, true);
}

void ElementEndForces::requireSolutionOf(const Model& model, const FieldSolution& solution) const
{
    const Discretisation& d = model.discretisation();
    const Discretisation& s = solution.discretisation();
    if (s.unknownCount() == d.unknownCount() && s.mesh().elementCount() == elementCount_ &&
        s.interpolation().nodeCount() == d.interpolation().nodeCount())
        return;
    throw ProblemError("the solution has " + std::to_string(s.unknownCount()) + " unknowns on " +
                       std::to_string(s.mesh().elementCount()) + " elements and the model " +
                       std::to_string(d.unknownCount()) + " on " + std::to_string(elementCount_) +
                       ": it is not a solution of this model");
}

std::size_t ElementEndForces::index(int e, ElementEnd end, UnknownKind kind) const
{
    if (e < 0 || e >= elementCount_)
        throw std::out_of_range("element " + std::to_string(e) + " of a mesh of " + std::to_string(elementCount_) +
                                " elements");
    if (kind == UnknownKind::Slope && !hermite_)
        throw ProblemError("a Lagrange element has no slope unknowns: its ends have a force only");
    const int atEnd = end == ElementEnd::Start ? 0 : perElement_ / 2;
    return static_cast<std::size_t>(e) * perElement_ + atEnd + (kind == UnknownKind::Slope ? 1 : 0);
}

double ElementEndForces::residual(int e, ElementEnd end, UnknownKind kind) const
{
    return residuals_[index(e, end, kind)];
}

double ElementEndForces::flux(int e, ElementEnd end) const
{
    const double r = residual(e, end, UnknownKind::Value);
    return end == ElementEnd::Start ? r : 0.0 - r; // no -0 where r is 0
}

double ElementEndForces::moment(int e, ElementEnd end) const
{
    const double r = residual(e, end, UnknownKind::Slope);
    return end == ElementEnd::Start ? 0.0 - r : r;
}

} // namespace fem1d
