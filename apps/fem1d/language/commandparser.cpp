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

[[noreturn]] void UnknownCommand(const Statement& statement)
{
    const std::string key = CommandKey(statement.name);
    for (const CommandInfo& info : Commands())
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
    for (const CommandInfo& info : Commands())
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
                     "unknown command " + Quoted(statement.name) + " (the commands are " + CommandList() + ")");
}

} // namespace

Command ParseCommand(const Statement& statement)
{
    const std::string key = CommandKey(statement.name);
    const CommandInfo* found = FindCommand(key);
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
    case Keyword::Condition:
    {
        const bool convective = info.condition == ConditionKind::Convective;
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

} // namespace fem1d::app
