#include "output/plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "output/outputfiles.h"
#include "study/richardson.h"

namespace fem1d::app
{

namespace
{

constexpr std::size_t kMostPlotted = 4000;
constexpr int kPanelHeight = 260;

std::string Number(double x)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// A number for a legend, to four figures.
std::string Short(double x)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", x);
    return buffer;
}

// The range a column is drawn in: flat at its mean where it is constant to
// within 1e-9 of its size, so that rounding does not fill the panel.
struct Range
{
    bool flat = false;
    double mean = 0.0;

    std::string yrange() const
    {
        if (!flat)
            return "set autoscale y\n";
        const double margin = mean != 0.0 ? 0.1 * std::fabs(mean) : 1.0;
        return "set yrange [" + Number(mean - margin) + ":" + Number(mean + margin) + "]\n";
    }
    double operator()(double v) const { return flat ? mean : v; }
};

Range RangeOf(const std::vector<double>& values)
{
    Range range;
    if (values.empty())
        return range;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double size = std::max(std::fabs(*low), std::fabs(*high));
    range.flat = *high - *low <= 1e-9 * size;
    long double sum = 0.0L;
    for (double v : values)
        sum += v;
    range.mean = static_cast<double>(sum / values.size());
    return range;
}

// Points drawn inside each element: its own interpolation where it is not
// linear, as many as keep the plot to a few thousand points.
int SamplesPerElement(const Discretisation& d)
{
    if (!d.interpolation().isHermite() && d.interpolation().order() == 1)
        return 1;
    return static_cast<int>(std::clamp<std::size_t>(kMostPlotted / d.mesh().elementCount(), 1, 8));
}

// x and each field's value (times its scale) along the mesh: inside each
// element, or at every k-th node of a large mesh.
std::vector<std::vector<double>> Curves(const Discretisation& d, const std::vector<const FieldSolution*>& fields,
                                        const std::vector<double>& scales)
{
    const Mesh& mesh = d.mesh();
    const int n = mesh.elementCount(), samples = SamplesPerElement(d);
    const int stride = samples > 1 ? 1 : static_cast<int>((n + kMostPlotted) / kMostPlotted);
    std::vector<std::vector<double>> rows;
    const auto add = [&](int e, double x)
    {
        rows.push_back({x});
        for (std::size_t f = 0; f < fields.size(); ++f)
            rows.back().push_back(scales[f] * fields[f]->evaluateIn(e, x, 0));
    };
    for (int e = 0; e < n; e += stride)
        for (int k = 0; k < samples; ++k)
            add(e, mesh.node(e) + mesh.elementLength(e) * k / samples);
    add(n - 1, mesh.end());
    return rows;
}

// The node table's rows of the columns given, every k-th of a large one,
// both rows of every jump and the last kept.
std::vector<std::vector<double>> TableRows(const Table& t, const std::vector<std::size_t>& columns)
{
    const std::size_t stride = (t.rows() + kMostPlotted - 1) / kMostPlotted;
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 0; i < t.rows(); ++i)
        if (i % stride == 0 || t.side(i) != Side::Both || i + 1 == t.rows())
        {
            rows.push_back({t[0].values[i]});
            for (std::size_t c : columns)
                rows.back().push_back(t[c].values[i]);
        }
    return rows;
}

// x and the flux, or the moment and shear, along the mesh: inside each
// element by its statics, both ends of every element from its equilibrium
// (two points at a node, a vertical step where they differ); the node
// table's rows where the elements are too many to draw inside.
std::vector<std::vector<double>> DerivedCurves(const Results& r, const Table& nodes,
                                               const std::vector<std::size_t>& columns)
{
    const Discretisation& d = r.staticSolution->discretisation();
    const int samples = SamplesPerElement(d);
    if (samples == 1 || d.mesh().elementCount() * static_cast<std::size_t>(samples) > kMostPlotted)
        return TableRows(nodes, columns);
    const bool beam = IsBeam(r.problem->physics);
    std::vector<std::vector<double>> rows;
    const auto add = [&](double x, const StaticValues& v) {
        rows.push_back(beam ? std::vector<double>{x, v.moment, v.shear} : std::vector<double>{x, v.flux});
    };
    const Mesh& mesh = d.mesh();
    for (int e = 0; e < mesh.elementCount(); ++e)
    {
        add(mesh.node(e), r.derived->atEnd(e, ElementEnd::Start));
        for (int k = 1; k < samples; ++k)
        {
            const double x = mesh.node(e) + mesh.elementLength(e) * k / samples;
            add(x, r.derived->statics(e, x));
        }
        add(mesh.node(e + 1), r.derived->atEnd(e, ElementEnd::End));
    }
    return rows;
}

