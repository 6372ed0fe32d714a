/*
 * Builds the plain-text report of a solved problem, one section after another, in the order
 * ReportText calls the builders. The problem and data lines read only the Problem. The mesh,
 * solve, condition, reaction and balance lines read the Results. The extreme and value lines read
 * the node table the caller built, so the report shows the same rows as the tables. The condition,
 * value, reaction and balance builders return an empty string where their section does not apply,
 * for example with no static solution, no conditions or no value points. Every number goes through
 * G: six significant figures, and never "-0".
 */
#include "output/report.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "language/commands.h"
#include "output/balance.h"
#include "output/modelines.h"
#include "output/reportformat.h"
#include "output/timereport.h"

namespace fem1d::app
{

namespace
{

// Whether some region gives the coefficient a value other than zero.
bool AnyNonZero(const Problem& p, LinearFunction Coefficients::*member)
{
    // Both ends of each region's linear function are checked, so a coefficient that is zero at one
    // end only still counts as given.
    for (const Region& region : p.regions)
        if ((region.coefficients.*member).startValue != 0.0 || (region.coefficients.*member).endValue != 0.0)
            return true;
    return false;
}

// The equations of the physics; the axial force's term where the problem has one.
std::string Equations(const Problem& p)
{
    // The axial term is spliced in before " + k w" only where some region gives N a value other
    // than zero. For example, a beam with N zero everywhere reads "Beam, (EI w'')'' + k w = q".
    const std::string axial = AnyNonZero(p, &Coefficients::N) ? " - (N w')'" : "";
    switch (p.physics)
    {
    // The physics name comes before ", " in every string returned here, and TimeEquations splits
    // on that comma.
    case Physics::Beam: return "Beam, (EI w'')''" + axial + " + k w = q";
    case Physics::Timoshenko:
        return "Timoshenko, -(kGA (w' - theta))'" + axial + " + k w = q and -(EI theta')' - kGA (w' - theta) = 0";
    // Diffusion leaves the switch so that the single return after it also covers any value outside
    // the enumerators.
    case Physics::Diffusion: break;
    }
    return "Diffusion, -(a u')' + b u' + c u = f";
}

// The equations with their time derivative where the analysis has one.
std::string TimeEquations(const Problem& p)
{
    const std::string equations = Equations(p);
    if (!p.isTimeDependent())
        return equations;
    // Every string from Equations holds ", " after the physics name, so comma indexes the first
    // character of the equation itself.
    const std::size_t comma = equations.find(", ") + 2;
    // A transient analysis adds a first time derivative. The other time-dependent analyses add a
    // second one, written rhoA w_tt for the beams and m u_tt for diffusion.
    const std::string rate =
        p.analysis == Analysis::Transient ? "m u_t " : (IsBeam(p.physics) ? "rhoA w_tt " : "m u_tt ");
    const std::string rest = equations.substr(comma);
    // A leading minus of the equation becomes the operator after the rate term. "Diffusion, -(a
    // u')' ..." becomes "Diffusion, m u_t - (a u')' ...", while "Beam, (EI w'')'' ..." becomes
    // "Beam, rhoA w_tt + (EI w'')'' ...".
    return equations.substr(0, comma) + rate + (rest[0] == '-' ? "- " + rest.substr(1) : "+ " + rest);
}

// A time-dependent analysis: its end, whether it is linear, its damping.
std::string TimeAnalysisText(const Problem& p)
{
    std::string text = std::string(p.analysis == Analysis::Transient ? "transient" : "dynamic") +
                       " to t = " + G(p.endTime) +
                       (p.isNonlinear() ? ", nonlinear (Newton's method at each step)" : ", linear");
    // A dampingLine of zero means the problem file set no damping, so nothing about damping is
    // written.
    if (p.dampingLine != 0)
        text += ", Rayleigh damping C = " + G(p.dampingAlpha) + " M + " + G(p.dampingBeta) + " K";
    return text;
}

std::string ProblemLine(const Problem& p)
{
    // The equations come first, then the interval, then the analysis, then any refinement study.
    std::string line = "Problem:  " + TimeEquations(p);
    line += " on [" + G(p.start) + ", " + G(p.end) + "], ";
    // count is built for every analysis but used only by Modes and Buckling, each of which picks
    // singular or plural from modeCount.
    const std::string count = "the " + std::to_string(p.modeCount) + " lowest ";
    if (p.analysis == Analysis::Modes)
        line += count + (p.modeCount == 1 ? "mode" : "modes");
    else if (p.analysis == Analysis::Buckling)
        line += count + (p.modeCount == 1 ? "buckling factor" : "buckling factors");
    else if (p.isTimeDependent())
        line += TimeAnalysisText(p);
    else
        line += p.isNonlinear() ? "static, nonlinear (Newton's method)" : "static, linear";
    // The convergence study can be appended to any of the analyses above.
    if (p.refineLevels > 0)
        line += ", " + std::to_string(p.refineLevels) + "-level convergence study";
    return line + "\n";
}

// A coefficient as read: "EI = 2 -> 1e+06, linear, on [0, 2]" or
// "q = -3000, constant", and where it was set.
std::string CoefficientLine(const char* symbol, const LinearFunction& f, const TimeShape* time = nullptr)
{
    // A constant coefficient shows its single value. A linear one shows both end values and the
    // interval over which it varies.
    std::string text = std::string(symbol) + " = " + G(f.startValue);
    if (f.isConstant())
        text += ", constant";
    else
        text += " -> " + G(f.endValue) + ", linear, on [" + G(f.start) + ", " + G(f.end) + "]";
    if (time != nullptr)
        text += TimeShapeText(*time);
    // The 40-byte left column keeps the source column aligned. A line of 0 means the file never
    // set the coefficient, which shows as "default". The temporary string's c_str stays valid
    // until Format returns.
    return Format("    %-40s %s\n", text.c_str(), f.line == 0 ? "default" : ("line " + std::to_string(f.line)).c_str());
}

// Whether the coefficient of the command with this key enters the
// analysis: the loads the static one alone, the masses the modes alone,
// the convection no modes, and the axial force where some region gives it
// (and always in a buckling analysis, which scales it).
bool Enters(const std::string& key, const Problem& p)
{
    // Worked cases: in a modes analysis, "load" drops out (it is neither static nor timed), "mass"
    // stays in and "convection" drops out. In a static analysis, "mass" drops out and "load" stays
    // in.
    const bool load = key == "source" || key == "load";
    const bool mass = key == "capacity" || key == "mass" || key == "inertia";
    const bool modes = p.analysis == Analysis::Modes, buckling = p.analysis == Analysis::Buckling;
    const bool timed = p.isTimeDependent();
    if ((load && p.analysis != Analysis::Static && !timed) || (mass && !modes && !timed) ||
        (modes && key == "convection"))
        return false;
    // Any key other than axial that reaches here enters the analysis. Axial always enters a
    // buckling analysis; otherwise it enters only where some region's N carries a source line.
    if (key != "axial" || buckling)
        return true;
    return std::any_of(p.regions.begin(), p.regions.end(),
                       [](const Region& region) { return region.coefficients.N.line != 0; });
}

// The coefficients that enter the problem's analysis, in the order of the
// command table.
std::vector<const CommandInfo*> CoefficientsOf(const Problem& p)
{
    std::vector<const CommandInfo*> used;
    // Commands() fixes the order, so the data lines follow the command table rather than the
    // problem file.
    for (const CommandInfo& info : Commands())
    {
        const std::string key = info.key;
        if (info.keyword == Keyword::Coefficient && InScope(info.scope, p.physics) && Enters(key, p))
            used.push_back(&info);
        // The initial field and velocity, by region as the coefficients.
        if (info.keyword == Keyword::Initial && p.isTimeDependent() && key == "initial" && !p.initialStatic)
            used.push_back(&info);
        // The velocity is the second initial condition, and only a dynamic analysis uses it.
        if (info.keyword == Keyword::Initial && p.analysis == Analysis::Dynamic && key == "velocity")
            used.push_back(&info);
    }
    return used;
}

// Each coefficient as the problem file was understood: all of them on the
// whole domain, and those a region sets on it.
std::string DataLines(const Problem& p)
{
    std::string lines = "Data:\n";
    const std::vector<const CommandInfo*> used = CoefficientsOf(p);
    // Region 0 is the whole domain and lists every used coefficient. Each later region lists only
    // the coefficients whose source line differs from the whole domain's, which are the ones that
    // region set itself.
    for (std::size_t r = 0; r < p.regions.size(); ++r)
    {
        const Region& region = p.regions[r];
        const std::string interval = "[" + G(region.start) + ", " + G(region.end) + "]";
        lines += r == 0 ? "  the whole domain " + interval + ":\n"
                        : "  Region " + interval + ", line " + std::to_string(region.line) + ":\n";
        const Coefficients& c = region.coefficients;
        const Coefficients& whole = p.regions.front().coefficients;
        // Only f and q carry a time shape, which CoefficientLine appends after the value.
        for (const CommandInfo* info : used)
            if (r == 0 || (c.*info->coefficient).line != (whole.*info->coefficient).line)
                lines += CoefficientLine(info->symbol, c.*info->coefficient,
                                         info->coefficient == &Coefficients::f   ? &c.fTime
                                         : info->coefficient == &Coefficients::q ? &c.qTime
                                                                                 : nullptr);
        // With a static start, CoefficientsOf left out the initial coefficient. The start is
        // written once instead, under the whole domain, with its command's line.
        if (r == 0 && p.initialStatic)
            lines += Format("    %-40s line %d\n", "u0 = the static solution at t = 0", p.initialLine);
        // beta is a single number, not a LinearFunction, so it is written separately with its own
        // line number. It appears only for diffusion, only where set, and in a later region only
        // where its line differs from the whole domain's.
        if (p.physics == Physics::Diffusion && c.betaLine != 0 && (r == 0 || c.betaLine != whole.betaLine))
            lines += Format("    %-40s line %d\n", ("beta = " + G(c.beta)).c_str(), c.betaLine);
    }
    return lines;
}

std::string MeshLine(const Results& r)
{
    const Problem& p = *r.problem;
    const Discretisation& d = r.model->discretisation();
    const Mesh& m = d.mesh();
    // The Timoshenko test comes first, so a Timoshenko problem is never described as cubic
    // Hermite.
    const std::string element = p.physics == Physics::Timoshenko ? "Timoshenko, w cubic and theta quadratic"
                                : p.hermite                      ? "cubic Hermite"
                                                                 : "Lagrange order " + std::to_string(p.order);
    // The node count is the discretisation's point count, which includes the points inside
    // higher-order elements. For example, 10 elements of order 2 give 21 nodes.
    return Format("Mesh:     %d elements (%s), %d nodes, %d unknowns, element length %s to %s\n", m.elementCount(),
                  element.c_str(), d.pointCount(), d.unknownCount(), G(m.smallestElement()).c_str(),
                  G(m.largestElement()).c_str());
}

std::string SolveLines(const Results& r)
{
    // Modes and buckling have no static solution, and a time-dependent run is excluded too, so
    // neither gets a Solve or Newton section.
    if (!r.staticSolution || r.transient)
        return "";
    const StaticSolution& s = *r.staticSolution;
    const char* method = s.method() == FactorisationMethod::LU ? "LU" : "Cholesky";
    const std::vector<double>& residuals = s.residuals();
    // An empty residual list means a linear problem, solved with a single factorisation.
    if (residuals.empty())
        return Format("Solve:    one linear solve, banded %s factorisation\n", method);
    std::string lines = Format("Newton:   iteration  residual     (banded %s factorisation of the tangent)\n", method);
    for (std::size_t k = 0; k < residuals.size(); ++k)
        lines += Format("          %-9zu  %.3e\n", k, residuals[k]);
    // Row 0 is the starting residual, so the iteration count is one less than the number of rows.
    // Residuals 1e-1, 1e-5 and 1e-12 give "converged in 2 iterations".
    const int iterations = static_cast<int>(residuals.size()) - 1;
    lines += Format(
        "          converged in %d iteration%s%s\n", iterations, iterations == 1 ? "" : "s",
        s.convergence() == Convergence::ConvergedToRounding ? ", the residual stopping at the level of rounding" : "");
    return lines;
}

// x, and its side where the node's two rows differ in the column.
std::string Where(const Table& t, std::size_t column, std::size_t row)
{
    // A Both row is a node with a single row. A Left row's partner follows it and a Right row's
    // partner precedes it, because StaticNodeTable adds them in that order. The side is named only
    // where the column differs between the two rows, so a continuous u at a flux jump shows no
    // side.
    const std::string x = G(t[0].values[row]);
    const Side side = t.side(row);
    if (side == Side::Both)
        return x;
    const std::size_t other = side == Side::Left ? row + 1 : row - 1;
    return t[column].values[other] == t[column].values[row] ? x : x + " " + SideName(side);
}

std::string ExtremeLines(const Table& t)
{
    std::size_t nodes = 0;
    // Each Right row is the second row of a jump, so counting all the other rows gives the number
    // of nodes. For example, 11 nodes with one jump make 12 rows and report 11.
    for (std::size_t row = 0; row < t.rows(); ++row)
        nodes += t.side(row) == Side::Right ? 0 : 1;
    std::string lines =
        Format("Extremes over the %zu nodes%s:\n", nodes, nodes < t.rows() ? ", both sides of each jump" : "");
    lines += Format("  %-10s %-14s %-16s %-14s %s\n", "column", "minimum", "at x", "maximum", "at x");
    // Column 0 is x, which is left out.
    for (std::size_t c = 1; c < t.columns.size(); ++c)
    {
        const std::vector<double>& v = t[c].values;
        std::size_t lowest = 0, highest = 0;
        // The strict comparisons keep the first row of a tied extreme.
        for (std::size_t i = 1; i < v.size(); ++i)
        {
            if (v[i] < v[lowest])
                lowest = i;
            if (v[i] > v[highest])
                highest = i;
        }
        lines += Format("  %-10s %-14s %-16s %-14s %s\n", t[c].name.c_str(), G(v[lowest]).c_str(),
                        Where(t, c, lowest).c_str(), G(v[highest]).c_str(), Where(t, c, highest).c_str());
    }
    return lines;
}

std::string ConditionLines(const Results& r)
{
    const Problem& p = *r.problem;
    // This section needs a static solution and at least one condition.
    if (!r.staticSolution || p.conditions.empty())
        return "";
    const StaticSolution& s = *r.staticSolution;
    const bool beam = IsBeam(p.physics);
    // The commands' column as wide as the longest of them, at least 14.
    int width = 14;
    // The width is the longest display name among the problem's conditions, but never below 14.
    for (const Condition& c : p.conditions)
        width = std::max(width, static_cast<int>(std::strlen(ConditionCommand(c.kind).display)));
    std::string lines = "At the conditions:\n";
    for (const Condition& c : p.conditions)
    {
        std::string given = std::string(ConditionCommand(c.kind).symbol) + " = " + G(c.value);
        if (c.kind == ConditionKind::Convective)
            given += ", uinf = " + G(c.ambient);
        given += TimeShapeText(c.time);
        // The field is evaluated at the condition's x. Euler beams add the slope as the solution's
        // derivative; Timoshenko reads its rotation unknown directly, since rotation is a separate
        // field there.
        std::string field = std::string(beam ? "w = " : "u = ") + G(s.value(c.x));
        if (p.physics == Physics::Timoshenko)
            field += ", rotation = " + G(s.unknowns()[s.discretisation().rotationUnknownAt(c.x)]);
        else if (beam)
            field += ", slope = " + G(s.derivative(c.x));
        // "%-*s" takes width from the arguments just before the display name.
        lines += Format("  x = %-10s %-*s %-24s %s\n", G(c.x).c_str(), width, ConditionCommand(c.kind).display,
                        given.c_str(), field.c_str());
    }
    return lines;
}

// The field at each #Value at: point, a line for each side that differs.
std::string ValueLines(const Results& r, const Table& nodes)
{
    if (r.problem->valuePoints.empty())
        return "";
    // The value table has x in column 0, the side's text in column 1 and the fields from column 2
    // on.
    const Table values = ValueTable(r, nodes);
    std::string lines = "Values at the #Value at: points:\n";
    for (std::size_t row = 0; row < values.rows(); ++row)
    {
        std::string field;
        for (std::size_t c = 2; c < values.columns.size(); ++c)
            field += (c == 2 ? "" : ", ") + values[c].name + " = " + G(values[c].values[row]);
        // A second row at the same x is the other side of a jump. Its x is left blank so the pair
        // reads as one point with two sides.
        const bool again = row > 0 && values[0].values[row] == values[0].values[row - 1];
        lines += Format("  %-3s %-10s %-6s %s\n", again ? "" : "x =", again ? "" : G(values[0].values[row]).c_str(),
                        values[1].text[row].c_str(), field.c_str());
    }
    return lines;
}

std::string ReactionLines(const Results& r)
{
    if (!r.staticSolution)
        return "";
    // An empty reaction table, as for a problem with only point loads and moments, writes no
    // section.
    const Table reactions = ReactionTable(r);
    if (reactions.rows() == 0)
        return "";
    std::string lines = "Reactions (the force, or moment, that each support, spring and convective end exerts):\n";
    for (std::size_t row = 0; row < reactions.rows(); ++row)
        lines += Format("  x = %-10s %-10s %s\n", G(reactions[0].values[row]).c_str(), reactions[1].text[row].c_str(),
                        G(reactions[2].values[row]).c_str());
    return lines;
}

// The reactions of the fixed values, and of the slopes or rotations, in the balance.
const char* SupportsName(Physics physics)
{
    switch (physics)
    {
    // These names label the supports row of the balance and set its width below.
    case Physics::Beam: return "fixed values, slopes";
    case Physics::Timoshenko: return "fixed values, rotations";
    case Physics::Diffusion: break;
    }
    return "fixed values";
}

bool AnyCondition(const Problem& p, std::initializer_list<ConditionKind> kinds)
{
    // This returns true as soon as any condition has any of the given kinds.
    for (const Condition& c : p.conditions)
        for (ConditionKind kind : kinds)
            if (c.kind == kind)
                return true;
    return false;
}

// The loads and the reactions on the whole domain by kind, those the
// problem has, with their totals and their sum, which is zero to rounding;
// for a beam their moments too.
std::string BalanceLines(const Results& r)
{
    if (!r.staticSolution)
        return "";
    const Problem& p = *r.problem;
    const bool beam = IsBeam(p.physics);
    const Balance b = BalanceOf(r);
    // For a beam the moments are taken about the domain's start, so the moment column depends on
    // that choice of point.
    std::string lines = beam ? "Balance of the whole domain (moments about x = " + G(p.start) + "):\n"
                             : std::string("Balance of the whole domain:\n");
    // Room for the longest name, "fixed values, rotations".
    const int width = p.physics == Physics::Timoshenko ? 23 : 22;
    const auto line = [&](const char* name, const std::string& force, const std::string& moment)
    {
        std::string text = Format("  %-*s %-14s %s", width, name, force.c_str(), beam ? moment.c_str() : "");
        // This removes the trailing spaces left by the empty moment column of a non-beam problem.
        text.erase(text.find_last_not_of(' ') + 1);
        lines += text + "\n";
    };
    line("", "force", "moment");
    // row reads one field of both totals. total, just below, calls a summing member function on
    // both instead.
    const auto row = [&](const char* name, double ForceTotals::*part)
    { line(name, G(b.forces.*part), G(b.moments.*part)); };
    const auto total = [&](const char* name, double (ForceTotals::*sum)() const)
    { line(name, G((b.forces.*sum)()), G((b.moments.*sum)())); };
    row(beam ? "Load" : "Source", &ForceTotals::distributedLoad);
    if (AnyCondition(p, {ConditionKind::PointLoad, ConditionKind::PointMoment}))
        row(beam ? "point loads, moments" : "point loads", &ForceTotals::pointLoads);
    total("loads", &ForceTotals::loads);
    if (AnyCondition(p, {ConditionKind::FixedValue, ConditionKind::FixedSlope, ConditionKind::FixedRotation}))
        row(SupportsName(p.physics), &ForceTotals::supports);
    if (AnyCondition(p, {ConditionKind::Spring}))
        row("springs", &ForceTotals::springs);
    if (AnyCondition(p, {ConditionKind::Convective}))
        row("convective ends", &ForceTotals::convective);
    // The axial force's part is the moment of its ends' forces through the deflection.
    const bool foundation = beam && AnyNonZero(p, &Coefficients::k), axial = beam && AnyNonZero(p, &Coefficients::N);
    // Foundation and axial share the distributed total, so one row names both where both are
    // present.
    if (foundation || axial)
        row(foundation && axial ? "Foundation, Axial" : (foundation ? "Foundation" : "Axial"),
            &ForceTotals::distributed);
    // For diffusion, the c and b terms fill the same distributed total.
    if (!beam && (AnyNonZero(p, &Coefficients::c) || AnyNonZero(p, &Coefficients::b)))
        row("Reaction, Convection", &ForceTotals::distributed);
    total("reactions", &ForceTotals::reactions);
    // Inertia, or capacity for a transient run, appears only with a time record. The label
    // mentions alpha damping only where dampingAlpha is nonzero.
    if (r.transient)
        row(p.analysis == Analysis::Transient ? "capacity m u_t"
                                              : (p.dampingAlpha != 0.0 ? "inertia, alpha damping" : "inertia"),
            &ForceTotals::inertia);
    // The sum of loads and reactions is zero to rounding where the solution is in balance.
    total("sum", &ForceTotals::sum);
    return lines;
}

} // namespace

std::string ReportText(const Results& results, const Table& nodes, const std::vector<std::string>& files)
{
    // Each builder appends its own section, and the order of these calls is the order of the
    // report.
    std::string text = "fem1d " + results.problem->name + "\n";
    text += ProblemLine(*results.problem);
    text += DataLines(*results.problem);
    text += MeshLine(results);
    text += SolveLines(results);
    text += ConvergenceLines(results);
    text += TimeLines(results);
    text += ModeLines(results);
    text += BucklingLines(results);
    text += ExtremeLines(nodes);
    text += ConditionLines(results);
    text += ValueLines(results, nodes);
    text += ReactionLines(results);
    text += BalanceLines(results);
    for (const std::string& warning : results.warnings)
        text += "Warning:  " + warning + "\n";
    // Written files are listed on one line, separated by commas, and only where there are any.
    if (!files.empty())
    {
        text += "Written:  ";
        for (std::size_t i = 0; i < files.size(); ++i)
            text += (i == 0 ? "" : ", ") + files[i];
        text += "\n";
    }
    return text;
}

} // namespace fem1d::app
