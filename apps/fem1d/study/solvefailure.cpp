#include "study/solvefailure.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace fem1d::app
{

namespace
{

// Numbers in a sentence: six figures.
std::string Short(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// text with the first occurrence of what replaced by with; unchanged where
// what does not occur.
std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The Nonlinear commands in force, by line, with their beta, in the order
// of the regions (which copy the whole domain's).
std::vector<std::pair<int, double>> NonlinearCommands(const Problem& problem)
{
    std::vector<std::pair<int, double>> commands;
    std::set<int> lines;
    for (const Region& region : problem.regions)
    {
        const Coefficients& c = region.coefficients;
        if (c.beta != 0.0 && c.betaLine != 0 && lines.insert(c.betaLine).second)
            commands.emplace_back(c.betaLine, c.beta);
    }
    return commands;
}

// Where a failure is reported: a command's line and the start of its message.
struct At
{
    int line;
    std::string start;
};

At AtCommand(const char* command, int line, const Problem& problem, int level)
{
    std::string start = std::string(command) + ": ";
    if (problem.refineLevels > 0)
        start += "on refinement level " + std::to_string(level) + ", ";
    return {line, start};
}

At AtSolve(const Problem& problem, int level)
{
    return AtCommand(problem.solveOrEquation(), problem.solveOrEquationLine(), problem, level);
}

// What stops Newton's method, in the problem's terms: the conductivity
// a(x)(1 + beta u) vanishes at u = -1/beta, and the iteration starts from
// u = 0 between the fixed values. Where the iteration limit ends it, the
// way there is slow; otherwise the iteration does not get past it.
std::string NonlinearCause(const Problem& problem, bool slow)
{
    const std::vector<std::pair<int, double>> commands = NonlinearCommands(problem);
    const std::string vanishes =
        commands.size() == 1
            ? "with beta = " + Short(commands.front().second) +
                  " the conductivity a(x)(1 + beta u) vanishes where u = " + Short(-1.0 / commands.front().second)
            : "the conductivity a(x)(1 + beta u) of each Nonlinear command vanishes where u = -1/beta";
    const std::string start = "Newton's method, starting from u = 0 between the fixed values, ";
    if (slow)
        return "or lower |beta|: " + vanishes + ", and " + start + "converges slowly where the data drive u towards it";
    return vanishes + ", and " + start + "does not get past it: lower |beta|, or the data that drive u towards it";
}

At AtNonlinear(const Problem& problem, int level)
{
    const std::vector<std::pair<int, double>> commands = NonlinearCommands(problem);
    return commands.empty() ? AtSolve(problem, level) : AtCommand("Nonlinear", commands.front().first, problem, level);
}

// The conductivity a(x)(1 + beta u) on Newton's solution, not positive at
// x: at the Nonlinear command of x's region, with the u it means there.
InputError NonPositiveConductivity(const CoefficientError& error, const Problem& problem, const Mesh& mesh, int level)
{
    const int element = mesh.findElement(error.x());
    const Coefficients& c = problem.regions.at(element >= 0 ? mesh.region(element) : 0).coefficients;
    if (c.beta == 0.0 || c.betaLine == 0)
    {
        const At at = AtSolve(problem, level);
        return InputError(at.line, at.start + "the conductivity a(x) is " + Short(error.value()) +
                                       " at x = " + Short(error.x()) + ": it must stay positive");
    }
    const At at = AtCommand("Nonlinear", c.betaLine, problem, level);
    const double u = (error.value() / c.a(error.x()) - 1.0) / c.beta;
    const double vanishes = -1.0 / c.beta;
    return InputError(at.line, at.start + "the conductivity a(x)(1 + beta u) is " + Short(error.value()) + " at x = " +
                                   Short(error.x()) + " on the solution Newton's method found, where u = " + Short(u) +
                                   ", and with beta = " + Short(c.beta) + " it is positive only where u is " +
                                   (c.beta > 0 ? "above " : "below ") + Short(vanishes) +
                                   ": such a solution is not physical; lower |beta|, or the data that drive u there");
}

// Newton's failures: the iteration limit, a stall, or a tangent that is not
// positive, which a vanishing conductivity makes.
bool NewtonFailure(const std::string& message, const Problem& problem, int level, At& at, std::string& text)
{
    if (!problem.isNonlinear())
        return false;
    if (StartsWith(message, "Newton's method did not converge in "))
    {
        at = problem.newtonLine != 0 ? AtCommand("Newton", problem.newtonLine, problem, level)
                                     : AtNonlinear(problem, level);
        text = message.substr(0, message.find(" (raise the iteration limit")) +
               ": raise maxit or tol, Newton (tol, maxit), " + NonlinearCause(problem, true);
        return true;
    }
    at = AtNonlinear(problem, level);
    if (StartsWith(message, "Newton's method stalled at iteration "))
    {
        text = message.substr(0, message.find("; check the tangents")) + ": " + NonlinearCause(problem, false);
        return true;
    }
    if (StartsWith(message, "the stiffness matrix is "))
    {
        const std::size_t x = message.find("x = ");
        const std::string where =
            x == std::string::npos ? std::string() : " at " + message.substr(x, message.find(':', x) - x);
        text = "Newton's method met a conductivity that vanishes or turns negative" + where + ": " +
               NonlinearCause(problem, false);
        return true;
    }
    return false;
}

// Drops each parenthesis that quotes the libraries beneath the toolkit (an
// ARPACK or LAPACK routine and its code, an argument LAPACK refused);
// whether there was one.
bool DropLibraryCodes(std::string& message)
{
    bool dropped = false;
    for (std::size_t open = message.find(" ("); open != std::string::npos; open = message.find(" (", open + 1))
    {
        const std::size_t close = message.find(')', open);
        if (close == std::string::npos)
            break;
        const std::string inside = message.substr(open, close - open);
        if (inside.find("ARPACK") != std::string::npos || inside.find("LAPACK") != std::string::npos ||
            inside.find(", argument ") != std::string::npos)
        {
            message.erase(open, close + 1 - open);
            dropped = true;
        }
    }
    return dropped;
}

// The line of the Axial command in force where the compression at x is
// largest: of the elements that hold x (two at a node), the one compressed
// most there. 0 where none holds it.
int AxialLineAt(const Problem& problem, const Mesh& mesh, double x)
{
    const int found = mesh.findElement(x);
    int line = 0;
    double least = HUGE_VAL;
    for (int e = found - 1; e <= found + 1; ++e)
        if (e >= 0 && e < mesh.elementCount() && mesh.node(e) <= x && x <= mesh.node(e + 1))
        {
            const LinearFunction& N = problem.regions.at(mesh.region(e)).coefficients.N;
            if (N(x) < least)
            {
                least = N(x);
                line = N.line;
            }
        }
    return line;
}

// A static or modal solve of a beam compressed beyond its first buckling
// load, at the Axial command of the region where the compression is
// largest (the toolkit names the place), in the language's words; false
// for another message.
bool BeyondBuckling(const std::string& message, const Problem& problem, const Mesh& mesh, int level, At& at,
                    std::string& text)
{
    if (!StartsWith(message, "the compression exceeds the buckling load of this beam: "))
        return false;
    at = AtSolve(problem, level);
    const std::size_t x = message.find(" at x = ");
    const std::size_t end = x == std::string::npos ? x : message.find(';', x);
    const int line = end == std::string::npos ? 0 : AxialLineAt(problem, mesh, std::strtod(&message[x + 8], nullptr));
    if (line != 0)
        at = AtCommand("Axial", line, problem, level);
    text = Replaced(Replaced(message, "the axial force buckles it", "the Axial force buckles it"),
                    "find the buckling loads with SolveBuckling", "find the buckling loads with Solve (Buckling, k)");
    return true;
}

// The toolkit's words for what the problem language names otherwise; its
// libraries' codes, which say nothing to a user, dropped.
std::string InProblemTerms(std::string message, const Problem& problem)
{
    const bool beam = IsBeam(problem.physics);
    message = Replaced(message, "prescribe a value, or add a spring, a Robin condition or a reaction term",
                       beam ? "add a #Fixed value:, a Spring or a positive Foundation"
                            : "add a #Fixed value:, a Spring, a Convective condition or a positive Reaction");
    message = Replaced(message, "; a problem held but beyond double precision needs extended arithmetic)", ")");
    message = Replaced(message, "the mesh is too fine for Arithmetic::Double (extended arithmetic solves it)",
                       "the mesh is too fine");
    message = Replaced(message, "the coefficient of the term 'diffusion'", "the conductivity a(x)");
    message = Replaced(message, "the coefficient of the term 'bending'", "the rigidity EI(x)");
    message = Replaced(message, "the coefficient of the term 'shear'", "the shear stiffness kGA(x)");
    message = Replaced(message,
                       "the axial force compresses the beam nowhere (tension is positive): a beam in tension "
                       "does not buckle",
                       "the Axial force compresses the beam nowhere (tension is positive, and a Region's Axial "
                       "replaces the one before it there): give Axial a negative value where the beam is compressed");
    message = Replaced(message, "a stiffness coefficient", beam ? "the Rigidity" : "the Conductivity");
    message = Replaced(message, "a mass coefficient", beam ? "the Mass" : "the Capacity");
    const bool dropped = DropLibraryCodes(message);
    if (dropped && message.find("please report it") == std::string::npos)
        message += " (please report it with the problem file)";
    return Replaced(message, "this is a fault of the toolkit, not of the problem: please report it with the problem",
                    "this is a fault of fem1d, not of the problem: please report it with the problem file");
}

} // namespace

std::string SolveWarning(const std::string& warning)
{
    const std::string lower = "fewer or less graded elements lower it";
    std::string text = Replaced(warning, " asked for", " that fem1d aims for");
    text = Replaced(text,
                    "(the element matrices of a term that does not declare the rigid motions it spares carry their "
                    "rounding into this ill-conditioned system: declare them)",
                    "(the rounding of the element matrices carries into this ill-conditioned system: " + lower + ")");
    text = Replaced(text, "(the problem is too ill-conditioned even for extended arithmetic)",
                    "(the problem is too ill-conditioned: " + lower + ", and so do coefficients of less contrast)");
    return Replaced(text, " (extended arithmetic would do better)", "");
}

InputError SolveFailure(const ProblemError& error, const Problem& problem, const Mesh& mesh, int level)
{
    if (const auto* coefficient = dynamic_cast<const CoefficientError*>(&error))
        if (coefficient->term() == "nonlinear diffusion")
            return NonPositiveConductivity(*coefficient, problem, mesh, level);
    At at{0, ""};
    std::string text;
    if (NewtonFailure(error.what(), problem, level, at, text) ||
        BeyondBuckling(error.what(), problem, mesh, level, at, text))
        return InputError(at.line, at.start + text);
    at = AtSolve(problem, level);
    return InputError(at.line, at.start + InProblemTerms(error.what(), problem));
}

} // namespace fem1d::app
