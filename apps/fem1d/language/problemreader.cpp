#include "language/problemreader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "language/inputerror.h"
#include "support/numbertext.h"
#include "language/parameters.h"
#include "language/statements.h"

namespace fem1d::app
{

namespace
{

enum class Keyword
{
    Equation,
    Domain,
    Elements,
    Grading,
    Element,
    Region,
    Coefficient,
    Nonlinear,
    FixedValue,
    FixedSlope,
    PointLoad,
    PointMoment,
    Spring,
    Convective,
    Solve,
    Newton,
    Refine,
    Output
};

enum class Scope
{
    Any,
    Diffusion,
    Beam
};

enum class Range
{
    Any,
    Positive,
    NotNegative
};

struct CommandInfo
{
    Keyword keyword;
    const char* key;     // the name lower-cased, a header's spaces as "_"
    const char* display; // in messages
    const char* usage;   // how it is written
    Scope scope;
    // Coefficients: the member set, the range of its values, its symbol.
    LinearFunction Coefficients::*coefficient;
    Range range;
    const char* symbol;
    // Conditions: their kind.
    ConditionKind condition;
};

constexpr ConditionKind kNone = ConditionKind::FixedValue;

const CommandInfo kCommands[] = {
    {Keyword::Equation, "equation", "Equation", "Equation (Diffusion) or Equation (Beam)", Scope::Any, nullptr,
     Range::Any, "", kNone},
    {Keyword::Domain, "domain", "Domain", "Domain (x0, x1)", Scope::Any, nullptr, Range::Any, "", kNone},
    {Keyword::Elements, "elements", "Elements", "Elements (n)", Scope::Any, nullptr, Range::Any, "", kNone},
    {Keyword::Grading, "grading", "Grading", "Grading (r)", Scope::Any, nullptr, Range::Any, "", kNone},
    {Keyword::Element, "element", "Element", "Element (Lagrange, p) or Element (Hermite, 3)", Scope::Any, nullptr,
     Range::Any, "", kNone},
    {Keyword::Region, "region", "Region", "Region (a, b)", Scope::Any, nullptr, Range::Any, "", kNone},
    {Keyword::Coefficient, "conductivity", "Conductivity", "Conductivity (a) or Conductivity (a_start, a_end)",
     Scope::Diffusion, &Coefficients::a, Range::Positive, "a", kNone},
    {Keyword::Nonlinear, "nonlinear", "Nonlinear", "Nonlinear (beta)", Scope::Diffusion, nullptr, Range::Any, "beta",
     kNone},
    {Keyword::Coefficient, "convection", "Convection", "Convection (b) or Convection (b_start, b_end)",
     Scope::Diffusion, &Coefficients::b, Range::Any, "b", kNone},
    {Keyword::Coefficient, "reaction", "Reaction", "Reaction (c) or Reaction (c_start, c_end)", Scope::Diffusion,
     &Coefficients::c, Range::NotNegative, "c", kNone},
    {Keyword::Coefficient, "source", "Source", "Source (f) or Source (f_start, f_end)", Scope::Diffusion,
     &Coefficients::f, Range::Any, "f", kNone},
    {Keyword::Coefficient, "capacity", "Capacity", "Capacity (m) or Capacity (m_start, m_end)", Scope::Diffusion,
     &Coefficients::m, Range::Positive, "m", kNone},
    {Keyword::Coefficient, "rigidity", "Rigidity", "Rigidity (EI) or Rigidity (EI_start, EI_end)", Scope::Beam,
     &Coefficients::EI, Range::Positive, "EI", kNone},
    {Keyword::Coefficient, "foundation", "Foundation", "Foundation (k) or Foundation (k_start, k_end)", Scope::Beam,
     &Coefficients::k, Range::NotNegative, "k", kNone},
    {Keyword::Coefficient, "load", "Load", "Load (q) or Load (q_start, q_end)", Scope::Beam, &Coefficients::q,
     Range::Any, "q", kNone},
    {Keyword::Coefficient, "mass", "Mass", "Mass (rhoA) or Mass (rhoA_start, rhoA_end)", Scope::Beam,
     &Coefficients::rhoA, Range::Positive, "rhoA", kNone},
    {Keyword::FixedValue, "fixed_value", "#Fixed value", "#Fixed value: (x, v)", Scope::Any, nullptr, Range::Any, "v",
     ConditionKind::FixedValue},
    {Keyword::FixedSlope, "fixed_slope", "#Fixed slope", "#Fixed slope: (x, s)", Scope::Beam, nullptr, Range::Any, "s",
     ConditionKind::FixedSlope},
    {Keyword::PointLoad, "point_load", "#Point load", "#Point load: (x, P)", Scope::Any, nullptr, Range::Any, "P",
     ConditionKind::PointLoad},
    {Keyword::PointMoment, "point_moment", "#Point moment", "#Point moment: (x, M)", Scope::Beam, nullptr, Range::Any,
     "M", ConditionKind::PointMoment},
    {Keyword::Spring, "spring", "Spring", "Spring (x, k)", Scope::Any, nullptr, Range::Positive, "k",
     ConditionKind::Spring},
    {Keyword::Convective, "convective", "Convective", "Convective (x, h, uinf)", Scope::Diffusion, nullptr,
     Range::Positive, "h", ConditionKind::Convective},
    {Keyword::Solve, "solve", "Solve", "Solve (Static) or Solve (Modes, k)", Scope::Any, nullptr, Range::Any, "",
     kNone},
    {Keyword::Newton, "newton", "Newton", "Newton (tol, maxit)", Scope::Any, nullptr, Range::Any, "", kNone},
    {Keyword::Refine, "refine", "Refine", "Refine (levels)", Scope::Any, nullptr, Range::Any, "", kNone},
    {Keyword::Output, "output", "Output", "Output (name)", Scope::Any, nullptr, Range::Any, "", kNone},
};

// A command name as the reader leaves it, compared without case; a
// header's spaces became "_", so runs of them count once and none at the ends.
std::string Key(const std::string& name)
{
    std::string key;
    for (char c : LowerCase(name))
    {
        if (c == '_' && (key.empty() || key.back() == '_'))
            continue;
        key += c;
    }
    while (!key.empty() && key.back() == '_')
        key.pop_back();
    return key;
}

// The number of single-character edits from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

[[noreturn]] void UnknownCommand(const Statement& statement)
{
    const std::string key = Key(statement.name);
    for (const CommandInfo& info : kCommands)
    {
        const std::string name(info.key);
        // "Elements 10" reads as the one word "Elements10".
        if (key.size() > name.size() && key.compare(0, name.size(), name) == 0)
        {
            const char c = key[name.size()];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == '_')
                throw InputError(statement.line, "unknown command " + Quoted(statement.name) +
                                                     ": parameters go in parentheses, as in " + info.usage);
        }
    }
    // A misspelling: the nearest name, where it is near enough.
    const CommandInfo* nearest = nullptr;
    std::size_t nearestDistance = 3;
    for (const CommandInfo& info : kCommands)
    {
        const std::size_t distance = EditDistance(key, info.key);
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = &info;
        }
    }
    if (nearest != nullptr)
        throw InputError(statement.line,
                         "unknown command " + Quoted(statement.name) + " (did you mean " + nearest->display + "?)");
    throw InputError(statement.line,
                     "unknown command " + Quoted(statement.name) +
                         " (the commands are Equation, Domain, Elements, Grading, Element, Region, Conductivity, "
                         "Nonlinear, Convection, Reaction, Source, Capacity, Rigidity, Foundation, Load, Mass, "
                         "#Fixed value:, #Fixed slope:, #Point load:, #Point moment:, Spring, Convective, Solve, "
                         "Newton, Refine and Output)");
}

