#include "output/tables.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "physics/derivedquantities.h"

namespace fem1d::app
{

namespace
{

const double kTwoPi = 6.283185307179586476925286766559;

// The kind of a condition's row in PREFIX-reactions.csv.
const char* ReactionKind(ConditionKind kind)
{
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

// The columns of a static table after x, and where each comes from.
struct StaticColumn
{
    const char* name;
    double StaticValues::*member;
};

std::vector<StaticColumn> StaticColumns(Physics physics)
{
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
    return {0.5 * (a.field + b.field), 0.5 * (a.derivative + b.derivative), 0.5 * (a.flux + b.flux),
            0.5 * (a.moment + b.moment), 0.5 * (a.shear + b.shear)};
}

// The nodes inside the domain where a column may jump: the conditions'
// positions and the regions' ends.
std::vector<bool> JumpNodes(const Problem& problem, const Mesh& mesh)
{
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
    const int p = PointsPerElement(d), n = d.mesh().elementCount();
    const std::vector<bool> jumps = JumpNodes(*results.problem, d.mesh());
    StaticRows rows(results.problem->physics, false, static_cast<std::size_t>(d.pointCount()));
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
    StaticRows rows(results.problem->physics, true, 2 * results.problem->valuePoints.size());
    for (const ValuePoint& point : results.problem->valuePoints)
    {
        const int j = mesh.findNode(point.x);
        const double x = mesh.node(j);
        if (j == 0 || j == n)
        {
            rows.add(x, j == 0 ? derived.atEnd(0, ElementEnd::Start) : derived.atEnd(n - 1, ElementEnd::End),
                     j == 0 ? Side::Right : Side::Left);
            continue;
        }
        const StaticValues left = derived.atEnd(j - 1, ElementEnd::End), right = derived.atEnd(j, ElementEnd::Start);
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
    return StaticNodeTable(results);
}

Table ValueTable(const Results& results, const Table& nodes)
{
    if (results.hasShapes())
        return ShapeValueTable(results, nodes);
    return StaticValueTable(results, nodes);
}

Table ReactionTable(const Results& results)
{
    const StaticSolution& s = *results.staticSolution;
    const Discretisation& d = s.discretisation();
    std::map<int, double> reactions; // by unknown
    for (const Reaction& r : s.reactions())
        reactions[r.unknown] = r.value;
    Column x = NumberColumn("x", 0), kind = TextColumn("kind"), reaction = NumberColumn("reaction", 0);
    for (const Condition& c : results.problem->conditions)
    {
        const double u = s.unknowns()[d.valueUnknownAt(c.x)];
        switch (c.kind)
        {
        case ConditionKind::FixedValue: reaction.values.push_back(reactions.at(d.valueUnknownAt(c.x))); break;
        case ConditionKind::FixedSlope: reaction.values.push_back(reactions.at(d.slopeUnknownAt(c.x))); break;
        case ConditionKind::FixedRotation: reaction.values.push_back(reactions.at(d.rotationUnknownAt(c.x))); break;
        case ConditionKind::Spring: reaction.values.push_back(-c.value * u); break;
        case ConditionKind::Convective: reaction.values.push_back(-c.value * (u - c.ambient)); break;
        case ConditionKind::PointLoad:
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
    const bool modes = results.hasShapes();
    Column level = TextColumn("level"), elements = TextColumn("elements"), unknowns = TextColumn("unknowns"),
           mode = TextColumn("mode"), omega = NumberColumn(results.bucklingSolution ? "factor" : "omega", 0),
           change = NumberColumn("change", 0), order = NumberColumn("order", 0);
    for (std::size_t l = 0; l < results.levels.size(); ++l)
    {
        const LevelSummary& s = results.levels[l];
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

} // namespace fem1d::app
