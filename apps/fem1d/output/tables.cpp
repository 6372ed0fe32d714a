/*
 * Builds the output tables as lists of named columns, each holding numbers or text. NodeTable
 * picks one of three layouts. Shapes are scaled to a largest magnitude of 1. Static results give
 * derived quantities at each point. Transient results give the static table with the rates at the
 * end time appended. ValueTable then takes rows at each #Value at: point, from that node table or
 * from the derived quantities. Where a column may jump, the static table holds two rows at the
 * same x, left then right, and later searches depend on that order. Reactions, modes, buckling
 * factors, convergence levels, histories, snapshots and energies each get their own table.
 */
#include "output/tables.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "physics/derivedquantities.h"
#include "physics/timefunctions.h"
#include "support/numbertext.h"

namespace fem1d::app
{

namespace
{

// 2 pi, which divides the angular frequency omega to give the frequency column in ModeTable.
const double kTwoPi = 6.283185307179586476925286766559;

// The kind of a condition's row in PREFIX-reactions.csv.
const char* ReactionKind(ConditionKind kind)
{
    // Point loads and moments get no reaction row, since ReactionTable skips them. Of the cases
    // falling through, only FixedValue is ever written, as "value".
    switch (kind)
    {
    case ConditionKind::FixedSlope: return "slope";
    case ConditionKind::FixedRotation: return "rotation";
    case ConditionKind::Spring: return "spring";
    case ConditionKind::Convective: return "convective";
    case ConditionKind::FixedValue:
    case ConditionKind::PointLoad:
    case ConditionKind::PointMoment: break;
    }
    return "value";
}

// The value unknown of each point.
int ValueUnknown(const Discretisation& discretisation, int point)
{
    // A Hermite point carries two unknowns with the value first, so point i's value is unknown 2i.
    // A Lagrange point carries one unknown.
    return discretisation.interpolation().isHermite() ? 2 * point : point;
}

Column NumberColumn(const char* name, std::size_t rows)
{
    Column column;
    column.name = name;
    // Reserving the expected number of rows lets the later push_backs avoid regrowing the vector.
    column.values.reserve(rows);
    return column;
}

Column TextColumn(const char* name) { return Column{name, {}, {}}; }

// The columns of a static table after x, and where each comes from.
struct StaticColumn
{
    const char* name;
    double StaticValues::*member;
};

std::vector<StaticColumn> StaticColumns(Physics physics)
{
    // The list's order is the table's column order after x. Agree relies on that order, matching
    // entry c with node-table column c + 1.
    if (IsBeam(physics))
        return {{"w", &StaticValues::field},
                {physics == Physics::Timoshenko ? "rotation" : "slope", &StaticValues::derivative},
                {"moment", &StaticValues::moment},
                {"shear", &StaticValues::shear}};
    return {{"u", &StaticValues::field}, {"dudx", &StaticValues::derivative}, {"flux", &StaticValues::flux}};
}

// A static table being filled: x, optionally the side's text, then the columns.
class StaticRows
{
public:
    // first_ is the index of the first value column: 1 without the side column, 2 with it. add
    // tests first_ == 2 to decide whether to record the side's text.
    StaticRows(Physics physics, bool sideColumn, std::size_t rows) : columns_(StaticColumns(physics))
    {
        table_.columns.push_back(NumberColumn("x", rows));
        if (sideColumn)
            table_.columns.push_back(TextColumn("side"));
        first_ = table_.columns.size();
        for (const StaticColumn& c : columns_)
            table_.columns.push_back(NumberColumn(c.name, rows));
    }

