#include "output/tables.h"

#include <cmath>

#include "physics/derivedquantities.h"

namespace fem1d::app
{

namespace
{

const double kTwoPi = 6.283185307179586476925286766559;

// The one-sided values of a derivative column at point i: element e's at x.
// Interior points of an element have one; shared nodes two, averaged.
template <class OneSided> double Averaged(const Discretisation& discretisation, int point, OneSided value)
{
    const int p = discretisation.interpolation().isHermite() ? 1 : discretisation.interpolation().order();
    const int n = discretisation.mesh().elementCount();
    const double x = discretisation.pointPosition(point);
    if (point % p != 0)
        return value(point / p, x);
    const int j = point / p;
    if (j == 0)
        return value(0, x);
    if (j == n)
        return value(n - 1, x);
    return 0.5 * (value(j - 1, x) + value(j, x));
}

// The value unknown of each point.
int ValueUnknown(const Discretisation& discretisation, int point)
{
    return discretisation.interpolation().isHermite() ? 2 * point : point;
}

Column NumberColumn(const char* name, std::size_t rows)
{
    Column column;
    column.name = name;
    column.values.reserve(rows);
    return column;
}

Column TextColumn(const char* name) { return Column{name, {}, {}}; }

Table DiffusionNodeTable(const Results& results)
{
    const StaticSolution& s = *results.staticSolution;
    const DerivedQuantities derived(*results.problem, s);
    const Discretisation& d = s.discretisation();
    const double* U = s.unknowns().data();
    const int points = d.pointCount();
    Column x = NumberColumn("x", points), u = NumberColumn("u", points), dudx = NumberColumn("dudx", points),
           flux = NumberColumn("flux", points);
    for (int i = 0; i < points; ++i)
    {
        const double nodalValue = U[ValueUnknown(d, i)];
        x.values.push_back(d.pointPosition(i));
        u.values.push_back(nodalValue);
        dudx.values.push_back(Averaged(d, i, [&](int e, double xi) { return s.evaluateIn(e, xi, 1); }));
        flux.values.push_back(Averaged(d, i, [&](int e, double xi) { return derived.flux(e, xi, nodalValue); }));
    }
    Table t;
    t.columns = {std::move(x), std::move(u), std::move(dudx), std::move(flux)};
    return t;
}

Table BeamNodeTable(const Results& results)
{
    const StaticSolution& s = *results.staticSolution;
    const DerivedQuantities derived(*results.problem, s);
    const Discretisation& d = s.discretisation();
    const double* U = s.unknowns().data();
    const int points = d.pointCount();
    Column x = NumberColumn("x", points), w = NumberColumn("w", points), slope = NumberColumn("slope", points),
           moment = NumberColumn("moment", points), shear = NumberColumn("shear", points);
    for (int i = 0; i < points; ++i)
    {
        x.values.push_back(d.pointPosition(i));
        w.values.push_back(U[ValueUnknown(d, i)]);
        slope.values.push_back(Averaged(d, i, [&](int e, double xi) { return s.evaluateIn(e, xi, 1); }));
        moment.values.push_back(Averaged(d, i, [&](int e, double xi) { return derived.moment(e, xi); }));
        shear.values.push_back(Averaged(d, i, [&](int e, double xi) { return derived.shear(e, xi); }));
    }
    Table t;
    t.columns = {std::move(x), std::move(w), std::move(slope), std::move(moment), std::move(shear)};
    return t;
}

Table ModalNodeTable(const Results& results)
{
    const ModalSolution& m = *results.modalSolution;
    const Discretisation& d = results.model->discretisation();
    const int points = d.pointCount();
    Table t;
    Column x = NumberColumn("x", points);
    for (int i = 0; i < points; ++i)
        x.values.push_back(d.pointPosition(i));
    t.columns.push_back(std::move(x));
    for (int k = 0; k < m.modeCount(); ++k)
    {
        const double* U = m.shape(k).unknowns().data();
        // The library signs each shape (ModeShapeSign); the table scales it only.
        double largest = 0.0;
        for (int i = 0; i < points; ++i)
            largest = std::max(largest, std::fabs(U[ValueUnknown(d, i)]));
        const std::string name = "mode" + std::to_string(k + 1);
        Column shape = NumberColumn(name.c_str(), points);
        for (int i = 0; i < points; ++i)
            shape.values.push_back(largest > 0.0 ? U[ValueUnknown(d, i)] / largest : 0.0);
        t.columns.push_back(std::move(shape));
    }
    return t;
}

} // namespace

Table NodeTable(const Results& results)
{
    if (results.modalSolution)
        return ModalNodeTable(results);
    return results.problem->physics == Physics::Beam ? BeamNodeTable(results) : DiffusionNodeTable(results);
}

Table ReactionTable(const Results& results)
{
    Column x = NumberColumn("x", 0), kind = TextColumn("kind"), reaction = NumberColumn("reaction", 0);
    for (const Reaction& r : results.staticSolution->reactions())
    {
        x.values.push_back(r.x);
        kind.text.push_back(r.kind == UnknownKind::Slope ? "slope" : "value");
        reaction.values.push_back(r.value);
    }
    Table t;
    t.columns = {std::move(x), std::move(kind), std::move(reaction)};
    return t;
}

Table ModeTable(const Results& results)
{
    const ModalSolution& m = *results.modalSolution;
    Column mode = TextColumn("mode"), eigenvalue = NumberColumn("eigenvalue", 0), omega = NumberColumn("omega", 0),
           frequency = NumberColumn("frequency", 0);
    for (int k = 0; k < m.modeCount(); ++k)
    {
        mode.text.push_back(std::to_string(k + 1));
        eigenvalue.values.push_back(m.eigenvalue(k));
        omega.values.push_back(m.omega(k));
        frequency.values.push_back(m.omega(k) / kTwoPi);
    }
    Table t;
    t.columns = {std::move(mode), std::move(eigenvalue), std::move(omega), std::move(frequency)};
    return t;
}

Table ConvergenceTable(const Results& results)
{
    Column level = TextColumn("level"), elements = TextColumn("elements"), unknowns = TextColumn("unknowns"),
           mode = TextColumn("mode"), omega = NumberColumn("omega", 0), change = NumberColumn("change", 0),
           order = NumberColumn("order", 0);
    const bool modes = results.modalSolution != nullptr;
    for (std::size_t l = 0; l < results.levels.size(); ++l)
    {
        const LevelSummary& s = results.levels[l];
        const std::size_t rows = modes ? s.omegas.size() : 1;
        for (std::size_t k = 0; k < rows; ++k)
        {
            level.text.push_back(std::to_string(l));
            elements.text.push_back(std::to_string(s.elements));
            unknowns.text.push_back(std::to_string(s.unknowns));
            if (modes)
            {
                mode.text.push_back(std::to_string(k + 1));
                omega.values.push_back(s.omegas[k]);
            }
            change.values.push_back(modes ? s.omegaChanges[k] : s.change);
            order.values.push_back(modes ? s.omegaOrders[k] : s.order);
        }
    }
    Table t;
    if (modes)
        t.columns = {std::move(level), std::move(elements), std::move(unknowns), std::move(mode),
                     std::move(omega), std::move(change),   std::move(order)};
    else
        t.columns = {std::move(level), std::move(elements), std::move(unknowns), std::move(change), std::move(order)};
    return t;
}

} // namespace fem1d::app