// One command with its parameters read and checked on their own.
struct Command
{
    const CommandInfo* info;
    int line;
    std::vector<double> numbers;
    int word = -1;
    std::string text;
};

Command ParseCommand(const Statement& statement)
{
    const std::string key = Key(statement.name);
    const CommandInfo* found = nullptr;
    for (const CommandInfo& info : kCommands)
        if (key == info.key)
            found = &info;
    if (found == nullptr)
        UnknownCommand(statement);
    const CommandInfo& info = *found;
    const char* usage = info.usage;
    const Parameters p(statement, info.display);
    Command command{found, statement.line, {}, -1, {}};
    std::vector<double>& v = command.numbers;

    switch (info.keyword)
    {
    case Keyword::Equation:
        p.requireCount(1, 1, usage);
        command.word = p.word(0, "the physics", {"Diffusion", "Beam"});
        break;
    case Keyword::Domain:
    case Keyword::Region:
    {
        const bool isDomain = info.keyword == Keyword::Domain;
        p.requireCount(2, 2, usage);
        v = {p.number(0, isDomain ? "x0" : "a"), p.number(1, isDomain ? "x1" : "b")};
        if (!(v[0] < v[1]))
            p.fail(std::string("the start ") + NumberText(v[0]) + " must lie below the end " + NumberText(v[1]));
        if (isDomain && !std::isfinite(v[1] - v[0]))
            p.fail("the length of the domain is beyond the range of double precision");
        break;
    }
    case Keyword::Elements:
        p.requireCount(1, 1, usage);
        v = {static_cast<double>(p.integer(0, "n", 1, kMostElements))};
        break;
    case Keyword::Grading:
        p.requireCount(1, 1, usage);
        v = {p.positive(0, "r")};
        break;
    case Keyword::Element:
        p.requireCount(2, 2, usage);
        command.word = p.word(0, "the interpolation", {"Lagrange", "Hermite"});
        v = {static_cast<double>(p.integer(1, "the order p", 1, 3))};
        if (command.word == 1 && v[0] != 3)
            p.fail("Hermite elements are cubic: write Element (Hermite, 3)");
        break;
    case Keyword::Coefficient:
        p.requireCount(1, 2, usage);
        for (std::size_t i = 0; i < p.count(); ++i)
        {
            const std::string name = std::string(info.symbol) + (p.count() == 1 ? "" : (i == 0 ? "_start" : "_end"));
            v.push_back(info.range == Range::Positive      ? p.positive(i, name.c_str())
                        : info.range == Range::NotNegative ? p.notNegative(i, name.c_str())
                                                           : p.number(i, name.c_str()));
        }
        break;
    case Keyword::Nonlinear:
        p.requireCount(1, 1, usage);
        v = {p.number(0, "beta")};
        break;
    case Keyword::FixedValue:
    case Keyword::FixedSlope:
    case Keyword::PointLoad:
    case Keyword::PointMoment:
    case Keyword::Spring:
    case Keyword::Convective:
    {
        const bool convective = info.keyword == Keyword::Convective;
        p.requireCount(convective ? 3 : 2, convective ? 3 : 2, usage);
        v = {p.number(0, "x"), info.range == Range::Positive ? p.positive(1, info.symbol) : p.number(1, info.symbol)};
        if (convective)
            v.push_back(p.number(2, "uinf"));
        break;
    }
    case Keyword::Solve:
        p.requireCount(1, 2, usage);
        command.word = p.word(0, "the analysis", {"Static", "Modes"});
        if (command.word == 0 && p.count() != 1)
            p.fail("Static takes no count: write Solve (Static)");
        if (command.word == 1)
        {
            if (p.count() != 2)
                p.fail("Modes needs the number of modes: write Solve (Modes, k)");
            v = {static_cast<double>(p.integer(1, "the number of modes k", 1, 100000))};
        }
        break;
    case Keyword::Newton:
    {
        p.requireCount(2, 2, usage);
        const double tolerance = p.positive(0, "tol");
        if (!(tolerance < 1.0))
            p.fail("tol is relative to the first residual and must lie below 1, not " + NumberText(tolerance));
        v = {tolerance, static_cast<double>(p.integer(1, "maxit", 1, 10000))};
        break;
    }
    case Keyword::Refine:
        p.requireCount(1, 1, usage);
        v = {static_cast<double>(p.integer(0, "levels", 1, 10))};
        break;
    case Keyword::Output:
        p.requireCount(1, 1, usage);
        if (p.text(0).empty())
            p.fail("the name is empty");
        command.text = p.text(0);
        break;
    }
    return command;
}

