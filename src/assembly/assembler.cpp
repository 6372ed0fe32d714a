/*
 * Turns a bound weak form into element stiffness, mass and load contributions over a 1D mesh, and
 * adds them into global band matrices, vectors or residuals. prepare picks a cache slot by element
 * length, points that slot's Element at element e and, for nonlinear calls, gives it the signed
 * local solution. current_ then names that slot for the compute and read methods that follow.
 * Stiffness is kept in groups by the rigid motions each group spares, and each group's product
 * with U is taken after subtracting that motion. Results are cached per slot only when the form's
 * parts are invariant, and non-finite entries or misread derivatives throw ProblemError.
 */
#include "assembly/assembler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "gausslegendre.h"
#include "lagrangianfunction.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// Enough for the few lengths of a uniform mesh, which alternate.
constexpr int kSlots = 4;

// Text for checkSpared's message: Lines reads as the straight lines, and every other value reads
// as the constants.
const char* MotionsText(RigidMotions motions)
{
    return motions == RigidMotions::Lines ? "the straight lines" : "the constants";
}

// The rule of a Lagrange Element of that many nodes (RuleDigits::Full) and
// its functions' values at the points, which do not depend on the length.
std::unique_ptr<LoadTables> LagrangeLoadTables(int nodes)
{
    const GaussLegendre rule(nodes, RuleDigits::Full);
    auto tables = std::make_unique<LoadTables>();
    tables->functions = nodes;
    // The point count is read back from the rule rather than taken to be nodes.
    tables->points = rule.get_m_int_NumberOfIntegrationPoints();
    // Too many points for the fixed arrays gives no tables, so directLoad then returns false and
    // computeLoad falls back to the element's own load calculation.
    if (tables->points > LoadTables::kMost)
        return nullptr;
    // Degree nodes - 1 (2 nodes give the linear functions), evaluated at the rule's points on an
    // element of length 1.
    LagrangianFunction functions(nodes - 1, rule.get_m_vdb_Points(), 1.0);
    const TNT::Array2D<double>& psi = *functions.get_m_mdb_Psi();
    for (int t = 0; t < tables->points; ++t)
    {
        tables->xi[t] = rule.get_PointData()[t];
        tables->weight[t] = rule.get_WeightData()[t];
        for (int i = 0; i < nodes; ++i)
            tables->psi[i][t] = psi[i][t];
    }
    return tables;
}

// values less the motion spared (fitted at the first node) in u, for an
// element of length end (used where Lines are spared) and N unknowns.
inline void LessMotion(RigidMotions spared, bool hermite, double end, int N, const double (&values)[4],
                       double (&u)[4])
{
    // With Hermite unknowns ordered value, slope, value, slope, values[1] is the first node's
    // slope. Lagrange has no slope unknown, so there Lines spares only u0, as Constants does.
    const double u0 = values[0], slope0 = hermite ? values[1] : 0.0;
    for (int j = 0; j < N; ++j)
    {
        const bool slope = hermite && j % 2 == 1;
        double motion = 0.0;
        // Example: Hermite with Lines, values {u0, s0, u1, s1} and end L give u = {0, 0, u1 - u0 -
        // s0 L, s1 - s0}. Lagrange with Constants and values {5, 7} gives {0, 2}.
        if (spared == RigidMotions::Constants)
            motion = slope ? 0.0 : u0;
        else if (spared == RigidMotions::Lines)
            motion = slope ? slope0 : u0 + slope0 * (j == 0 ? 0.0 : end);
        // K times the spared motion is zero to rounding, so K u equals K values without the large
        // cancelling terms that a big common offset would bring.
        u[j] = values[j] - motion;
    }
}

} // namespace

