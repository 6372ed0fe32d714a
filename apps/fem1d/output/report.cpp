#include "output/report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "language/commands.h"
#include "output/balance.h"
#include "output/timereport.h"
#include "study/richardson.h"

namespace fem1d::app
{

namespace
{

// printf into a string: the report's columns are fixed widths.
std::string Format(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string G(double x)
{
    if (std::isnan(x))
        return "";
    // No "-0": a zero is a zero in a report.
    return Format("%.6g", x == 0.0 ? 0.0 : x);
}

// The equation with its time derivative, where the analysis has one.
std::string EquationText(const Problem& p)
{
    const bool beam = p.physics == Physics::Beam;
    const std::string rate = p.analysis == Analysis::Transient ? "m u_t " : (beam ? "rhoA w_tt " : "m u_tt ");
    const std::string space = beam ? "(EI w'')'' + k w = q" : "-(a u')' + b u' + c u = f";
    if (!p.isTimeDependent())
        return space;
    return rate + (space[0] == '-' ? "- " + space.substr(1) : "+ " + space);
}

std::string AnalysisText(const Problem& p)
{
    if (p.analysis == Analysis::Modes)
        return "the " + std::to_string(p.modeCount) + (p.modeCount == 1 ? " lowest mode" : " lowest modes");
    if (!p.isTimeDependent())
        return p.isNonlinear() ? "static, nonlinear (Newton's method)" : "static, linear";
    std::string text = std::string(p.analysis == Analysis::Transient ? "transient" : "dynamic") +
                       " to t = " + G(p.endTime) +
                       (p.isNonlinear() ? ", nonlinear (Newton's method at each step)" : ", linear");
    if (p.dampingLine != 0)
        text += ", Rayleigh damping C = " + G(p.dampingAlpha) + " M + " + G(p.dampingBeta) + " K";
    return text;
}

std::string ProblemLine(const Problem& p)
{
    std::string line = "Problem:  ";
    line += std::string(p.physics == Physics::Beam ? "Beam, " : "Diffusion, ") + EquationText(p);
    line += " on [" + G(p.start) + ", " + G(p.end) + "], ";
    line += AnalysisText(p);
    if (p.refineLevels > 0)
        line += ", " + std::to_string(p.refineLevels) + "-level convergence study";
    return line + "\n";
}

// A coefficient as read: "EI = 2 -> 1e+06, linear, on [0, 2]" or
// "q = -3000, constant", and where it was set.
std::string CoefficientLine(const char* symbol, const LinearFunction& f, const TimeShape* time = nullptr)
{
    std::string text = std::string(symbol) + " = " + G(f.startValue);
    if (f.isConstant())
        text += ", constant";
    else
        text += " -> " + G(f.endValue) + ", linear, on [" + G(f.start) + ", " + G(f.end) + "]";
    if (time != nullptr)
        text += TimeShapeText(*time);
    return Format("    %-40s %s\n", text.c_str(), f.line == 0 ? "default" : ("line " + std::to_string(f.line)).c_str());
}

// The coefficients that enter the problem's analysis, in the order of the
// command table.
std::vector<const CommandInfo*> CoefficientsOf(const Problem& p)
{
    std::vector<const CommandInfo*> used;
    const Scope scope = p.physics == Physics::Beam ? Scope::Beam : Scope::Diffusion;
    const bool modes = p.analysis == Analysis::Modes, timed = p.isTimeDependent();
    for (const CommandInfo& info : Commands())
    {
        const std::string key = info.key;
        if (info.keyword == Keyword::Initial && timed && !p.initialStatic && key == "initial")
            used.push_back(&info);
        if (info.keyword == Keyword::Initial && p.analysis == Analysis::Dynamic && key == "velocity")
            used.push_back(&info);
        if (info.keyword != Keyword::Coefficient || info.scope != scope)
            continue;
        const bool load = key == "source" || key == "load", mass = key == "capacity" || key == "mass";
        if ((modes && load) || (!modes && !timed && mass) || (modes && key == "convection"))
            continue;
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
    for (std::size_t r = 0; r < p.regions.size(); ++r)
    {
        const Region& region = p.regions[r];
        const std::string interval = "[" + G(region.start) + ", " + G(region.end) + "]";
        lines += r == 0 ? "  the whole domain " + interval + ":\n"
                        : "  Region " + interval + ", line " + std::to_string(region.line) + ":\n";
        const Coefficients& c = region.coefficients;
        const Coefficients& whole = p.regions.front().coefficients;
        for (const CommandInfo* info : used)
            if (r == 0 || (c.*info->coefficient).line != (whole.*info->coefficient).line)
                lines += CoefficientLine(info->symbol, c.*info->coefficient,
                                         info->coefficient == &Coefficients::f   ? &c.fTime
                                         : info->coefficient == &Coefficients::q ? &c.qTime
                                                                                 : nullptr);
        if (r == 0 && p.initialStatic)
            lines += Format("    %-40s line %d\n", "u0 = the static solution at t = 0", p.initialLine);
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
    const std::string element = p.hermite ? "cubic Hermite" : "Lagrange order " + std::to_string(p.order);
    return Format("Mesh:     %d elements (%s), %d nodes, %d unknowns, element length %s to %s\n", m.elementCount(),
                  element.c_str(), d.pointCount(), d.unknownCount(), G(m.smallestElement()).c_str(),
                  G(m.largestElement()).c_str());
}

std::string SolveLines(const Results& r)
{
    if (r.modalSolution || r.transient)
        return "";
    const StaticSolution& s = *r.staticSolution;
    const char* method = s.method() == FactorisationMethod::LU ? "LU" : "Cholesky";
    const std::vector<double>& residuals = s.residuals();
    if (residuals.empty())
        return Format("Solve:    one linear solve, banded %s factorisation\n", method);
    std::string lines = Format("Newton:   iteration  residual     (banded %s factorisation of the tangent)\n", method);
    for (std::size_t k = 0; k < residuals.size(); ++k)
        lines += Format("          %-9zu  %.3e\n", k, residuals[k]);
    const int iterations = static_cast<int>(residuals.size()) - 1;
    lines += Format(
        "          converged in %d iteration%s%s\n", iterations, iterations == 1 ? "" : "s",
        s.convergence() == Convergence::ConvergedToRounding ? ", the residual stopping at the level of rounding" : "");
    return lines;
}

// x, and its side where the node's two rows differ in the column.
std::string Where(const Table& t, std::size_t column, std::size_t row)
{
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
    for (std::size_t row = 0; row < t.rows(); ++row)
        nodes += t.side(row) == Side::Right ? 0 : 1;
    std::string lines =
        Format("Extremes over the %zu nodes%s:\n", nodes, nodes < t.rows() ? ", both sides of each jump" : "");
    lines += Format("  %-10s %-14s %-16s %-14s %s\n", "column", "minimum", "at x", "maximum", "at x");
    for (std::size_t c = 1; c < t.columns.size(); ++c)
    {
        const std::vector<double>& v = t[c].values;
        std::size_t lowest = 0, highest = 0;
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
    if (!r.staticSolution || p.conditions.empty())
        return "";
    const StaticSolution& s = *r.staticSolution;
    const bool beam = p.physics == Physics::Beam;
    std::string lines = "At the conditions:\n";
    for (const Condition& c : p.conditions)
    {
        std::string given = std::string(ConditionCommand(c.kind).symbol) + " = " + G(c.value);
        if (c.kind == ConditionKind::Convective)
            given += ", uinf = " + G(c.ambient);
        given += TimeShapeText(c.time);
        std::string field = std::string(beam ? "w = " : "u = ") + G(s.value(c.x));
        if (beam)
            field += ", slope = " + G(s.derivative(c.x));
        lines += Format("  x = %-10s %-14s %-24s %s\n", G(c.x).c_str(), ConditionCommand(c.kind).display, given.c_str(),
                        field.c_str());
    }
    return lines;
}

// The field at each #Value at: point, a line for each side that differs.
std::string ValueLines(const Results& r, const Table& nodes)
{
    if (r.problem->valuePoints.empty())
        return "";
    const Table values = ValueTable(r, nodes);
    std::string lines = "Values at the #Value at: points:\n";
    for (std::size_t row = 0; row < values.rows(); ++row)
    {
        std::string field;
        for (std::size_t c = 2; c < values.columns.size(); ++c)
            field += (c == 2 ? "" : ", ") + values[c].name + " = " + G(values[c].values[row]);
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
    const Table reactions = ReactionTable(r);
    if (reactions.rows() == 0)
        return "";
    std::string lines = "Reactions (the force, or moment, that each support, spring and convective end exerts):\n";
    for (std::size_t row = 0; row < reactions.rows(); ++row)
        lines += Format("  x = %-10s %-10s %s\n", G(reactions[0].values[row]).c_str(), reactions[1].text[row].c_str(),
                        G(reactions[2].values[row]).c_str());
    return lines;
}

// Whether some region gives the coefficient a value other than zero.
bool AnyNonZero(const Problem& p, LinearFunction Coefficients::*member)
{
    for (const Region& region : p.regions)
        if ((region.coefficients.*member).startValue != 0.0 || (region.coefficients.*member).endValue != 0.0)
            return true;
    return false;
}

bool AnyCondition(const Problem& p, std::initializer_list<ConditionKind> kinds)
{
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
    const bool beam = p.physics == Physics::Beam;
    const Balance b = BalanceOf(r);
    std::string lines = beam ? "Balance of the whole domain (moments about x = " + G(p.start) + "):\n"
                             : std::string("Balance of the whole domain:\n");
    const auto line = [&](const char* name, const std::string& force, const std::string& moment)
    {
        std::string text = Format("  %-22s %-14s %s", name, force.c_str(), beam ? moment.c_str() : "");
        text.erase(text.find_last_not_of(' ') + 1);
        lines += text + "\n";
    };
    line("", "force", "moment");
    const auto row = [&](const char* name, double ForceTotals::*part)
    { line(name, G(b.forces.*part), G(b.moments.*part)); };
    const auto total = [&](const char* name, double (ForceTotals::*sum)() const)
    { line(name, G((b.forces.*sum)()), G((b.moments.*sum)())); };
    row(beam ? "Load" : "Source", &ForceTotals::distributedLoad);
    if (AnyCondition(p, {ConditionKind::PointLoad, ConditionKind::PointMoment}))
        row(beam ? "point loads, moments" : "point loads", &ForceTotals::pointLoads);
    total("loads", &ForceTotals::loads);
    if (AnyCondition(p, {ConditionKind::FixedValue, ConditionKind::FixedSlope}))
        row(beam ? "fixed values, slopes" : "fixed values", &ForceTotals::supports);
    if (AnyCondition(p, {ConditionKind::Spring}))
        row("springs", &ForceTotals::springs);
    if (AnyCondition(p, {ConditionKind::Convective}))
        row("convective ends", &ForceTotals::convective);
    if (beam ? AnyNonZero(p, &Coefficients::k) : AnyNonZero(p, &Coefficients::c) || AnyNonZero(p, &Coefficients::b))
        row(beam ? "Foundation" : "Reaction, Convection", &ForceTotals::distributed);
    total("reactions", &ForceTotals::reactions);
    if (r.transient)
        row(p.analysis == Analysis::Transient ? "capacity m u_t"
                                              : (p.dampingAlpha != 0.0 ? "inertia, alpha damping" : "inertia"),
            &ForceTotals::inertia);
    total("sum", &ForceTotals::sum);
    return lines;
}

std::string ModeLines(const Results& r)
{
    if (!r.modalSolution)
        return "";
    const ModalSolution& m = *r.modalSolution;
    const bool extrapolated = r.levels.size() >= 2;
    std::string lines = "Natural frequencies:\n";
    lines += Format("  %-5s %-14s %-14s %-14s%s\n", "mode", "eigenvalue", "omega (rad/s)", "frequency (Hz)",
                    extrapolated ? " omega extrapolated" : "");
    for (int k = 0; k < m.modeCount(); ++k)
    {
        std::string line = Format("  %-5d %-14s %-14s %-14s", k + 1, G(m.eigenvalue(k)).c_str(), G(m.omega(k)).c_str(),
                                  G(m.omega(k) / 6.283185307179586).c_str());
        if (extrapolated)
            line += " " + G(ExtrapolatedOmega(r, k));
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines += line + "\n";
    }
    if (extrapolated)
        lines += Format("  (Richardson's extrapolation from the last two levels, the error in omega taken as "
                        "C h^%d)\n",
                        OmegaOrder(*r.problem));
    return lines;
}

std::string ConvergenceLines(const Results& r)
{
    if (r.levels.size() < 2)
        return "";
    const bool modes = r.modalSolution != nullptr, timed = r.transient != nullptr;
    std::string lines = modes   ? "Convergence (change: |omega - previous omega|):\n"
                        : timed ? "Convergence (h and dt halved; change: L2 norm of the field at t_end minus the "
                                  "previous level's):\n"
                                : "Convergence (change: L2 norm of the solution minus the previous level's):\n";
    lines += Format("  %-6s %-10s %-10s %s%-14s %s\n", "level", "elements", "unknowns",
                    modes ? "mode  " : (timed ? "steps      " : ""), "change", "order");
    for (std::size_t l = 0; l < r.levels.size(); ++l)
    {
        const LevelSummary& s = r.levels[l];
        const std::size_t rows = modes ? s.omegas.size() : 1;
        for (std::size_t k = 0; k < rows; ++k)
        {
            const double change = modes ? s.omegaChanges[k] : s.change;
            const double order = modes ? s.omegaOrders[k] : s.order;
            const std::string middle = modes   ? Format("%-5zu ", k + 1)
                                       : timed ? Format("%-10lld ", s.steps)
                                               : std::string();
            std::string line = Format("  %-6zu %-10d %-10d %s%-14s %s", l, s.elements, s.unknowns, middle.c_str(),
                                      std::isnan(change) ? "" : Format("%.3e", change).c_str(),
                                      std::isnan(order) ? "" : Format("%.2f", order).c_str());
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            lines += line + "\n";
        }
    }
    return lines;
}

} // namespace

std::string ReportText(const Results& results, const Table& nodes, const std::vector<std::string>& files)
{
    std::string text = "fem1d " + results.problem->name + "\n";
    text += ProblemLine(*results.problem);
    text += DataLines(*results.problem);
    text += MeshLine(results);
    text += SolveLines(results);
    text += ConvergenceLines(results);
    text += TimeLines(results);
    text += ModeLines(results);
    text += ExtremeLines(nodes);
    text += ConditionLines(results);
    text += ValueLines(results, nodes);
    text += ReactionLines(results);
    text += BalanceLines(results);
    for (const std::string& warning : results.warnings)
        text += "Warning:  " + warning + "\n";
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
