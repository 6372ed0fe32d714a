/*
 * Builds and serves a model's semi-discrete system in time. The constructor checks the form,
 * assembles K and M once, and splits the load terms into pieces that load() later scales or
 * reassembles. Steppers then call load, prescribe and residual at each step. residual uses the
 * fixed K_ when the system is linear; otherwise it reassembles the tangent through assembler_,
 * which is created only in that case. work_ and loadAtTime_ are scratch buffers reused across
 * calls, and copying the object is deleted.
 */
#include "solvers/timesystem.h"

#include <algorithm>

#include "assembly/applyconditions.h"
#include "linalg/bandfactorisation.h"
#include "solvers/solvesupport.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// Where the form's terms are probed for what they read: the middle of the domain.
Point Probe(const Model& model)
{
    const Mesh& mesh = model.discretisation().mesh();
    Point probe;
    // A negative result from findElement is clamped to element 0, so a region is still read. Each
    // term's dependence on the solution and on time is judged at this one point alone.
    probe.x = 0.5 * (mesh.start() + mesh.end());
    probe.region = mesh.region(std::max(0, mesh.findElement(probe.x)));
    return probe;
}

// The Robin terms' h u_inf(t) and the point loads at t, added into F.
void AddConditionLoadsAt(const Conditions& conditions, double t, double* F)
{
    // Point loads add their value at t, and Robin terms add h u_inf(t); the h u part of a Robin
    // term sits in K.
    for (const Conditions::Load& load : conditions.loads())
        F[load.unknown] += load.at(t);
    for (const Conditions::Robin& robin : conditions.robin())
        F[robin.unknown] += robin.coefficient * robin.ambientAt(t);
}

} // namespace

double RowTimes(const BandMatrix<double>& A, int d, const double* x)
{
    const int kd = A.halfBandwidth();
    double sum = 0.0;
    // The loop covers only the band. With 10 unknowns, kd = 2 and d = 0, j runs from 0 to 2; with
    // d = 9, it runs from 7 to 9.
    for (int j = std::max(0, d - kd); j <= std::min(A.size() - 1, d + kd); ++j)
        sum += A.At(d, j) * x[j];
    return sum;
}

TimeSystem::TimeSystem(const Model& model, bool secondOrder, RayleighDamping damping)
    : model_(model), secondOrder_(secondOrder), damping_(damping),
      work_(static_cast<std::size_t>(model.discretisation().unknownCount()), 0.0)
{
    // The order matters: checkForm sets linear_, which assembleMatrices reads to decide whether to
    // create assembler_.
    checkForm();
    assembleMatrices();
    splitLoads();
}

void TimeSystem::checkForm()
{
    RequireStiffness(model_);
    const WeakForm& form = model_.form();
    if (!form.has(Role::Mass))
        throw ProblemError(std::string("the weak form has no mass term: a transient solve needs one (terms::Mass: "
                                       "the capacity of a first-order problem, the mass of a second-order one)"));
    // The comparisons are negated so that NaN is rejected as well; isfinite then catches
    // infinities.
    if (!(damping_.alpha >= 0.0) || !(damping_.beta >= 0.0) || !std::isfinite(damping_.alpha) ||
        !std::isfinite(damping_.beta))
        throw ProblemError("Rayleigh damping needs alpha >= 0 and beta >= 0, finite, not " +
                           std::to_string(damping_.alpha) + " and " + std::to_string(damping_.beta));
    const Point probe = Probe(model_);
    for (const Term& term : form.terms())
    {
        // M is assembled once and never again, so a mass term may depend only on the place.
        if (term.role == Role::Mass && (term.dependsOnSolution(probe) || term.dependsOnTime(probe)))
            throw ProblemError("the mass term '" + term.name +
                               "' depends on the solution or on the time, which the transient solvers do not "
                               "take: its coefficient must depend on the place only");
        // Any stiffness dependence clears linear_. A load that reads only the time keeps the
        // system linear, because load() handles time through its pieces.
        if (term.role == Role::Stiffness && (term.dependsOnSolution(probe) || term.dependsOnTime(probe)))
            linear_ = false;
        if (term.role == Role::Load && term.dependsOnSolution(probe))
            linear_ = false;
    }
}