Assembler::Assembler(const Discretisation& discretisation, const WeakForm& form)
    : discretisation_(discretisation),
      binding_(std::make_unique<FormBinding>(form, discretisation.interpolation().hasContinuousSlopes())), clock_(0),
      nodes_(discretisation.elementUnknownCount()), stride_(discretisation.unknown(1, 0)), sign_{1.0, 1.0, 1.0, 1.0},
      local_(nodes_, 0.0)
{
    // Several fields are computed through CombinedFields, while a single field calls the Element
    // directly.
    if (discretisation.fieldCount() > 1)
        fields_ = std::make_unique<CombinedFields>(discretisation, *binding_);
    hermite_ = discretisation.interpolation().isHermite();
    signed_ = false;
    for (int k = 0; k < nodes_; ++k)
    {
        // Each local unknown's sign is applied to element matrices, loads and local solutions, and
        // signed_ records whether any sign differs from 1.
        sign_[k] = discretisation.sign(k);
        signed_ = signed_ || sign_[k] != 1.0;
    }
    // groups_[k] is the spared motion of each slot's groups[k], in the order Lines, Constants,
    // None, keeping only groups that have stiffness terms.
    for (RigidMotions spared : {RigidMotions::Lines, RigidMotions::Constants, RigidMotions::None})
        if (!binding_->stiffness(spared).empty())
            groups_.push_back(spared);
    keepStiffness_ = binding_->stiffnessInvariant();
    keepMass_ = FormBinding::Invariant(binding_->mass());
    keepLoad_ = FormBinding::Invariant(binding_->loads());
    // Combined fields whose results depend on more than the element length keep nothing between
    // elements.
    if (fields_ && !fields_->lengthOnly())
        keepStiffness_ = keepMass_ = keepLoad_ = false;
    // This Element, sized for element 0, becomes slot 0, and later slots start as copies of slot
    // 0.
    Element element(discretisation.elementType(), discretisation.elementNodeCount(), 0,
                    discretisation.mesh().elementLength(0), 0, RuleDigits::Full);
    binding_->attach(element);
    // Precomputed load tables are built only for a single field with Lagrange interpolation.
    if (!fields_ && !discretisation.interpolation().isHermite())
        loadTables_ = LagrangeLoadTables(nodes_);
    // With this capacity reserved, push_back cannot reallocate while no more than kSlots slots
    // exist, which slotAmongAll keeps to, so Slot references and current_ stay valid.
    slots_.reserve(kSlots);
    slots_.push_back({element, false, 0, {}, {}, {}, {}, {}, {}, false});
}

Assembler::Slot& Assembler::slotAmongAll(double length)
{
    // The comparison is exact: each of a uniform mesh's few rounded lengths finds its own slot,
    // and a length differing by one bit takes another slot.
    for (Slot& slot : slots_)
        if (slot.element.get_m_db_Length() == length)
            return slot;
    Slot* chosen = nullptr;
    if (slots_.size() < kSlots)
    {
        slots_.push_back(slots_.front()); // reserved: no slot moves
        chosen = &slots_.back();
    }
    else
    {
        // When all slots are in use, the least recently used one (smallest lastUse) is reused for
        // the new length.
        chosen = &slots_.front();
        for (Slot& slot : slots_)
            if (slot.lastUse < chosen->lastUse)
                chosen = &slot;
    }
    chosen->element.set_m_db_Length(length);
    chosen->forget();
    return *chosen;
}

Element& Assembler::prepare(int e, const double* U)
{
    const Mesh& mesh = discretisation_.mesh();
    Slot& slot = slotFor(mesh.elementLength(e));
    // The clock orders slots by their last use, for slotAmongAll's replacement.
    slot.lastUse = ++clock_;
    current_ = &slot;
    binding_->beginElement(U == nullptr);

    Element& element = slot.element;
    element.set_m_db_Origin(mesh.node(e));
    element.set_m_int_DataNumber(mesh.region(e));
    element.set_m_int_ElementNumber(e);
    // A linear assembly leaves an element's zero solution as it is (and
    // never reads local_).
    if (U == nullptr && !slot.holdsSolution)
    {
        if (fields_)
            fields_->prepare(e, nullptr);
        return element;
    }
    for (int k = 0; k < nodes_; ++k)
        local_[k] = U == nullptr ? 0.0 : sign_[k] * U[unknown(e, k)];
    element.set_m_db_Solution(local_); // several fields: each computation sets its field's
    // After a nonlinear call the next linear call overwrites the solution with zeros and clears
    // holdsSolution, so later linear calls can skip the copy.
    slot.holdsSolution = U != nullptr;
    if (fields_)
        fields_->prepare(e, U == nullptr ? nullptr : &local_[0]);
    return element;
}

void Assembler::computeStiffness(Element& element, const FormBinding::Selection& parts)
{
    if (fields_)
        fields_->stiffness(element, parts);
    else
    {
        binding_->selectStiffness(parts, element);
        element.CalculLocalMatrixK();
    }
    // Misread derivatives are reported before finiteness is checked, so their message wins when
    // both apply.
    checkMisread();
    for (int i = 0; i < nodes_; ++i)
        for (int j = 0; j < nodes_; ++j)
            if (!std::isfinite(element.get_m_mdb_K(i, j)))
                throwNotFinite(element, "stiffness");
}