// Column c of the rows drawn flat where it is constant; the range it needs.
Range Flatten(std::vector<std::vector<double>>& rows, std::size_t c)
{
    std::vector<double> values;
    for (const std::vector<double>& row : rows)
        values.push_back(row[c]);
    const Range range = RangeOf(values);
    for (std::vector<double>& row : rows)
        row[c] = range(row[c]);
    return range;
}

std::string DataText(const std::vector<std::vector<double>>& rows)
{
    std::string text;
    for (const std::vector<double>& row : rows)
    {
        for (std::size_t c = 0; c < row.size(); ++c)
            text += (c == 0 ? "" : " ") + (std::isfinite(row[c]) ? Number(row[c]) : std::string("NaN"));
        text += '\n';
    }
    return text;
}

// The marks of one kind of condition: a data file and how it is drawn.
struct MarkKind
{
    ConditionKind kind;
    const char* file;
    const char* style;
    const char* title;
};

const MarkKind kMarks[] = {
    {ConditionKind::FixedValue, "value.dat", "points pt 9 ps 1.8 lc rgb '#2e7d32'", "fixed value"},
    {ConditionKind::FixedSlope, "slope.dat", "points pt 5 ps 1.4 lc rgb '#6a1b9a'", "fixed slope"},
    {ConditionKind::FixedRotation, "rotation.dat", "points pt 4 ps 1.6 lw 2 lc rgb '#6a1b9a'", "fixed rotation"},
    {ConditionKind::Spring, "spring.dat", "points pt 12 ps 1.8 lw 2 lc rgb '#ef6c00'", "spring"},
    {ConditionKind::Convective, "convective.dat", "points pt 6 ps 1.8 lw 2 lc rgb '#00838f'", "convective end"},
    {ConditionKind::PointMoment, "moment.dat", "points pt 7 ps 1.4 lc rgb '#ad1457'", "point moment"},
    {ConditionKind::PointLoad, "load.dat", "vectors head filled size screen 0.012,20 lw 2 lc rgb '#c62828'",
     "point load"},
};

// The marks of the conditions on the field panel, each kind a file;
// returns the plot clauses. A point load is an arrow to the field in the
// direction of the force, of a length of a fifth of the field's range.
std::string Marks(const Results& r, GnuplotRun& run, double fieldRange)
{
    const StaticSolution& s = *r.staticSolution;
    const Discretisation& d = s.discretisation();
    std::string clauses;
    for (const MarkKind& mark : kMarks)
    {
        std::string data;
        for (const Condition& c : r.problem->conditions)
            if (c.kind == mark.kind)
            {
                const double u = s.unknowns()[d.valueUnknownAt(c.x)];
                const double arrow = (c.value < 0.0 ? -1.0 : 1.0) * fieldRange / 5;
                data += mark.kind == ConditionKind::PointLoad
                            ? Number(c.x) + " " + Number(u - arrow) + " 0 " + Number(arrow) + "\n"
                            : Number(c.x) + " " + Number(u) + "\n";
            }
        if (data.empty())
            continue;
        run.write(mark.file, data);
        clauses += std::string(", '") + mark.file + "' using 1:2" +
                   (mark.kind == ConditionKind::PointLoad ? ":3:4" : "") + " with " + mark.style + " title '" +
                   mark.title + "'";
    }
    return clauses;
}

double Spread(const std::vector<std::vector<double>>& rows, std::size_t c)
{
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const std::vector<double>& row : rows)
    {
        low = std::min(low, row[c]);
        high = std::max(high, row[c]);
    }
    return high > low ? high - low : std::max(1.0, std::fabs(high));
}