const char* PhysicsName(Physics physics) { return physics == Physics::Beam ? "Beam" : "Diffusion"; }

const char* ConditionName(ConditionKind kind)
{
    switch (kind)
    {
    case ConditionKind::FixedValue: return "a fixed value";
    case ConditionKind::FixedSlope: return "a fixed slope";
    case ConditionKind::PointLoad: return "a point load";
    case ConditionKind::PointMoment: return "a point moment";
    case ConditionKind::Spring: return "a spring";
    case ConditionKind::Convective: return "a convective condition";
    }
    return "";
}

// Puts the commands together in the order given.
class Assembly
{
public:
    Assembly(const std::vector<Command>& commands, Problem& problem) : commands_(commands), problem_(problem) {}

    void run();

private:
    const std::vector<Command>& commands_;
    Problem& problem_;
    std::map<Keyword, int> given_;                    // line of each command given once
    std::map<std::string, int> setInRegion_;          // coefficient -> line, in the current region
    std::map<std::pair<int, double>, int> positions_; // (kind, x) -> line

    [[noreturn]] static void fail(const Command& command, const std::string& message)
    {
        throw InputError(command.line, std::string(command.info->display) + ": " + message);
    }
    const Command* first(Keyword keyword) const;
    void once(const Command& command);
    void checkScope(const Command& command) const;
    std::string domainText() const { return "[" + NumberText(problem_.start) + ", " + NumberText(problem_.end) + "]"; }
    void apply(const Command& command);
    void setCoefficient(const Command& command);
    void addCondition(const Command& command);
    void checkAnalysis() const;
    void checkHeld() const;
};