void TimeSystem::assembleMatrices()
{
    const Discretisation& d = model_.discretisation();
    K_ = BandMatrix<double>(d.unknownCount(), d.halfBandwidth());
    M_ = BandMatrix<double>(d.unknownCount(), d.halfBandwidth());
    Assembler assembler(d, model_.form());
    assembler.addStiffnessAndLoad<double>(nullptr, K_, nullptr);
    assembler.requirePositiveCoefficients();
    AddConditionStiffness(model_.conditions(), K_);
    // Symmetry is judged on K_ after the springs and Robin terms have been added.
    symmetric_ = BandFactorisation::isSymmetric(K_);
    assembler.addMass(M_);
    // Only the nonlinear case creates assembler_. The four-argument residual dereferences it, so
    // that overload is for the general path alone.
    if (!linear_)
        assembler_ = std::make_unique<Assembler>(d, model_.form());
}

BandMatrix<Extended> TimeSystem::extendedStiffness() const
{
    const Discretisation& d = model_.discretisation();
    BandMatrix<Extended> K(d.unknownCount(), d.halfBandwidth());
    // A fresh assembler works in Extended, so that the element sums keep their cancellations; the
    // mass is instead rounded from the double M_.
    Assembler(d, model_.form()).addStiffnessAndLoad<Extended>(nullptr, K, nullptr);
    AddConditionStiffness(model_.conditions(), K);
    return K;
}

// Each load term apart, so that its time function scales it; the fixed
// ones with a constant time function summed into one.
void TimeSystem::splitLoads()
{
    const Discretisation& d = model_.discretisation();
    const Point probe = Probe(model_);
    LoadPiece constant{LargeVector<double>(work_.size(), 0.0), TimeFunction(), nullptr, nullptr};
    bool anyConstant = false;
    for (const Term& term : model_.form().terms())
    {
        if (term.role != Role::Load)
            continue;
        // Each load term gets its own one-term form and assembler. Its time function is reset to a
        // constant, so assembly gives the unscaled load, and load() applies piece.time(t).
        LoadPiece piece{{}, term.time, std::make_unique<WeakForm>(), nullptr};
        Term alone = term;
        alone.time = TimeFunction();
        piece.form->add(std::move(alone));
        piece.assembler = std::make_unique<Assembler>(d, *piece.form);
        // A term that reads the time keeps its form and assembler and is reassembled in load() at
        // each t.
        if (term.dependsOnTime(probe))
        {
            pieces_.push_back(std::move(piece));
            continue;
        }
        // Fixed terms with a constant time function are summed into one shared vector; every other
        // fixed term gets its own vector. For example, two constant terms and one ramped term give
        // two pieces.
        LargeVector<double>& target = term.time.isConstant() ? constant.vector : piece.vector;
        if (!term.time.isConstant())
            target.assign(work_.size(), 0.0);
        piece.assembler->addLoad(nullptr, target.data());
        anyConstant = anyConstant || term.time.isConstant();
        if (!term.time.isConstant())
            pieces_.push_back({std::move(piece.vector), piece.time, nullptr, nullptr});
    }
    if (anyConstant)
        pieces_.push_back(std::move(constant));
}

bool TimeSystem::loadVaries() const
{
    const Conditions& c = model_.conditions();
    for (const Conditions::Load& l : c.loads())
        if (!l.time.isConstant())
            return true;
    for (const Conditions::Robin& r : c.robin())
        if (!r.time.isConstant())
            return true;
    for (const LoadPiece& piece : pieces_)
        if (piece.assembler || !piece.time.isConstant())
            return true;
    return false;
}