// The panels of a static solution: the field with the marks, then its
// flux, or its moment and shear. Returns the script's part.
std::string StaticPanels(const Results& r, const Table& nodes, GnuplotRun& run)
{
    const bool beam = IsBeam(r.problem->physics);
    const Discretisation& d = r.staticSolution->discretisation();
    std::vector<std::vector<double>> field = Curves(d, {r.staticSolution.get()}, {1.0});
    const Range fieldRange = Flatten(field, 1);
    run.write("field.dat", DataText(field));
    std::string s = "set key below horizontal\nset ylabel '" + nodes[1].name + "'\n" + fieldRange.yrange();
    s += "plot 'field.dat' using 1:2 with lines lw 2 lc rgb '#1f4e9c' title '" + nodes[1].name + "'" +
         Marks(r, run, Spread(field, 1)) + "\n";
    const std::vector<std::size_t> derived = beam ? std::vector<std::size_t>{3, 4} : std::vector<std::size_t>{3};
    std::vector<std::vector<double>> rows = DerivedCurves(r, nodes, derived);
    s += "unset key\n";
    for (std::size_t k = 0; k < derived.size(); ++k)
    {
        const Range range = Flatten(rows, k + 1);
        if (k + 1 == derived.size())
            s += "set xlabel 'x'\n";
        s += "set ylabel '" + nodes[derived[k]].name + "'\n" + range.yrange();
        s += "plot 'rows.dat' using 1:" + std::to_string(k + 2) + " with lines lw 2 lc rgb '#b71c1c'\n";
    }
    run.write("rows.dat", DataText(rows));
    return s;
}

// A shape's legend: the mode's frequency, or its buckling factor.
std::string ShapeTitle(const Results& r, int k)
{
    const std::string mode = "mode " + std::to_string(k + 1) + ", ";
    if (r.bucklingSolution)
        return mode + "factor " + Short(r.bucklingSolution->factor(k));
    return mode + Short(r.modalSolution->omega(k) / (2 * M_PI)) + " Hz";
}

// The mode shapes, or the buckled shapes, each scaled to a largest value of 1 at the nodes.
std::string ShapePanel(const Results& r, GnuplotRun& run)
{
    const Discretisation& d = r.model->discretisation();
    std::vector<const FieldSolution*> shapes;
    std::vector<double> scales;
    for (int k = 0; k < r.shapeCount(); ++k)
    {
        const LargeVector<double>& U = r.shape(k).unknowns();
        double largest = 0.0;
        for (std::size_t u = 0; u < U.size(); ++u)
            if (d.kind(static_cast<int>(u)) == UnknownKind::Value)
                largest = std::max(largest, std::fabs(U[u]));
        shapes.push_back(&r.shape(k));
        scales.push_back(largest > 0.0 ? 1.0 / largest : 0.0);
    }
    run.write("shapes.dat", DataText(Curves(d, shapes, scales)));
    std::string s = std::string("set key below horizontal\nset xlabel 'x'\nset ylabel '") +
                    (r.bucklingSolution ? "buckled shape" : "mode shape") + "'\nset yrange [-1.1:1.1]\nplot ";
    for (int k = 0; k < r.shapeCount(); ++k)
        s += std::string(k == 0 ? "" : ", ") + "'shapes.dat' using 1:" + std::to_string(k + 2) +
             " with lines lw 2 title '" + ShapeTitle(r, k) + "'";
    return s + "\n";
}

// The colour of the k-th of count curves in time order: from blue, early,
// to red, late.
std::string Shade(std::size_t k, std::size_t count)
{
    const double f = count > 1 ? static_cast<double>(k) / (count - 1) : 0.0;
    const auto channel = [f](int from, int to) { return static_cast<int>(std::lround(from + f * (to - from))); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(0x1f, 0xc6), channel(0x4e, 0x28), channel(0x9c, 0x28));
    return text;
}

// The snapshots against x, at most a dozen of them (evenly chosen).
std::string SnapshotPanel(const Results& r, GnuplotRun& run)
{
    const TransientRecord& t = *r.transient;
    const Discretisation& d = r.staticSolution->discretisation();
    const std::size_t count = t.snapshots.size(), every = (count + 11) / 12;
    std::vector<FieldSolution> fields;
    std::vector<double> times;
    for (std::size_t j = 0; j < count; j += every)
    {
        fields.emplace_back(d, t.snapshots[j]);
        times.push_back(t.snapshotTimes[j]);
    }
    if ((count - 1) % every != 0)
    {
        fields.emplace_back(d, t.snapshots.back());
        times.push_back(t.snapshotTimes.back());
    }
    std::vector<const FieldSolution*> pointers;
    for (const FieldSolution& f : fields)
        pointers.push_back(&f);
    run.write("snapshots.dat", DataText(Curves(d, pointers, std::vector<double>(fields.size(), 1.0))));
    const std::string u = IsBeam(r.problem->physics) ? "w" : "u";
    std::string s = "set key outside right vertical\nset xlabel 'x'\nset ylabel '" + u + "'\nplot ";
    for (std::size_t k = 0; k < fields.size(); ++k)
        s += std::string(k == 0 ? "" : ", ") + "'snapshots.dat' using 1:" + std::to_string(k + 2) +
             " with lines lw 2 lc rgb '" + Shade(k, fields.size()) + "' title 't = " + Short(times[k]) + "'";
    return s + "\n";
}