const Command* Assembly::first(Keyword keyword) const
{
    for (const Command& command : commands_)
        if (command.info->keyword == keyword)
            return &command;
    return nullptr;
}

void Assembly::once(const Command& command)
{
    const auto found = given_.find(command.info->keyword);
    if (found != given_.end())
        fail(command, "given twice (first at line " + std::to_string(found->second) + ")");
    given_[command.info->keyword] = command.line;
}

void Assembly::checkScope(const Command& command) const
{
    const Scope scope = command.info->scope;
    const Physics physics = problem_.physics;
    if ((scope == Scope::Diffusion && physics != Physics::Diffusion) ||
        (scope == Scope::Beam && physics != Physics::Beam))
        fail(command, std::string("belongs to Equation (") + (scope == Scope::Beam ? "Beam" : "Diffusion") +
                          "), but this problem is " + PhysicsName(physics) + " (line " +
                          std::to_string(problem_.equationLine) + ")");
}

void Assembly::run()
{
    const Command* equation = first(Keyword::Equation);
    if (equation == nullptr)
        throw InputError(0, "no Equation command: add Equation (Diffusion) or Equation (Beam)");
    problem_.physics = equation->word == 1 ? Physics::Beam : Physics::Diffusion;
    problem_.equationLine = equation->line;
    problem_.hermite = problem_.physics == Physics::Beam;
    problem_.order = problem_.hermite ? 3 : 1;
    const Command* domain = first(Keyword::Domain);
    if (domain == nullptr)
        throw InputError(0, "no Domain command: add Domain (x0, x1)");
    problem_.start = domain->numbers[0];
    problem_.end = domain->numbers[1];
    problem_.domainLine = domain->line;

    Region whole{problem_.start, problem_.end, 0, Coefficients()};
    problem_.regions.push_back(whole);
    for (const Command& command : commands_)
        apply(command);

    if (given_.count(Keyword::Elements) == 0)
        throw InputError(0, "no Elements command: add Elements (n)");
    checkAnalysis();
    if (problem_.analysis == Analysis::Static)
        checkHeld();
    if (problem_.refineLevels > 0)
    {
        const long long finest = static_cast<long long>(problem_.elements) << problem_.refineLevels;
        if (finest > kMostElements)
            throw InputError(given_[Keyword::Refine],
                             "Refine: " + std::to_string(problem_.refineLevels) + " levels from " +
                                 std::to_string(problem_.elements) + " elements need " + std::to_string(finest) +
                                 " on the finest mesh, above the limit of " + std::to_string(kMostElements));
    }
}

