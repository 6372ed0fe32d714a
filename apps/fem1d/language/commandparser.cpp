#include "language/commandparser.h"

#include <algorithm>
#include <cmath>

#include "support/numbertext.h"
#include "language/inputerror.h"
#include "language/parameters.h"

namespace fem1d::app
{

namespace
{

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

// The commands as a sentence lists them: "Equation, Domain, ... and Output",
// a header with its colon.
std::string CommandList()
{
    const std::vector<CommandInfo>& commands = Commands();
    std::string list;
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        list += i == 0 ? "" : (i + 1 == commands.size() ? " and " : ", ");
        list += commands[i].display;
        if (commands[i].display[0] == '#')
            list += ':';
    }
    return list;
}

// "Elements 10" reads as the one word "Elements10": the command whose name
// starts the key, followed by what starts a number or another word; null
// where there is none.
const CommandInfo* RunTogether(const std::string& key)
{
    for (const CommandInfo& info : Commands())
    {
        const std::string name(info.key);
        if (key.size() > name.size() && key.compare(0, name.size(), name) == 0)
        {
            const char c = key[name.size()];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == '_')
                return &info;
        }
    }
    return nullptr;
}

// A misspelling: the command with the nearest name, where it is near
// enough; null where none is.
const CommandInfo* Nearest(const std::string& key)
{
    const CommandInfo* nearest = nullptr;
    std::size_t nearestDistance = 3;
    for (const CommandInfo& info : Commands())
    {
        const std::size_t distance = EditDistance(key, info.key);
        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = &info;
        }
    }
    return nearest;
}

[[noreturn]] void UnknownCommand(const Statement& statement)
{
    const std::string key = CommandKey(statement.name);
    const std::string unknown = "unknown command " + Quoted(statement.name);
    if (const CommandInfo* info = RunTogether(key))
        throw InputError(statement.line, unknown + ": parameters go in parentheses, as in " + info->usage);
    if (const CommandInfo* nearest = Nearest(key))
        throw InputError(statement.line, unknown + " (did you mean " + nearest->display + "?)");
    throw InputError(statement.line, unknown + " (the commands are " + CommandList() + ")");
}

// A number in the range of a coefficient or of a condition's value.
double NumberIn(const Parameters& p, std::size_t index, const char* name, Range range)
{
    switch (range)
    {
    case Range::Positive: return p.positive(index, name);
    case Range::NotNegative: return p.notNegative(index, name);
    case Range::Any: break;
    }
    return p.number(index, name);
}

// One function a command: the parameters read and checked, in order.

void ReadEquation(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.word = p.word(0, "the physics", {"Diffusion", "Beam", "Timoshenko"});
}

// Domain (x0, x1) and Region (a, b).
void ReadInterval(const Parameters& p, const CommandInfo& info, Command& command)
{
    const bool isDomain = info.keyword == Keyword::Domain;
    p.requireCount(2, 2, info.usage);
    std::vector<double>& v = command.numbers;
    v = {p.number(0, isDomain ? "x0" : "a"), p.number(1, isDomain ? "x1" : "b")};
    if (!(v[0] < v[1]))
        p.fail(std::string("the start ") + NumberText(v[0]) + " must lie below the end " + NumberText(v[1]));
    if (isDomain && !std::isfinite(v[1] - v[0]))
        p.fail("the length of the domain is beyond the range of double precision");
}

void ReadElements(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.numbers = {static_cast<double>(p.integer(0, "n", 1, kMostElements))};
}

void ReadGrading(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.numbers = {p.positive(0, "r")};
}

void ReadElement(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(2, 2, info.usage);
    command.word = p.word(0, "the interpolation", {"Lagrange", "Hermite"});
    command.numbers = {static_cast<double>(p.integer(1, "the order p", 1, 3))};
    if (command.word == 1 && command.numbers[0] != 3)
        p.fail("Hermite elements are cubic: write Element (Hermite, 3)");
}