// Curves against t of the columns given; the panel's script.
std::string TimePanel(GnuplotRun& run, const char* file, const std::vector<std::vector<double>>& rows,
                      const std::vector<std::string>& titles, const std::string& ylabel)
{
    run.write(file, DataText(rows));
    std::string s = "set key outside right vertical\nset xlabel 't'\nset ylabel '" + ylabel + "'\nplot ";
    for (std::size_t k = 0; k < titles.size(); ++k)
        s += std::string(k == 0 ? "" : ", ") + "'" + file + "' using 1:" + std::to_string(k + 2) +
             " with lines lw 2 title '" + titles[k] + "'";
    return s + "\n";
}

// The histories at their positions, every k-th step of a long run.
std::string HistoryPanel(const Results& r, GnuplotRun& run)
{
    const TransientRecord& t = *r.transient;
    const std::size_t stride = (t.times.size() + kMostPlotted - 1) / kMostPlotted;
    std::vector<std::vector<double>> rows;
    for (std::size_t n = 0; n < t.times.size(); ++n)
        if (n % stride == 0 || n + 1 == t.times.size())
        {
            rows.push_back({t.times[n]});
            for (const std::vector<double>& h : t.histories)
                rows.back().push_back(h[n]);
        }
    std::vector<std::string> titles;
    for (double x : r.problem->histories)
        titles.push_back("x = " + Short(x));
    return TimePanel(run, "history.dat", rows, titles, IsBeam(r.problem->physics) ? "w" : "u");
}

// Kinetic, strain, their sum, the work and the dissipation against t.
std::string EnergyPanel(const Results& r, GnuplotRun& run)
{
    const TransientRecord& t = *r.transient;
    const std::size_t stride = (t.energy.size() + kMostPlotted - 1) / kMostPlotted;
    std::vector<std::vector<double>> rows;
    for (std::size_t n = 0; n < t.energy.size(); ++n)
        if (n % stride == 0 || n + 1 == t.energy.size())
        {
            const EnergyAccount& e = t.energy[n];
            rows.push_back({t.times[n], e.kinetic, e.strain, e.kinetic + e.strain, e.work, e.dissipated});
        }
    return TimePanel(run, "energy.dat", rows, {"kinetic", "strain", "kinetic + strain", "work", "dissipated"},
                     "energy");
}

// The panels of a time-dependent solve and their number.
std::string TimePanels(const Results& r, GnuplotRun& run, int& count)
{
    // A wider left margin than the static panels': the fields of a moving
    // bar are small, and ticks such as -1.5x10^-5 crowded out the label.
    std::string s = "set lmargin 14\nset rmargin 19\nset key font ',9'\n" + SnapshotPanel(r, run);
    count = 1;
    if (!r.problem->histories.empty())
    {
        s += "set autoscale x\nset offsets 0, 0, graph 0.06, graph 0.06\n" + HistoryPanel(r, run);
        ++count;
    }
    if (!r.transient->energy.empty())
    {
        s += "set autoscale x\n" + EnergyPanel(r, run);
        ++count;
    }
    return s;
}

// The order in dt of a time-dependent solve's error: 2 for Crank-Nicolson
// and Newmark with gamma = 1/2, 1 for the others; the adaptive integrator's
// error does not follow dt (given is returned).
int TimeOrder(const TimeScheme& scheme, int given)
{
    switch (scheme.kind)
    {
    case TimeScheme::Kind::Theta: return scheme.theta == 0.5 ? 2 : 1;
    case TimeScheme::Kind::Newmark: return scheme.gamma == 0.5 ? 2 : 1;
    default: return given;
    }
}

// The order of the line beside the changes: the elements' expected order,
// or the Timoshenko element's once its elements are shorter than the
// section is deep (its solutions, frequencies and factors converge as h^4
// while they are longer). Its legend.
int ExpectedOrder(const Results& r, std::string& title)
{
    const Problem& p = *r.problem;
    int order = p.physics == Physics::Timoshenko ? 0
                : r.hasShapes()                  ? ExpectedModeOrder(p)
                                                 : (p.hermite ? 4 : p.order + 1);
    // A time-dependent solve halves the step too: the lower of the two orders.
    if (r.transient)
        order = std::min(order, TimeOrder(r.transient->summary.scheme, order));
    title = "h^{" + std::to_string(order > 0 ? order : 2) + "}, the expected order";
    if (order > 0)
        return order;
    title += " of elements shorter than the section is deep";
    return 2;
}