void Assembly::apply(const Command& command)
{
    const std::vector<double>& v = command.numbers;
    Problem& p = problem_;
    switch (command.info->keyword)
    {
    case Keyword::Equation:
    case Keyword::Domain: once(command); break;
    case Keyword::Elements:
        once(command);
        p.elements = static_cast<int>(v[0]);
        p.elementsLine = command.line;
        break;
    case Keyword::Grading:
        once(command);
        p.grading = v[0];
        p.gradingLine = command.line;
        break;
    case Keyword::Element:
        once(command);
        if (p.physics == Physics::Beam && command.word == 0)
            fail(command, "Equation (Beam) takes only Element (Hermite, 3)");
        if (p.physics == Physics::Diffusion && command.word == 1)
            fail(command, "Equation (Diffusion) takes Lagrange elements: Element (Lagrange, p), p = 1, 2 or 3");
        p.order = static_cast<int>(v[0]);
        break;
    case Keyword::Region:
        if (v[0] < p.start || v[1] > p.end)
            fail(command,
                 "[" + NumberText(v[0]) + ", " + NumberText(v[1]) + "] must lie within the domain " + domainText());
        p.regions.push_back({v[0], v[1], command.line, p.regions.front().coefficients});
        setInRegion_.clear();
        break;
    case Keyword::Coefficient:
    case Keyword::Nonlinear: setCoefficient(command); break;
    case Keyword::FixedValue:
    case Keyword::FixedSlope:
    case Keyword::PointLoad:
    case Keyword::PointMoment:
    case Keyword::Spring:
    case Keyword::Convective: addCondition(command); break;
    case Keyword::Solve:
        once(command);
        p.analysis = command.word == 1 ? Analysis::Modes : Analysis::Static;
        p.modeCount = command.word == 1 ? static_cast<int>(v[0]) : 0;
        p.solveLine = command.line;
        break;
    case Keyword::Newton:
        once(command);
        p.newtonTolerance = v[0];
        p.newtonIterations = static_cast<int>(v[1]);
        break;
    case Keyword::Refine:
        once(command);
        p.refineLevels = static_cast<int>(v[0]);
        break;
    case Keyword::Output:
        once(command);
        p.output = command.text;
        p.outputLine = command.line;
        break;
    }
}

void Assembly::setCoefficient(const Command& command)
{
    checkScope(command);
    const CommandInfo& info = *command.info;
    const auto found = setInRegion_.find(info.key);
    if (found != setInRegion_.end())
        fail(command, std::string("given twice for ") +
                          (problem_.regions.size() == 1 ? "the whole domain" : "this region") + " (first at line " +
                          std::to_string(found->second) + ")");
    setInRegion_[info.key] = command.line;

    Region& region = problem_.regions.back();
    const std::vector<double>& v = command.numbers;
    if (info.keyword == Keyword::Nonlinear)
    {
        region.coefficients.beta = v[0];
        region.coefficients.betaLine = command.line;
        return;
    }
    region.coefficients.*info.coefficient = {region.start, region.end, v.front(), v.back(), command.line};
}