void TimeSystem::load(double t, double* F)
{
    const std::size_t n = work_.size();
    std::fill(F, F + n, 0.0);
    for (LoadPiece& piece : pieces_)
    {
        // The time function scales reassembled pieces too, since each piece's own form had its
        // time function reset.
        const double scale = piece.time(t);
        if (piece.assembler)
        {
            std::fill(work_.begin(), work_.end(), 0.0);
            piece.assembler->setTime(t);
            piece.assembler->addLoad(nullptr, work_.data());
            for (std::size_t i = 0; i < n; ++i)
                F[i] += scale * work_[i];
        }
        else if (scale != 0.0)
            for (std::size_t i = 0; i < n; ++i)
                F[i] += scale * piece.vector[i];
    }
    AddConditionLoadsAt(model_.conditions(), t, F);
}

std::vector<double> TimeSystem::breakpoints(double end) const
{
    std::vector<double> times;
    const auto add = [&times, end](const TimeFunction& f)
    {
        // Only times strictly inside (0, end) are kept, and after the sort, unique merges repeats:
        // two functions that both kink at 1.0 give a single 1.0.
        for (double t : f.breakpoints())
            if (t > 0.0 && t < end)
                times.push_back(t);
    };
    for (const Term& term : model_.form().terms())
        add(term.time);
    for (const Conditions::Prescribed& p : prescribed())
        add(p.time);
    for (const Conditions::Load& l : model_.conditions().loads())
        add(l.time);
    for (const Conditions::Robin& r : model_.conditions().robin())
        add(r.time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

void TimeSystem::prescribe(double t, double* U, int order) const
{
    for (const Conditions::Prescribed& p : prescribed())
        U[p.unknown] = order == 0 ? p.at(t) : p.value * p.time.derivative(t, order);
}

void TimeSystem::residual(double t, const double* U, double* R, BandMatrix<double>& T)
{
    // R is cleared here, but T is only added into, so the caller must pass a zeroed T.
    std::fill(R, R + work_.size(), 0.0);
    Assembler& assembler = *assembler_;
    assembler.setTime(t);
    assembler.clearCoefficientRecord();
    assembler.addTangentAndResidual<double>(U, T, R);
    assembler.requirePositiveCoefficients();
    AddConditionStiffness(model_.conditions(), T);
    // The tangent assembly covers the form's terms, so springs, Robin terms (h (u - u_inf(t))) and
    // point loads are added into R here. Their stiffness part enters T through
    // AddConditionStiffness.
    for (const Conditions::Spring& spring : model_.conditions().springs())
        R[spring.unknown] += spring.stiffness * U[spring.unknown];
    for (const Conditions::Robin& robin : model_.conditions().robin())
        R[robin.unknown] += robin.coefficient * (U[robin.unknown] - robin.ambientAt(t));
    for (const Conditions::Load& load : model_.conditions().loads())
        R[load.unknown] -= load.at(t);
}

void TimeSystem::residual(double t, const double* U, double* R)
{
    if (linear_)
    {
        // On the linear path, R = K_ U - F(t). K_ already holds the springs and Robin h, and
        // load() adds h u_inf and the point loads, so the conditions match the general path.
        loadAtTime_.resize(work_.size());
        K_.Multiply(U, R);
        load(t, loadAtTime_.data());
        for (std::size_t i = 0; i < work_.size(); ++i)
            R[i] -= loadAtTime_[i];
        return;
    }
    // The tangent goes into a fresh matrix that is dropped on return.
    BandMatrix<double> T(K_.size(), K_.halfBandwidth());
    residual(t, U, R, T);
}

std::vector<Reaction> TimeSystem::reactions(double t, const double* U, const double* inertia)
{
    LargeVector<double> R(work_.size());
    residual(t, U, R.data());
    std::vector<double> values;
    for (const Conditions::Prescribed& p : prescribed())
        values.push_back(R[p.unknown] + inertia[p.unknown]);
    return MakeReactions(model_, values);
}

} // namespace fem1d