// The convergence panel: each series' changes against h, and a line of the
// expected order; empty where no finest change is positive (nothing to
// draw on log axes).
std::string ConvergencePanel(const Results& r, GnuplotRun& run)
{
    const bool modes = r.hasShapes();
    const int series = modes ? r.shapeCount() : 1;
    std::vector<std::vector<double>> rows;
    for (std::size_t l = 1; l < r.levels.size(); ++l)
    {
        rows.push_back({r.levels[l].largestElement});
        for (int k = 0; k < series; ++k)
        {
            const double c = modes ? r.levels[l].modeChanges[k] : r.levels[l].change;
            rows.back().push_back(c > 0.0 && std::isfinite(c) ? c : NAN);
        }
    }
    // The line of the expected order runs a factor 4 below the smallest
    // of the finest changes, beside the data rather than over it.
    const double h = rows.back()[0];
    double finest = HUGE_VAL;
    for (std::size_t k = 1; k < rows.back().size(); ++k)
        if (rows.back()[k] > 0.0)
            finest = std::min(finest, rows.back()[k] / 4);
    if (!(finest < HUGE_VAL))
        return "";
    std::string title;
    const int order = ExpectedOrder(r, title);
    const double h0 = rows.front()[0];
    run.write("changes.dat", DataText(rows));
    run.write("expected.dat", DataText({{h0, finest * std::pow(h0 / h, order)}, {h, finest}}));
    std::string s = "set key below horizontal\nset logscale xy\nset format y '10^{%L}'\nset autoscale xy\n"
                    "set xlabel 'element size h (largest)'\nset ylabel 'change from the previous level'\nplot ";
    for (int k = 0; k < series; ++k)
        s += "'changes.dat' using 1:" + std::to_string(k + 2) + " with linespoints lw 2 pt 7 title '" +
             (modes ? "mode " + std::to_string(k + 1) : std::string("change")) + "', ";
    return s + "'expected.dat' using 1:2 with lines dt 2 lw 2 lc rgb '#555555' title '" + title + "'\n";
}

std::string Script(const Results& r, const Table& nodes, GnuplotRun& run)
{
    const Problem& p = *r.problem;
    const std::string convergence = r.levels.size() > 1 ? ConvergencePanel(r, run) : "";
    int count = r.hasShapes() ? 1 : (IsBeam(p.physics) ? 3 : 2);
    const std::string panels = r.hasShapes() ? ShapePanel(r, run)
                               : r.transient ? TimePanels(r, run, count)
                                             : StaticPanels(r, nodes, run);
    count += convergence.empty() ? 0 : 1;
    std::string s = "set terminal svg size 800," + std::to_string(60 + kPanelHeight * count) +
                    " dynamic font 'sans,11' background rgb 'white'\nset output 'plot.svg'\n";
    s += "set multiplot layout " + std::to_string(count) + ",1 title '" + PlotTitle(p) + "' noenhanced font ',14'\n";
    // A little room beyond the ends, so that the marks there show whole.
    const double pad = 0.02 * (p.end - p.start);
    s += "set lmargin 12\nset rmargin 4\nset grid\nset xzeroaxis lt -1\nunset xlabel\nset offsets 0, 0, graph "
         "0.06, graph 0.06\nset xrange [" +
         Number(p.start - pad) + ":" + Number(p.end + pad) + "]\n";
    s += panels;
    if (!convergence.empty())
        s += "set autoscale x\nset offsets 0, 0, 0, 0\n" + convergence;
    return s + "unset multiplot\n";
}

bool TitleCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string(" ._+-=(),").find(c) != std::string::npos;
}

} // namespace

std::string PlotTitle(const Problem& problem)
{
    const std::string& path = problem.outputLine != 0 ? problem.output : problem.name;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string title;
    for (std::size_t i = 0; i < name.size() && title.size() < 60; ++i)
        title += TitleCharacter(name[i]) ? name[i] : '?';
    return title;
}

std::string PlotSvg(const std::string& gnuplot, const Results& results, const Table& nodes, const std::string& target)
{
    try
    {
        GnuplotRun run;
        run.write("plot.gp", Script(results, nodes, run));
        return run.run(gnuplot, "plot.gp", "plot.svg");
    }
    catch (const GnuplotRun::RunError& e)
    {
        throw OutputError(target, e.what());
    }
}

} // namespace fem1d::app