void Assembly::addCondition(const Command& command)
{
    checkScope(command);
    const CommandInfo& info = *command.info;
    const std::vector<double>& v = command.numbers;
    const double x = v[0];
    if (x < problem_.start || x > problem_.end)
        fail(command, "x = " + NumberText(x) + " lies outside the domain " + domainText());
    if (info.condition == ConditionKind::Convective && x != problem_.start && x != problem_.end)
        fail(command, "x = " + NumberText(x) + " is not an end of the domain " + domainText() +
                          ": a convective condition acts through x0 or x1");
    const std::pair<int, double> kindAndX{static_cast<int>(info.condition), x};
    const auto found = positions_.find(kindAndX);
    if (found != positions_.end())
        fail(command, std::string(ConditionName(info.condition)) + " at x = " + NumberText(x) +
                          " is given twice (first at line " + std::to_string(found->second) + ")");
    positions_[kindAndX] = command.line;
    problem_.conditions.push_back({info.condition, x, v[1], v.size() > 2 ? v[2] : 0.0, command.line});
}

void Assembly::checkAnalysis() const
{
    if (problem_.analysis != Analysis::Modes)
        return;
    const std::string where = "Solve: Modes needs a linear, symmetric problem, but ";
    for (const Region& region : problem_.regions)
    {
        const Coefficients& coefficients = region.coefficients;
        if (coefficients.beta != 0.0)
            throw InputError(problem_.solveLine,
                             where + "Nonlinear is set at line " + std::to_string(coefficients.betaLine));
        if (coefficients.b.startValue != 0.0 || coefficients.b.endValue != 0.0)
            throw InputError(problem_.solveLine,
                             where + "Convection is set at line " + std::to_string(coefficients.b.line));
    }
}

// What the mesh and the solvers would find later, in the language's own
// terms: nothing holds a rigid motion of the whole domain.
void Assembly::checkHeld() const
{
    const Problem& p = problem_;
    const bool beam = p.physics == Physics::Beam;
    bool resisting = false; // a coefficient that resists every motion
    for (const Region& region : p.regions)
        resisting = resisting || (beam ? region.coefficients.k.maximum() > 0.0 : region.coefficients.c.maximum() > 0.0);
    if (resisting)
        return;
    std::vector<double> supports; // positions that hold the value
    bool slope = false, convective = false;
    for (const Condition& condition : p.conditions)
    {
        if (condition.kind == ConditionKind::FixedValue || condition.kind == ConditionKind::Spring)
            supports.push_back(condition.x);
        slope = slope || condition.kind == ConditionKind::FixedSlope;
        convective = convective || condition.kind == ConditionKind::Convective;
    }
    const std::string start = "the problem is not held: ";
    if (!beam && supports.empty() && !convective)
        throw InputError(p.solveOrEquationLine(),
                         std::string(p.solveLine != 0 ? "Solve: " : "Equation: ") + start +
                             "nothing stops a uniform shift of u; add a #Fixed value:, a Spring, a "
                             "Convective condition or a positive Reaction");
    if (beam && supports.empty())
        throw InputError(p.solveOrEquationLine(),
                         std::string(p.solveLine != 0 ? "Solve: " : "Equation: ") + start +
                             "nothing stops the beam from moving up or down; add a #Fixed value:, "
                             "a Spring or a positive Foundation");
    bool twoSupports = false;
    for (double x : supports)
        twoSupports = twoSupports || x != supports.front();
    if (beam && !slope && !twoSupports)
        throw InputError(p.solveOrEquationLine(), std::string(p.solveLine != 0 ? "Solve: " : "Equation: ") + start +
                                                      "the beam can turn about x = " + NumberText(supports.front()) +
                                                      "; add a #Fixed slope: or a second support");
}

std::vector<Command> ParseAll(const std::vector<Statement>& statements)
{
    std::vector<Command> commands;
    commands.reserve(statements.size());
    for (const Statement& statement : statements)
        commands.push_back(ParseCommand(statement));
    return commands;
}

} // namespace

Problem ReadProblem(std::istream& input, const std::string& name, const std::string& defaultOutput)
{
    const std::vector<Command> commands = ParseAll(ReadStatements(input));
    Problem problem;
    problem.name = name;
    Assembly(commands, problem).run();
    if (problem.output.empty())
        problem.output = defaultOutput;
    return problem;
}

} // namespace fem1d::app