void Assembler::computeLoad(Element& element)
{
    // A kept load is reused only while the load terms are invariant.
    if (keepLoad_ && current_->load.valid)
        return;
    double F[4];
    if (!directLoad(element, F))
    {
        if (fields_)
            fields_->load(element, binding_->loads());
        else
        {
            binding_->selectLoads(element);
            element.CalculForce();
        }
        checkMisread();
        for (int i = 0; i < nodes_; ++i)
            F[i] = element.get_m_mdb_F(i);
    }
    for (int i = 0; i < nodes_; ++i)
    {
        if (!std::isfinite(F[i]))
            throwNotFinite(element, "load");
        // The load is stored in the slot with the unknown's sign, and elementLoad reads it from
        // there.
        current_->load.value[0][i] = sign_[i] * F[i];
    }
    // Marking the load valid only when keepLoad_ holds makes solution-dependent loads recompute on
    // every call.
    current_->load.valid = keepLoad_;
}

bool Assembler::directLoad(const Element& element, double (&F)[4])
{
    // This is false when no tables were built or singleLoad declines, which sends computeLoad to
    // the binding and Element instead.
    return loadTables_ && binding_->singleLoad(*loadTables_, element.get_m_int_DataNumber(), element.get_m_db_Origin(),
                                               element.get_m_db_Length(), F);
}

// Reads the slot that computeLoad last filled through current_, so it must follow computeLoad for
// the same element.
double Assembler::elementLoad(Element&, int i) { return current_->load.value[0][i]; }

// Numbers beyond double's range in an element matrix would reach the
// solvers as infinities and NaNs, and come out as anything.
void Assembler::throwNotFinite(Element& element, const char* what) const
{
    const Mesh& mesh = discretisation_.mesh();
    const int e = element.get_m_int_ElementNumber();
    throw ProblemError("the " + std::string(what) + " of the element on [" + NumberText(mesh.node(e)) + ", " +
                       NumberText(mesh.node(e + 1)) +
                       "] is not a finite number: a coefficient there is not finite, "
                       "or its numbers exceed double precision's range for an element of length " +
                       NumberText(mesh.elementLength(e)) + " (choose other units)");
}

void Assembler::selectedStiffness(Element& element, const FormBinding::Selection& parts, Matrix& K)
{
    computeStiffness(element, parts);
    // For signs {1, -1}, K[0][1] and K[1][0] change sign while both diagonal entries keep theirs.
    for (int i = 0; i < nodes_; ++i)
        for (int j = 0; j < nodes_; ++j)
            K[i][j] = sign_[i] * sign_[j] * element.get_m_mdb_K(i, j);
}

// A user's term declared to spare motions that it does not spare would have
// its element matrices made to spare them: a different problem, silently.
void Assembler::checkSpared(Element& element, int e, const FormBinding::Selection& parts, const ElementMotions& motions,
                            const Matrix& K)
{
    bool declared = false;
    for (const FormBinding::Part& part : parts)
        declared = declared || part.term->declared;
    // When the whole group spares its motions, no term is checked alone; otherwise each part is
    // recomputed alone to name the one at fault.
    if (!declared || SparesToRounding(K, nodes_, motions))
        return;
    for (const FormBinding::Part& part : parts)
    {
        Matrix alone;
        selectedStiffness(element, FormBinding::Selection{part}, alone);
        // Only a declared term that fails by itself throws, so if only the terms' sum fails,
        // nothing is thrown.
        if (part.term->declared && !SparesToRounding(alone, nodes_, motions))
        {
            const Mesh& mesh = discretisation_.mesh();
            throw ProblemError("the term '" + part.term->name + "' is declared to spare " +
                               MotionsText(part.term->spares) + " but does not: its element matrix on [" +
                               NumberText(mesh.node(e)) + ", " + NumberText(mesh.node(e + 1)) +
                               "] times them is not zero (declare the motions it spares, or "
                               "RigidMotions::None)");
        }
    }
}