    void add(double x, const StaticValues& values, Side side)
    {
        table_.columns[0].values.push_back(x);
        if (first_ == 2)
            table_.columns[1].text.push_back(SideName(side));
        // + 0.0: a zero is written 0, whatever its sign.
        for (std::size_t c = 0; c < columns_.size(); ++c)
            table_.columns[first_ + c].values.push_back(values.*columns_[c].member + 0.0);
        // sides gets an entry for every row, with or without a side column, for Table::side to
        // read.
        table_.sides.push_back(side);
    }
    Table take() { return std::move(table_); }

private:
    std::vector<StaticColumn> columns_;
    Table table_;
    std::size_t first_;
};

StaticValues Mean(const StaticValues& a, const StaticValues& b)
{
    // Every quantity is the plain average of the two element ends.
    return {0.5 * (a.field + b.field), 0.5 * (a.derivative + b.derivative), 0.5 * (a.flux + b.flux),
            0.5 * (a.moment + b.moment), 0.5 * (a.shear + b.shear)};
}

// The nodes inside the domain where a column may jump: the conditions'
// positions and the regions' ends.
std::vector<bool> JumpNodes(const Problem& problem, const Mesh& mesh)
{
    // There is one flag per mesh node. Only interior nodes, 0 < j < n, are marked, because an end
    // node has a single side. Both ends of every region after the first are marked.
    std::vector<bool> jumps(static_cast<std::size_t>(mesh.elementCount()) + 1, false);
    const auto mark = [&](double x)
    {
        const int j = mesh.findNode(x);
        if (j > 0 && j < mesh.elementCount())
            jumps[j] = true;
    };
    for (const Condition& condition : problem.conditions)
        mark(condition.x);
    for (std::size_t r = 1; r < problem.regions.size(); ++r)
    {
        mark(problem.regions[r].start);
        mark(problem.regions[r].end);
    }
    return jumps;
}

// Elements of order p hold p points each; a Hermite element one.
int PointsPerElement(const Discretisation& d) { return d.interpolation().isHermite() ? 1 : d.interpolation().order(); }

Table StaticNodeTable(const Results& results)
{
    const DerivedQuantities& derived = *results.derived;
    const Discretisation& d = results.staticSolution->discretisation();
    // p is the number of points per element, so node j is point j * p and the mesh has n * p + 1
    // points.
    const int p = PointsPerElement(d), n = d.mesh().elementCount();
    const std::vector<bool> jumps = JumpNodes(*results.problem, d.mesh());
    StaticRows rows(results.problem->physics, false, static_cast<std::size_t>(d.pointCount()));
    // Point i lies in element i / p. A nonzero i % p marks a point inside that element, which is
    // evaluated there. At an unmarked interior node, the two element ends are averaged into one
    // Both row. For example, with order 2 and 4 elements, point 5 lies inside element 2 and point
    // 6 is node 3.
    for (int i = 0; i < d.pointCount(); ++i)
    {
        const double x = d.pointPosition(i);
        const int j = i / p;
        if (i % p != 0)
            rows.add(x, derived.inside(j, x), Side::Both);
        else if (j == 0 || j == n)
            rows.add(x, j == 0 ? derived.atEnd(0, ElementEnd::Start) : derived.atEnd(n - 1, ElementEnd::End),
                     Side::Both);
        else if (jumps[j])
        {
            // At a marked node, the left element's end comes first and then the right element's
            // start, both at the same x. Where, ExtremeLines and the transient tables rely on this
            // order.
            rows.add(x, derived.atEnd(j - 1, ElementEnd::End), Side::Left);
            rows.add(x, derived.atEnd(j, ElementEnd::Start), Side::Right);
        }
        else
            rows.add(x, Mean(derived.atEnd(j - 1, ElementEnd::End), derived.atEnd(j, ElementEnd::Start)), Side::Both);
    }
    return rows.take();
}

// Whether the values of two sides agree to 1e-9 of each column's largest
// magnitude in the node table.
bool Agree(const StaticValues& left, const StaticValues& right, Physics physics, const Table& nodes)
{
    // The table reached here has no side column, so the fields start at column 1. For a column
    // that is zero everywhere the scale is 0, and only an exact match agrees.
    const std::vector<StaticColumn> columns = StaticColumns(physics);
    for (std::size_t c = 0; c < columns.size(); ++c)
    {
        double scale = 0.0;
        for (double v : nodes[c + 1].values)
            scale = std::max(scale, std::fabs(v));
        if (std::fabs(left.*columns[c].member - right.*columns[c].member) > 1e-9 * scale)
            return false;
    }
    return true;
}

Table StaticValueTable(const Results& results, const Table& nodes)
{
    const DerivedQuantities& derived = *results.derived;
    const Mesh& mesh = results.staticSolution->discretisation().mesh();
    const int n = mesh.elementCount();
    // Two rows are reserved per point, because each point may need a left row and a right row.
    StaticRows rows(results.problem->physics, true, 2 * results.problem->valuePoints.size());
    for (const ValuePoint& point : results.problem->valuePoints)
    {
        const int j = mesh.findNode(point.x);
        const double x = mesh.node(j);
        // An end node has one side: the domain lies to the right of its start and to the left of
        // its end.
        if (j == 0 || j == n)
        {
            rows.add(x, j == 0 ? derived.atEnd(0, ElementEnd::Start) : derived.atEnd(n - 1, ElementEnd::End),
                     j == 0 ? Side::Right : Side::Left);
            continue;
        }
        const StaticValues left = derived.atEnd(j - 1, ElementEnd::End), right = derived.atEnd(j, ElementEnd::Start);
        // Sides that agree give one averaged row; sides that differ give two rows, left then
        // right.
        if (Agree(left, right, results.problem->physics, nodes))
            rows.add(x, Mean(left, right), Side::Both);
        else
        {
            rows.add(x, left, Side::Left);
            rows.add(x, right, Side::Right);
        }
    }
    return rows.take();
}

// Mode and buckled shapes are continuous: one row, each shape's value at the node.
Table ShapeValueTable(const Results& results, const Table& nodes)
{
    const Discretisation& d = results.model->discretisation();
    const int n = d.mesh().elementCount();
    Table t;
    t.columns = {NumberColumn("x", 0), TextColumn("side")};
    for (std::size_t c = 1; c < nodes.columns.size(); ++c)
        t.columns.push_back(NumberColumn(nodes[c].name.c_str(), 0));
    for (const ValuePoint& point : results.problem->valuePoints)
    {
        const int j = d.mesh().findNode(point.x);
        // The shape table has one row per point and no jump rows, so node j is row j times the
        // points per element. For example, node 3 of an order-2 mesh is row 6.
        const std::size_t row = static_cast<std::size_t>(j) * PointsPerElement(d);
        t.columns[0].values.push_back(nodes[0].values[row]);
        t.columns[1].text.push_back(SideName(j == 0 ? Side::Right : (j == n ? Side::Left : Side::Both)));
        for (std::size_t c = 1; c < nodes.columns.size(); ++c)
            t.columns[c + 1].values.push_back(nodes[c].values[row]);
    }
    return t;
}

Table ShapeNodeTable(const Results& results)
{
    const Discretisation& d = results.model->discretisation();
    const int points = d.pointCount();
    Table t;
    Column x = NumberColumn("x", points);
    for (int i = 0; i < points; ++i)
        x.values.push_back(d.pointPosition(i));
    t.columns.push_back(std::move(x));
    for (int k = 0; k < results.shapeCount(); ++k)
    {
        const double* U = results.shape(k).unknowns().data();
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

// The rates at t_end after the static columns: du/dt, or the velocity
// and the acceleration, at each row's node.
Table TransientNodeTable(const Results& results)
{
    Table t = StaticNodeTable(results);
    const TransientRecord& record = *results.transient;
    const Discretisation& d = results.staticSolution->discretisation();
    const bool dynamic = results.problem->analysis == Analysis::Dynamic;
    Column rate = NumberColumn(dynamic ? "velocity" : "dudt", t.rows()),
           acceleration = NumberColumn("acceleration", t.rows());
    // point only moves forward because the rows ascend in x. A jump's second row has the same x as
    // the first, so both rows read the same point. The exact comparison holds because
    // StaticNodeTable took x from pointPosition.
    int point = 0;
    for (std::size_t row = 0; row < t.rows(); ++row)
    {
        while (d.pointPosition(point) != t[0].values[row])
            ++point;
        const int unknown = ValueUnknown(d, point);
        // Adding 0.0 turns -0.0 into 0.0, as in StaticRows::add.
        rate.values.push_back(record.rate[unknown] + 0.0);
        if (dynamic)
            acceleration.values.push_back(record.acceleration[unknown] + 0.0);
    }
    t.columns.push_back(std::move(rate));
    if (dynamic)
        t.columns.push_back(std::move(acceleration));
    return t;
}

// Whether two rows of a table agree to 1e-9 of each column's largest magnitude.
bool RowsAgree(const Table& t, std::size_t a, std::size_t b)
{
    for (std::size_t c = 1; c < t.columns.size(); ++c)
    {
        // The scale is the column's largest magnitude over the whole table, so the tolerance is
        // relative to that column.
        double scale = 0.0;
        for (double v : t[c].values)
            scale = std::max(scale, std::fabs(v));
        if (std::fabs(t[c].values[a] - t[c].values[b]) > 1e-9 * scale)
            return false;
    }
    return true;
}

// The node table's rows at each #Value at: point: one (both) where its two
// rows agree, as for a static solution, else both (left, right).
Table TransientValueTable(const Results& results, const Table& nodes)
{
    Table t;
    t.columns = {NumberColumn("x", 0), TextColumn("side")};
    for (std::size_t c = 1; c < nodes.columns.size(); ++c)
        t.columns.push_back(NumberColumn(nodes[c].name.c_str(), 0));
    const Mesh& mesh = results.staticSolution->discretisation().mesh();
    const auto add = [&](std::size_t row, Side side, double weight, std::size_t other)
    {
        t.columns[0].values.push_back(nodes[0].values[row]);
        t.columns[1].text.push_back(SideName(side));
        for (std::size_t c = 1; c < nodes.columns.size(); ++c)
            t.columns[c + 1].values.push_back(weight * nodes[c].values[row] + (1.0 - weight) * nodes[c].values[other]);
    };
    for (const ValuePoint& point : results.problem->valuePoints)
    {
        const int node = mesh.findNode(point.x);
        std::size_t row = 0;
        // The search takes the first row at the node's exact x, which is the left row where there
        // are two.
        while (nodes[0].values[row] != mesh.node(node))
            ++row;
        // A second row at the same x means the node table split this node.
        const bool two = row + 1 < nodes.rows() && nodes[0].values[row + 1] == mesh.node(node);
        if (two && !RowsAgree(nodes, row, row + 1))
        {
            add(row, Side::Left, 1.0, row);
            add(row + 1, Side::Right, 1.0, row + 1);
            continue;
        }
        const Side side = node == 0 ? Side::Right : (node == mesh.elementCount() ? Side::Left : Side::Both);
        // A single row is copied with weight 1 and other equal to row. Two rows that agree are
        // averaged with weight 0.5 into one row.
        add(row, side, two ? 0.5 : 1.0, two ? row + 1 : row);
    }
    return t;
}

Table TimeConvergenceTable(const Results& results)
{
    // Counts are text columns, so they are written as whole numbers. The change and the order are
    // numbers.
    Column level = TextColumn("level"), elements = TextColumn("elements"), unknowns = TextColumn("unknowns"),
           steps = TextColumn("steps"), change = NumberColumn("change", 0), order = NumberColumn("order", 0);
    for (std::size_t l = 0; l < results.levels.size(); ++l)
    {
        const LevelSummary& s = results.levels[l];
        level.text.push_back(std::to_string(l));
        elements.text.push_back(std::to_string(s.elements));
        unknowns.text.push_back(std::to_string(s.unknowns));
        steps.text.push_back(std::to_string(s.steps));
        change.values.push_back(s.change);
        order.values.push_back(s.order);
    }
    Table t;
    t.columns = {std::move(level), std::move(elements), std::move(unknowns),
                 std::move(steps), std::move(change),   std::move(order)};
    return t;
}

} // namespace

const char* SideName(Side side)
{
    switch (side)
    {
    case Side::Left: return "left";
    case Side::Right: return "right";
    case Side::Both: break;
    }
    return "both";
}

Table NodeTable(const Results& results)
{
    if (results.hasShapes())
        return ShapeNodeTable(results);
    if (results.transient)
        return TransientNodeTable(results);
    return StaticNodeTable(results);
}

Table ValueTable(const Results& results, const Table& nodes)
{
    if (results.hasShapes())
        return ShapeValueTable(results, nodes);
    if (results.transient)
        return TransientValueTable(results, nodes);
    return StaticValueTable(results, nodes);
}

Table ReactionTable(const Results& results)
{
    const StaticSolution& s = *results.staticSolution;
    const Discretisation& d = s.discretisation();
    // The solver's reactions are keyed by unknown, so each condition finds its own by the unknown
    // at its x.
    std::map<int, double> reactions; // by unknown
    for (const Reaction& r : s.reactions())
        reactions[r.unknown] = r.value;
    Column x = NumberColumn("x", 0), kind = TextColumn("kind"), reaction = NumberColumn("reaction", 0);
    // Time-dependent: the ambient value at t_end.
    const double end = results.transient ? results.transient->endTime : 0.0;
    for (const Condition& c : results.problem->conditions)
    {
        const double u = s.unknowns()[d.valueUnknownAt(c.x)];
        const double ambient = c.time.given() ? c.ambient * MakeTimeFunction(c.time)(end) : c.ambient;
        switch (c.kind)
        {
        // map::at throws std::out_of_range where the solution holds no reaction for that unknown.
        case ConditionKind::FixedValue: reaction.values.push_back(reactions.at(d.valueUnknownAt(c.x))); break;
        case ConditionKind::FixedSlope: reaction.values.push_back(reactions.at(d.slopeUnknownAt(c.x))); break;
        case ConditionKind::FixedRotation: reaction.values.push_back(reactions.at(d.rotationUnknownAt(c.x))); break;
        // A spring of stiffness k exerts -k u. For example, k = 100 at u = 0.02 gives -2. A
        // convective end exerts -h (u - uinf) in the same way.
        case ConditionKind::Spring: reaction.values.push_back(-c.value * u); break;
        case ConditionKind::Convective: reaction.values.push_back(-c.value * (u - ambient)); break;
        case ConditionKind::PointLoad:
        // continue skips the x and kind entries, so all three columns keep the same length.
        case ConditionKind::PointMoment: continue;
        }
        x.values.push_back(c.x);
        kind.text.push_back(ReactionKind(c.kind));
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
        // The frequency is omega / (2 pi), in cycles per unit time.
        frequency.values.push_back(m.omega(k) / kTwoPi);
    }
    Table t;
    t.columns = {std::move(mode), std::move(eigenvalue), std::move(omega), std::move(frequency)};
    return t;
}

Table BucklingTable(const Results& results)
{
    const BucklingSolution& b = *results.bucklingSolution;
    Column mode = TextColumn("mode"), factor = NumberColumn("factor", 0);
    for (int k = 0; k < b.modeCount(); ++k)
    {
        mode.text.push_back(std::to_string(k + 1));
        factor.values.push_back(b.factor(k));
    }
    Table t;
    t.columns = {std::move(mode), std::move(factor)};
    return t;
}

Table ConvergenceTable(const Results& results)
{
    if (results.transient)
        return TimeConvergenceTable(results);
    // modes covers both mode shapes and buckled shapes. The value column is named factor for
    // buckling and omega otherwise.
    const bool modes = results.hasShapes();
    Column level = TextColumn("level"), elements = TextColumn("elements"), unknowns = TextColumn("unknowns"),
           mode = TextColumn("mode"), omega = NumberColumn(results.bucklingSolution ? "factor" : "omega", 0),
           change = NumberColumn("change", 0), order = NumberColumn("order", 0);
    for (std::size_t l = 0; l < results.levels.size(); ++l)
    {
        const LevelSummary& s = results.levels[l];
        // A level gives one row per mode where there are shapes, and a single row otherwise.
        const std::size_t rows = modes ? s.modeValues.size() : 1;
        for (std::size_t k = 0; k < rows; ++k)
        {
            level.text.push_back(std::to_string(l));
            elements.text.push_back(std::to_string(s.elements));
            unknowns.text.push_back(std::to_string(s.unknowns));
            if (modes)
            {
                mode.text.push_back(std::to_string(k + 1));
                omega.values.push_back(s.modeValues[k]);
            }
            change.values.push_back(modes ? s.modeChanges[k] : s.change);
            order.values.push_back(modes ? s.modeOrders[k] : s.order);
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

Table HistoryTable(const Results& results)
{
    const TransientRecord& r = *results.transient;
    Table t;
    Column time = NumberColumn("t", r.times.size());
    time.values = r.times;
    t.columns.push_back(std::move(time));
    for (std::size_t h = 0; h < r.histories.size(); ++h)
    {
        // Each history column is named by its position, so it carries the x at which the history
        // was recorded.
        const std::string name = "x=" + NumberText(results.problem->histories[h]);
        Column column = NumberColumn(name.c_str(), r.times.size());
        for (double u : r.histories[h])
            column.values.push_back(u + 0.0);
        t.columns.push_back(std::move(column));
    }
    return t;
}

Table SnapshotTable(const Results& results)
{
    const TransientRecord& r = *results.transient;
    const Discretisation& d = results.staticSolution->discretisation();
    Table t;
    Column x = NumberColumn("x", static_cast<std::size_t>(d.pointCount()));
    for (int i = 0; i < d.pointCount(); ++i)
        x.values.push_back(d.pointPosition(i));
    t.columns.push_back(std::move(x));
    for (std::size_t j = 0; j < r.snapshots.size(); ++j)
    {
        const std::string name = "t=" + NumberText(r.snapshotTimes[j]);
        Column column = NumberColumn(name.c_str(), static_cast<std::size_t>(d.pointCount()));
        for (int i = 0; i < d.pointCount(); ++i)
            column.values.push_back(r.snapshots[j][ValueUnknown(d, i)] + 0.0);
        t.columns.push_back(std::move(column));
    }
    return t;
}

Table EnergyTable(const Results& results)
{
    const TransientRecord& r = *results.transient;
    Column time = NumberColumn("t", r.energy.size()), kinetic = NumberColumn("kinetic", r.energy.size()),
           strain = NumberColumn("strain", r.energy.size()), work = NumberColumn("work", r.energy.size()),
           dissipated = NumberColumn("dissipated", r.energy.size()), balance = NumberColumn("balance", r.energy.size());
    for (std::size_t n = 0; n < r.energy.size(); ++n)
    {
        const EnergyAccount& e = r.energy[n];
        const EnergyAccount& first = r.energy.front();
        time.values.push_back(r.times[n]);
        kinetic.values.push_back(e.kinetic);
        strain.values.push_back(e.strain);
        work.values.push_back(e.work + 0.0);
        dissipated.values.push_back(e.dissipated + 0.0);
        // The balance is the change in kinetic plus strain energy since the first record, minus
        // the work, plus the energy dissipated, so it is zero for an exact account. For example, 3
        // + 5 from 0 + 0 with work 10 and dissipated 2 gives 8 - 10 + 2 = 0.
        balance.values.push_back(e.kinetic + e.strain - (first.kinetic + first.strain) - e.work + e.dissipated + 0.0);
    }
    Table t;
    t.columns = {std::move(time), std::move(kinetic),    std::move(strain),
                 std::move(work), std::move(dissipated), std::move(balance)};
    return t;
}

} // namespace fem1d::app
