#include "output/report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "language/commands.h"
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

std::string ProblemLine(const Problem& p)
{
    std::string line = "Problem:  ";
    line += p.physics == Physics::Beam ? "Beam, (EI w'')'' + k w = q" : "Diffusion, -(a u')' + b u' + c u = f";
    line += " on [" + G(p.start) + ", " + G(p.end) + "], ";
    if (p.analysis == Analysis::Modes)
        line += "the " + std::to_string(p.modeCount) + (p.modeCount == 1 ? " lowest mode" : " lowest modes");
    else
        line += p.isNonlinear() ? "static, nonlinear (Newton's method)" : "static, linear";
    if (p.refineLevels > 0)
        line += ", " + std::to_string(p.refineLevels) + "-level convergence study";
    return line + "\n";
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
    if (r.modalSolution)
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

std::string ExtremeLines(const Table& t)
{
    std::string lines = Format("Extremes over the %zu nodes:\n", t.rows());
    lines += Format("  %-10s %-14s %-14s %-14s %s\n", "column", "minimum", "at x", "maximum", "at x");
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
        const std::vector<double>& x = t[0].values;
        lines += Format("  %-10s %-14s %-14s %-14s %s\n", t[c].name.c_str(), G(v[lowest]).c_str(), G(x[lowest]).c_str(),
                        G(v[highest]).c_str(), G(x[highest]).c_str());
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
        std::string field = std::string(beam ? "w = " : "u = ") + G(s.value(c.x));
        if (beam)
            field += ", slope = " + G(s.derivative(c.x));
        lines += Format("  x = %-10s %-14s %-24s %s\n", G(c.x).c_str(), ConditionCommand(c.kind).display, given.c_str(),
                        field.c_str());
    }
    return lines;
}

std::string ReactionLines(const Results& r)
{
    if (!r.staticSolution || r.staticSolution->reactions().empty())
        return "";
    std::string lines = "Reactions (the force, or moment, that each fixed value or slope exerts):\n";
    for (const Reaction& reaction : r.staticSolution->reactions())
        lines += Format("  x = %-10s %-6s %s\n", G(reaction.x).c_str(),
                        reaction.kind == UnknownKind::Slope ? "slope" : "value", G(reaction.value).c_str());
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
    const bool modes = r.modalSolution != nullptr;
    std::string lines = modes ? "Convergence (change: |omega - previous omega|):\n"
                              : "Convergence (change: L2 norm of the solution minus the previous level's):\n";
    lines += Format("  %-6s %-10s %-10s %s%-14s %s\n", "level", "elements", "unknowns", modes ? "mode  " : "", "change",
                    "order");
    for (std::size_t l = 0; l < r.levels.size(); ++l)
    {
        const LevelSummary& s = r.levels[l];
        const std::size_t rows = modes ? s.omegas.size() : 1;
        for (std::size_t k = 0; k < rows; ++k)
        {
            const double change = modes ? s.omegaChanges[k] : s.change;
            const double order = modes ? s.omegaOrders[k] : s.order;
            std::string line = Format("  %-6zu %-10d %-10d %s%-14s %s", l, s.elements, s.unknowns,
                                      modes ? Format("%-5zu ", k + 1).c_str() : "",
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
    text += MeshLine(results);
    text += SolveLines(results);
    text += ConvergenceLines(results);
    text += ModeLines(results);
    text += ExtremeLines(nodes);
    text += ConditionLines(results);
    text += ReactionLines(results);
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