void Assembler::checkMisread() const
{
    const Term* term = binding_->misread();
    if (term == nullptr)
        return;
    // Load terms get a different message from stiffness or mass terms.
    if (term->role == Role::Load)
        throw ProblemError("the term '" + term->name +
                           "' reads the second derivative of the test function, which a load term is not given "
                           "(it sees the value and the first derivative)");
    throw ProblemError("the term '" + term->name +
                       "' reads second derivatives, which Lagrange interpolation does not have across elements (its "
                       "slopes jump at the nodes): use Interpolation::Hermite()");
}

const Assembler::Matrix& Assembler::groupStiffness(Element& element, int e, std::size_t k)
{
    Kept<double>& kept = current_->groups[k];
    // The group is recomputed when it is not yet kept or when stiffness is not invariant, and in
    // the second case valid stays false.
    if (!kept.valid || !keepStiffness_)
    {
        const RigidMotions spared = groups_[k];
        selectedStiffness(element, binding_->stiffness(spared), kept.value);
        const ElementMotions motions = MotionsOf(spared, nodes_, discretisation_.interpolation().isHermite(),
                                                 discretisation_.mesh().elementLength(e));
        if (binding_->declares(spared))
            checkSpared(element, e, binding_->stiffness(spared), motions, kept.value);
        // sparingDefect_ retains the largest defect over every element and group computed.
        sparingDefect_ = std::max(sparingDefect_, SparingDefect(kept.value, nodes_, motions));
        kept.valid = keepStiffness_;
    }
    return kept.value;
}

void Assembler::stiffnessByGroups(Element& element, int e, const double* U, double (&product)[4])
{
    for (std::size_t k = 0; k < groups_.size(); ++k)
        groupStiffness(element, e, k);
    productOfGroups(*current_, e, U, product);
}

void Assembler::productOfGroups(const Slot& slot, int e, const double* U, double (&product)[4]) const
{
    switch (nodes_) // the loops unrolled for the element's size
    {
    case 2: return productOfGroups<2>(slot, e, U, product);
    case 3: return productOfGroups<3>(slot, e, U, product);
    // Any other count goes to the 4-node version, the most that the 4-entry arrays hold.
    default: return productOfGroups<4>(slot, e, U, product);
    }
}

template <int N> void Assembler::productOfGroups(const Slot& slot, int e, const double* U, double (&product)[4]) const
{
    double values[4] = {};
    // With U null the values stay zero, so product comes out zero.
    for (int j = 0; j < N && U != nullptr; ++j)
        values[j] = U[unknown(e, j)];
    for (int i = 0; i < N; ++i)
        product[i] = 0.0;
    for (std::size_t k = 0; k < groups_.size(); ++k)
    {
        const Matrix& K = slot.groups[k].value;
        double u[4];
        // Only Lines needs the length, for the straight line's value at the far node.
        const double end = groups_[k] == RigidMotions::Lines ? slot.element.get_m_db_Length() : 0.0;
        LessMotion(groups_[k], hermite_, end, N, values, u);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                product[i] += K[i][j] * u[j];
    }
}

// The element matrices spare their motions to their own rounding only:
// |K_ij| |u_j| with u the values themselves, not their difference from the
// motion, is what rounding leaves of a row (high-frequency noise, which
// the solution feels some 1e-16 of, but which its residual cannot lose).
double Assembler::rowMagnitude(const Matrix& K, int e, int i, const double* U) const
{
    // Example: row {2, -2} with U {1e6, 1e6 + 1} has product -2 but a magnitude of about 4e6, the
    // size that rounding is measured against.
    double sum = 0.0;
    for (int j = 0; j < nodes_; ++j)
        sum += std::fabs(K[i][j]) * std::fabs(U == nullptr ? 0.0 : U[unknown(e, j)]);
    return sum;
}

void Assembler::sumOfGroups(Matrix& K) const
{
    for (int i = 0; i < nodes_; ++i)
        for (int j = 0; j < nodes_; ++j)
        {
            // With no groups K is zero; otherwise the groups are summed in groups_ order.
            K[i][j] = groups_.empty() ? 0.0 : current_->groups[0].value[i][j];
            for (std::size_t k = 1; k < groups_.size(); ++k)
                K[i][j] += current_->groups[k].value[i][j];
        }
}

void Assembler::addLinearResidual(const double* U, double* residual)
{
    switch (nodes_) // the loops unrolled for the element's size
    {
    case 2: return addLinearResidualOf<2>(U, residual);
    case 3: return addLinearResidualOf<3>(U, residual);
    default: return addLinearResidualOf<4>(U, residual);
    }
}

