/*
 * Connects a weak form's terms to the Element's integrand callbacks. The constructor sorts every
 * term's integrands into parts for the mass, the loads, one of three stiffness groups or the
 * tangents, and numbers each part for the coefficient cache. attach gives the Element the
 * callbacks and point_, which the Element fills with each quadrature point's position and index. A
 * select call then names the parts the next computation sums and picks the callback for them.
 * Coefficients are cached per part and point for the current generation, and slopes recorded by
 * stiffness integrands serve the mass and load ones. Coefficients that are not positive and
 * misread derivatives are recorded along the way.
 */
#include "assembly/formbinding.h"

#include <cmath>
#include <limits>

namespace fem1d
{

namespace
{

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

FormBinding::FormBinding(const WeakForm& form, bool continuousSlopes) : continuousSlopes_(continuousSlopes)
{
    int slots = 0;
    // Each call takes the next slot number, so every part, tangent parts included, owns a distinct
    // row of kept_. A constant coefficient is evaluated once here, at a default Point.
    const auto partOf = [&slots](const Term& term, const Integrand& integrand)
    {
        const bool constant = integrand.coefficient.isConstant();
        // Only a term's own integrand carries its positivity requirement; coupled integrands never
        // do.
        return Part{&term,
                    &integrand,
                    slots++,
                    integrand.product,
                    constant,
                    constant ? integrand.coefficient(Point{}) : 0.0,
                    term.positive && &integrand == &term.integrand,
                    integrand.testField,
                    integrand.trialField,
                    1.0};
    };
    for (const Term& term : form.terms())
    {
        Selection& home = term.role == Role::Mass   ? mass_
                          : term.role == Role::Load ? loads_
                                                    : stiffness_[static_cast<int>(term.spares)];
        home.push_back(partOf(term, term.integrand));
        for (const Integrand& part : term.coupled)
            home.push_back(partOf(term, part));
        if (term.role == Role::Stiffness && term.declared)
            declares_[static_cast<int>(term.spares)] = true;
        // A tangent part lives only in tangents_, outside every home selection.
        if (term.tangent)
            tangents_.push_back(partOf(term, *term.tangent));
    }
    // Only the first constant stiffness coefficient that must be positive and is not (zero,
    // negative or NaN, since the test is !(value > 0)) is recorded, with x 0. That record seeds
    // notPositive_.
    for (const Selection& group : stiffness_)
        for (const Part& part : group)
            if (part.positive && part.constant && !(part.value > 0.0) && constantNotPositive_.term == nullptr)
                constantNotPositive_ = {part.term, part.value, 0.0};
    notPositive_ = constantNotPositive_;
    // There is one cache entry per part and per quadrature point below kKeptPoints, each with a
    // stamp that is compared against generation_.
    kept_.assign(static_cast<std::size_t>(slots) * kKeptPoints, 0.0);
    keptStamp_.assign(kept_.size(), 0);
    slope_.assign(kKeptPoints, 0.0);
    slopeStamp_.assign(kKeptPoints, 0);
}

bool FormBinding::Invariant(const Selection& parts)
{
    // A non-constant coefficient, a user Bilinear or Linear product, or a time-dependent term
    // makes the selection vary. An empty selection counts as invariant.
    for (const Part& part : parts)
        if (!part.constant || part.product == Integrand::Product::Bilinear ||
            part.product == Integrand::Product::Linear || !part.term->time.isConstant())
            return false;
    return true;
}

void FormBinding::setTime(double t)
{
    time_ = t;
    // Only load parts are scaled by their term's time function.
    for (Part& part : loads_)
        part.scale = part.term->time.isConstant() ? 1.0 : part.term->time(t);
}

bool FormBinding::stiffnessInvariant() const
{
    return Invariant(stiffness_[0]) && Invariant(stiffness_[1]) && Invariant(stiffness_[2]);
}

void FormBinding::attach(Element& element)
{
    element.set_Object(this);
    element.set_FunctionCalculK(Bilinear);
    element.set_FunctionCalculM(MassIntegrand);
    element.set_FunctionCalculF(Linear);
    // The Element writes each quadrature point's x and index into point_, which point(), the
    // caches and notePositive read.
    element.set_IntegrationPoint(&point_);
}

namespace
{

// The catalogue's products of a coefficient and the test (i) and trial (j) functions.
template <Integrand::Product P>
double ProductOf(double c, double Pi, double dPi, double d2Pi, double Pj, double dPj, double d2Pj)
{
    using Product = Integrand::Product;
    // A shear strain is carried by the element's functions themselves (CombinedFields).
    if constexpr (P == Product::ValueValue || P == Product::ShearStrain)
        return c * Pi * Pj;
    else if constexpr (P == Product::SlopeValue)
        return c * Pi * dPj;
    else if constexpr (P == Product::ValueSlope)
        return c * dPi * Pj;
    else if constexpr (P == Product::SlopeSlope)
        return c * dPi * dPj;
    else
        return c * d2Pi * d2Pj;
}

} // namespace

template <bool Constant> FunctionCalculK FormBinding::SingleFor(Integrand::Product product)
{
    using Product = Integrand::Product;
    // Bilinear, Value and Linear products have no specialised callback, and nullptr sends
    // StiffnessFunction back to the general one.
    switch (product)
    {
    case Product::ValueValue: return &SingleBilinear<Product::ValueValue, Constant>;
    case Product::SlopeValue: return &SingleBilinear<Product::SlopeValue, Constant>;
    case Product::ValueSlope: return &SingleBilinear<Product::ValueSlope, Constant>;
    case Product::SlopeSlope: return &SingleBilinear<Product::SlopeSlope, Constant>;
    case Product::CurvatureCurvature: return &SingleBilinear<Product::CurvatureCurvature, Constant>;
    case Product::ShearStrain: return &SingleBilinear<Product::ShearStrain, Constant>;
    default: return nullptr;
    }
}

FunctionCalculK FormBinding::StiffnessFunction(const Selection& parts)
{
    // Only a one-part selection gets a specialised callback, whether its coefficient is constant
    // or not. Any other count sums through bilinear.
    if (parts.size() != 1)
        return Bilinear;
    const FunctionCalculK single =
        parts[0].constant ? SingleFor<true>(parts[0].product) : SingleFor<false>(parts[0].product);
    return single != nullptr ? single : Bilinear;
}

void FormBinding::selectStiffness(const Selection& parts, Element& element)
{
    // Only the address is stored, so parts must stay alive and unchanged until the Element's
    // computation ends.
    selected_ = &parts;
    element.set_FunctionCalculK(StiffnessFunction(parts));
}

void FormBinding::selectMass(const Selection& parts, Element& element)
{
    selected_ = &parts;
    element.set_FunctionCalculM(MassIntegrand);
}

void FormBinding::selectLoads(const Selection& parts, Element& element)
{
    selected_ = &parts;
    const bool single = parts.size() == 1 && parts[0].product == Integrand::Product::Value;
    element.set_FunctionCalculF(!single ? Linear : parts[0].constant ? SingleLinear<true> : SingleLinear<false>);
}

void FormBinding::recordSlope(double du)
{
    const int t = point_.m_int_Index;
    // Nothing is recorded at a zero solution, where slopeAt answers 0, or at points past the kept
    // range.
    if (!zeroSolution_ && t < kKeptPoints)
    {
        slope_[t] = du;
        slopeStamp_[t] = generation_;
    }
}

template <Integrand::Product P, bool Constant>
double FormBinding::SingleBilinear(void* self, int& region, double& u, double& du, double& Pi, double& dPi,
                                   double& d2Pi, double& Pj, double& dPj, double& d2Pj)
{
    FormBinding& binding = *static_cast<FormBinding*>(self);
    const Part& part = binding.selected_->front();
    // A constant coefficient uses the value taken at construction, with no evaluation or
    // bookkeeping at the point.
    if constexpr (Constant)
        return ProductOf<P>(part.value, Pi, dPi, d2Pi, Pj, dPj, d2Pj);
    binding.recordSlope(du);
    return ProductOf<P>(binding.coefficient(part, {region, u, du}), Pi, dPi, d2Pi, Pj, dPj, d2Pj);
}

template <bool Constant> double FormBinding::SingleLinear(void* self, int& region, double& u, double& Pi, double&)
{
    FormBinding& binding = *static_cast<FormBinding*>(self);
    const Part& part = binding.selected_->front();
    if constexpr (Constant)
        return part.scale * part.value * Pi;
    // The slope comes from this generation's stiffness computation, or is NaN where there was
    // none.
    const double du = binding.zeroSolution_ ? 0.0 : binding.slopeAt(binding.point_.m_int_Index);
    return part.scale * binding.coefficient(part, {region, u, du}) * Pi;
}

bool FormBinding::singleLoad(const LoadTables& tables, int region, double origin, double length, double (&F)[4])
{
    // Returns false, leaving the work to the Element, unless four things hold: the solution is
    // zero, there is exactly one load part, it has the Value product with a varying coefficient,
    // and the tables' points fit the kept range.
    if (!zeroSolution_ || loads_.size() != 1 || loads_[0].product != Integrand::Product::Value || loads_[0].constant ||
        tables.points > kKeptPoints)
        return false;
    const Part& part = loads_[0];
    const double jacobian = length * 0.5;
    double sums[4] = {}; // tables.psi's functions
    for (int t = 0; t < tables.points; ++t)
    {
        // Maps xi in [-1, 1] onto the element: xi = -1 gives origin, and xi = 1 gives origin +
        // length.
        point_.m_db_x = origin + jacobian * (1.0 + tables.xi[t]);
        point_.m_int_Index = t;
        const double c = part.integrand->coefficient(point({region, 0.0, 0.0})); // once a point: nothing to keep
        notePositive(part, c);
        // Each function's sum in the order of the points, as each value
        // comes (not stored and read back: a stall where one wide read
        // meets two narrow writes).
        for (int i = 0; i < tables.functions; ++i)
            sums[i] = sums[i] + c * tables.psi[i][t] * tables.weight[t];
    }
    // F_i = (length/2) times the sum over t of c(x_t) psi_i(t) w_t, times the time scale. Entries
    // past tables.functions are left as they were.
    for (int i = 0; i < tables.functions; ++i)
        F[i] = sums[i] * (0.5 * length) * part.scale;
    return true;
}

Point FormBinding::point(const Here& here) const
{
    Point point;
    point.x = point_.m_db_x;
    point.region = here.region;
    point.u = here.u;
    point.dudx = here.du;
    point.t = time_;
    return point;
}

// The K integrands receive the solution's slope; the M and F ones do not,
// and take it from a K computation of the same element where there was one.
double FormBinding::slopeAt(int t) const
{
    if (zeroSolution_)
        return 0.0;
    // A stale or missing stamp yields NaN. A mass or load coefficient that reads dudx with no
    // stiffness computation before it therefore gives a non-finite result.
    return t < kKeptPoints && slopeStamp_[t] == generation_ ? slope_[t] : kNotANumber;
}

void FormBinding::notePositive(const Part& part, double value)
{
    // Zero, negative and NaN values all qualify. A lower value replaces the record, but a NaN only
    // fills an empty record, since no comparison with NaN holds.
    if (part.positive && !(value > 0.0) && (notPositive_.term == nullptr || value < notPositive_.value))
        notPositive_ = {part.term, value, point_.m_db_x};
}

double FormBinding::coefficient(const Part& part, const Here& here)
{
    if (part.constant)
        return part.value;
    const int t = point_.m_int_Index;
    // Points past the kept range are evaluated on every call, without caching.
    if (t >= kKeptPoints)
    {
        const double value = part.integrand->coefficient(point(here));
        notePositive(part, value);
        return value;
    }
    // For example, slot 2 at point 3 is entry 2 * kKeptPoints + 3. It is evaluated, and checked
    // for positivity, once per generation; later calls in the same generation get the kept value
    // whatever u and du they pass.
    const std::size_t k = static_cast<std::size_t>(part.slot) * kKeptPoints + t;
    if (keptStamp_[k] != generation_)
    {
        kept_[k] = part.integrand->coefficient(point(here));
        keptStamp_[k] = generation_;
        notePositive(part, kept_[k]);
    }
    return kept_[k];
}

double FormBinding::userBilinear(const Part& part, const Here& here, const Shape& trial, const Shape& test)
{
    if (continuousSlopes_)
        return part.integrand->bilinear(point(here), trial, test);
    // Where slopes are not continuous, the terms get no second derivative: putting NaN in dxx
    // makes any read of it show in the result.
    Shape trialSeen = trial, testSeen = test;
    trialSeen.dxx = testSeen.dxx = kNotANumber;
    const double value = part.integrand->bilinear(point(here), trialSeen, testSeen);
    // If a second evaluation with the true dxx turns the NaN finite, the term is taken to read
    // curvature. Only the first such term is kept, and the NaN is still returned.
    if (std::isnan(value) && misread_ == nullptr && std::isfinite(part.integrand->bilinear(point(here), trial, test)))
        misread_ = part.term;
    return value;
}

// The sum of the selected terms, each evaluated as the product it is.
double FormBinding::bilinear(const Here& here, const Shape& trial, const Shape& test)
{
    double sum = 0.0;
    for (const Part& part : *selected_)
    {
        using Product = Integrand::Product;
        switch (part.product)
        {
        case Product::ValueValue:
        case Product::ShearStrain: sum += coefficient(part, here) * test.value * trial.value; break;
        case Product::SlopeValue: sum += coefficient(part, here) * test.value * trial.dx; break;
        case Product::ValueSlope: sum += coefficient(part, here) * test.dx * trial.value; break;
        case Product::SlopeSlope: sum += coefficient(part, here) * test.dx * trial.dx; break;
        case Product::CurvatureCurvature: sum += coefficient(part, here) * test.dxx * trial.dxx; break;
        case Product::Bilinear: sum += userBilinear(part, here, trial, test); break;
        case Product::Value:
        case Product::Linear: break;
        }
    }
    return sum;
}

double FormBinding::linear(const Here& here, const Shape& test)
{
    double sum = 0.0;
    for (const Part& part : *selected_)
    {
        if (part.product == Integrand::Product::Value)
        {
            sum += part.scale * coefficient(part, here) * test.value;
            continue;
        }
        // The Linear callback passes dxx as NaN. A NaN value that turns finite with dxx set to 0
        // marks the term as reading curvature.
        const double value = part.scale * part.integrand->linear(point(here), test);
        Shape withCurvature = test;
        withCurvature.dxx = 0.0;
        if (std::isnan(value) && misread_ == nullptr &&
            std::isfinite(part.integrand->linear(point(here), withCurvature)))
            misread_ = part.term;
        sum += value;
    }
    return sum;
}

double FormBinding::Bilinear(void* self, int& region, double& u, double& du, double& Pi, double& dPi, double& d2Pi,
                             double& Pj, double& dPj, double& d2Pj)
{
    FormBinding& binding = *static_cast<FormBinding*>(self);
    binding.recordSlope(du);
    // Argument order matters here: the Element's j functions are the trial shape and its i
    // functions the test shape.
    return binding.bilinear({region, u, du}, {Pj, dPj, d2Pj}, {Pi, dPi, d2Pi});
}

double FormBinding::MassIntegrand(void* self, int& region, double& u, double& Pi, double& dPi, double& d2Pi, double& Pj,
                                  double& dPj, double& d2Pj)
{
    FormBinding& binding = *static_cast<FormBinding*>(self);
    // Mass integrands get no slope from the Element, so they take the one recorded at the same
    // point.
    const double du = binding.slopeAt(binding.point_.m_int_Index);
    return binding.bilinear({region, u, du}, {Pj, dPj, d2Pj}, {Pi, dPi, d2Pi});
}

double FormBinding::Linear(void* self, int& region, double& u, double& Pi, double& dPi)
{
    FormBinding& binding = *static_cast<FormBinding*>(self);
    const double du = binding.slopeAt(binding.point_.m_int_Index);
    return binding.linear({region, u, du}, {Pi, dPi, kNotANumber});
}

} // namespace fem1d