// A constant, or the values at the start and the end of the region.
void ReadCoefficient(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 2, info.usage);
    for (std::size_t i = 0; i < p.count(); ++i)
    {
        const std::string name = std::string(info.symbol) + (p.count() == 1 ? "" : (i == 0 ? "_start" : "_end"));
        command.numbers.push_back(NumberIn(p, i, name.c_str(), info.range));
    }
}

void ReadNonlinear(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.numbers = {p.number(0, "beta")};
}

// x and the value; a convective condition also the ambient value.
void ReadCondition(const Parameters& p, const CommandInfo& info, Command& command)
{
    const bool convective = info.condition == ConditionKind::Convective;
    p.requireCount(convective ? 3 : 2, convective ? 3 : 2, info.usage);
    command.numbers = {p.number(0, "x"), NumberIn(p, 1, info.symbol, info.range)};
    if (convective)
        command.numbers.push_back(p.number(2, "uinf"));
}

void ReadValueAt(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.numbers = {p.number(0, "x")};
}

void ReadSolve(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 2, info.usage);
    command.word = p.word(0, "the analysis", {"Static", "Modes", "Buckling"});
    if (command.word == 0 && p.count() != 1)
        p.fail("Static takes no count: write Solve (Static)");
    if (command.word != 0)
    {
        const bool modes = command.word == 1;
        if (p.count() != 2)
            p.fail(modes ? "Modes needs the number of modes: write Solve (Modes, k)"
                         : "Buckling needs the number of buckling modes: write Solve (Buckling, k)");
        command.numbers = {static_cast<double>(
            p.integer(1, modes ? "the number of modes k" : "the number of buckling modes k", 1, 100000))};
    }
}

void ReadNewton(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(2, 2, info.usage);
    const double tolerance = p.positive(0, "tol");
    if (!(tolerance < 1.0))
        p.fail("tol is relative to the first residual and must lie below 1, not " + NumberText(tolerance));
    command.numbers = {tolerance, static_cast<double>(p.integer(1, "maxit", 1, 10000))};
}

void ReadRefine(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.numbers = {static_cast<double>(p.integer(0, "levels", 1, 10))};
}

void ReadOutput(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    const std::string& name = p.text(0, "the name");
    if (name.empty())
        p.fail("the name is empty");
    if (!NamesAFile(name))
        p.fail(Quoted(name) + " names a folder, not a file: write Output (folder/name)");
    command.text = name;
}

void ReadParameters(const Parameters& p, const CommandInfo& info, Command& command)
{
    switch (info.keyword)
    {
    case Keyword::Equation: ReadEquation(p, info, command); break;
    case Keyword::Domain:
    case Keyword::Region: ReadInterval(p, info, command); break;
    case Keyword::Elements: ReadElements(p, info, command); break;
    case Keyword::Grading: ReadGrading(p, info, command); break;
    case Keyword::Element: ReadElement(p, info, command); break;
    case Keyword::Coefficient: ReadCoefficient(p, info, command); break;
    case Keyword::Nonlinear: ReadNonlinear(p, info, command); break;
    case Keyword::Condition: ReadCondition(p, info, command); break;
    case Keyword::ValueAt: ReadValueAt(p, info, command); break;
    case Keyword::Solve: ReadSolve(p, info, command); break;
    case Keyword::Newton: ReadNewton(p, info, command); break;
    case Keyword::Refine: ReadRefine(p, info, command); break;
    case Keyword::Output: ReadOutput(p, info, command); break;
    }
}

} // namespace

Command ParseCommand(const Statement& statement)
{
    const CommandInfo* info = FindCommand(CommandKey(statement.name));
    if (info == nullptr)
        UnknownCommand(statement);
    const Parameters p(statement, info->display);
    Command command{info, statement.line, {}, -1, {}};
    ReadParameters(p, *info, command);
    return command;
}

} // namespace fem1d::app