template <int N> void Assembler::addLinearResidualOf(const double* U, double* residual)
{
    const Mesh& mesh = discretisation_.mesh();
    double product[4];
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        Slot& slot = slotFor(mesh.elementLength(e));
        if (keepStiffness_ && slot.groupsKept) // the slot's matrices, without the element
        {
            current_ = &slot;
            slot.lastUse = ++clock_;
            // current_ and lastUse are set here as prepare would set them, since prepare is
            // skipped.
            productOfGroups<N>(slot, e, U, product);
        }
        else // the matrices of a linear form do not read the solution
        {
            stiffnessByGroups(prepare(e, nullptr), e, U, product);
            // groupsKept lets later elements of this length skip the Element altogether.
            slot.groupsKept = keepStiffness_;
        }
        // One unknown at a time: added in pairs, each element's pair would
        // overlap the one its neighbour has just stored, and wait on it.
        for (int i = 0; i < N; ++i)
        {
            residual[unknown(e, i)] += product[i];
            // The fence restrains only the compiler's reordering and emits no processor
            // instruction.
            std::atomic_signal_fence(std::memory_order_seq_cst); // keeps the additions apart
        }
    }
}

void Assembler::requirePositiveCoefficients() const
{
    const FormBinding::Lowest& lowest = binding_->notPositive();
    if (lowest.term == nullptr)
        return;
    // CoefficientError carries the term, x and value alongside the message.
    throw CoefficientError("the coefficient of the term '" + lowest.term->name + "' is " + NumberText(lowest.value) +
                               " at x = " + NumberText(lowest.x) +
                               ": it must stay positive (a conductivity or a rigidity that vanishes or turns "
                               "negative has no stable solution)",
                           lowest.term->name, lowest.x, lowest.value);
}

void Assembler::addMass(BandMatrix<double>& M)
{
    const int N = nodes_;
    // Without mass terms M is left untouched.
    if (binding_->mass().empty())
        return;
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        Element& element = prepare(e, nullptr);
        Kept<double>& kept = current_->mass;
        if (!kept.valid)
            elementMass(element, kept.value);
        // As with loads, valid is set only when the mass is invariant.
        kept.valid = keepMass_;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                M.At(unknown(e, i), unknown(e, j)) += kept.value[i][j];
    }
}

void Assembler::addLoad(const double* U, double* F)
{
    if (binding_->loads().empty())
        return;
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        // U is passed on to prepare, so loads see the current solution, or zeros when U is null.
        Element& element = prepare(e, U);
        computeLoad(element);
        for (int i = 0; i < nodes_; ++i)
            F[unknown(e, i)] += elementLoad(element, i);
    }
}

void Assembler::elementMassMatrix(int e, Matrix& M)
{
    Element& element = prepare(e, nullptr);
    Kept<double>& kept = current_->mass;
    if (!kept.valid)
        elementMass(element, kept.value);
    // Same caching as addMass, for one element's matrix.
    kept.valid = keepMass_;
    for (int i = 0; i < nodes_; ++i)
        for (int j = 0; j < nodes_; ++j)
            M[i][j] = kept.value[i][j];
}

void Assembler::elementMass(Element& element, Matrix& M)
{
    if (fields_)
        fields_->mass(element, binding_->mass());
    else
    {
        binding_->selectMass(element);
        element.CalculLocalMatrixM();
    }
    checkMisread();
    for (int i = 0; i < nodes_; ++i)
        for (int j = 0; j < nodes_; ++j)
        {
            if (!std::isfinite(element.get_m_mdb_M(i, j)))
                throwNotFinite(element, "mass");
            // Signs are applied as in selectedStiffness.
            M[i][j] = sign_[i] * sign_[j] * element.get_m_mdb_M(i, j);
        }
}

double Assembler::stiffnessEnergy(const double* U)
{
    const int N = nodes_;
    // A long double accumulates U^T K U across elements, which limits the rounding from many terms
    // of mixed sign.
    long double energy = 0.0L;
    Matrix Ke;
    for (int e = 0; e < discretisation_.mesh().elementCount(); ++e)
    {
        Element& element = prepare(e, U);
        elementStiffness(element, e, Ke);
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                energy += static_cast<long double>(U[unknown(e, i)]) * Ke[i][j] * U[unknown(e, j)];
    }
    return static_cast<double>(energy);
}

} // namespace fem1d
