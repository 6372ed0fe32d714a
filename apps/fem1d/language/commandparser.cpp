/*
 * Turns one statement from the reader into a checked Command. ParseCommand normalizes the name
 * with CommandKey, finds its entry in the command table and hands a Parameters view to the reader
 * chosen by the entry's keyword. Each reader checks the count first, then each parameter in order,
 * and fills the Command's numbers, word index, text or time function. Every failed check throws an
 * InputError at the statement's line through Parameters::fail, so a returned Command has passed
 * every check its reader makes. An unknown name gets a hint instead: parameters run into the name,
 * a near spelling, or the full list.
 */
#include "language/commandparser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/numbertext.h"
#include "language/inputerror.h"
#include "language/parameters.h"
#include "language/timeshapes.h"

namespace fem1d::app
{

namespace
{

// The number of single-character edits from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    // Keeps a single row of the distance table: before row i is computed, row[j] is the distance
    // from the first i-1 characters of a to the first j of b. The first row is j, the cost of
    // inserting j characters.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
    {
        // diagonal carries the previous row's value at j-1, which the update has already
        // overwritten by the time the next column needs it; above saves row[j] for the same
        // reason.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
        {
            const std::size_t above = row[j];
            // The least of a deletion, an insertion, or a substitution that is free on matching
            // characters; "domian" against "domain" gives 2, two substitutions.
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
        // For three commands this gives "A, B and C": nothing before the first, " and " before the
        // last, ", " otherwise.
        list += i == 0 ? "" : (i + 1 == commands.size() ? " and " : ", ");
        list += commands[i].display;
        // Header commands, whose display starts with '#', are listed with the colon they are
        // written with, as "#Fixed value:".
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
        // Strictly longer, so a character follows the name: "element3" is no longer than
        // "elements", skips Elements and matches Element.
        if (key.size() > name.size() && key.compare(0, name.size(), name) == 0)
        {
            const char c = key[name.size()];
            // A letter there means a different word, so "elementsx" matches neither Elements nor
            // Element and gives null.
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
    // Starting at 3 accepts distances up to 2 only; the strict comparison keeps the earliest
    // command in table order when two are equally near.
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

// Never returns: each path throws an InputError at the statement's line.
[[noreturn]] void UnknownCommand(const Statement& statement)
{
    const std::string key = CommandKey(statement.name);
    const std::string unknown = "unknown command " + Quoted(statement.name);
    // Run-together is tried first because a key such as "elements10" is also within distance 2 of
    // "elements", and the parentheses hint is the more useful one there.
    if (const CommandInfo* info = RunTogether(key))
        throw InputError(statement.line, unknown + ": parameters go in parentheses, as in " + info->usage);
    if (const CommandInfo* nearest = Nearest(key))
        throw InputError(statement.line, unknown + " (did you mean " + nearest->display + "?)");
    // Nothing near enough: the message lists every command in table order.
    throw InputError(statement.line, unknown + " (the commands are " + CommandList() + ")");
}

// A number in the range of a coefficient or of a condition's value.
double NumberIn(const Parameters& p, std::size_t index, const char* name, Range range)
{
    // Positive and NotNegative return from the switch; Any falls through to the plain number check
    // after it.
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
    // The word is stored as its index: 0 Diffusion, 1 Beam, 2 Timoshenko.
    p.requireCount(1, 1, info.usage);
    command.word = p.word(0, "the physics", {"Diffusion", "Beam", "Timoshenko"});
}

// Domain (x0, x1) and Region (a, b).
void ReadInterval(const Parameters& p, const CommandInfo& info, Command& command)
{
    // Domain and Region share this reader; only the parameter names in messages and the length
    // check differ.
    const bool isDomain = info.keyword == Keyword::Domain;
    p.requireCount(2, 2, info.usage);
    std::vector<double>& v = command.numbers;
    v = {p.number(0, isDomain ? "x0" : "a"), p.number(1, isDomain ? "x1" : "b")};
    // Negated, so equal ends, as in Domain (1, 1), fail as well.
    if (!(v[0] < v[1]))
        p.fail(std::string("the start ") + NumberText(v[0]) + " must lie below the end " + NumberText(v[1]));
    // Two finite ends can still differ by more than a double holds: Domain (-1e308, 1e308) gives
    // an infinite length.
    if (isDomain && !std::isfinite(v[1] - v[0]))
        p.fail("the length of the domain is beyond the range of double precision");
}

void ReadElements(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    // The count is kept as a double in numbers, like every command's numbers.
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
    // Word 1 is Hermite; integer has already limited the order to 1, 2 or 3.
    if (command.word == 1 && command.numbers[0] != 3)
        p.fail("Hermite elements are cubic: write Element (Hermite, 3)");
}

// The numbers before a time function where the command takes one (all of
// them otherwise), and the function.
std::size_t ReadTime(const Parameters& p, const CommandInfo& info, Command& command)
{
    // A command without a time function treats all its parameters as numbers, so the caller's
    // count check applies to them all.
    if (!info.timed)
        return p.count();
    // first is where TimeFunctionStart places the function's start; first equal to the count means
    // no function was written.
    const std::size_t first = TimeFunctionStart(p);
    if (first < p.count())
    {
        // Rebuilds the command as far as the function from the raw parameters, such as "Source (2"
        // or "#Point load: (0, 5", to hand to ReadTimeShape.
        std::string written = std::string(info.display) + (info.display[0] == '#' ? ": (" : " (");
        for (std::size_t i = 0; i < first; ++i)
            written += (i == 0 ? "" : ", ") + p.raw(i);
        command.time = ReadTimeShape(p, first, written, command.line);
    }
    return first;
}

// A constant, or the values at the start and the end of the region; a
// source or load may then take a time function.
void ReadCoefficient(const Parameters& p, const CommandInfo& info, Command& command)
{
    // numbers counts the parameters before any time function, or all of them where there is none.
    const std::size_t numbers = ReadTime(p, info, command);
    // With no function, requireCount gives the usual count and parentheses messages; with one,
    // only the count before it is checked, on the next line.
    if (numbers == p.count())
        p.requireCount(1, 2, info.usage);
    if (numbers < 1 || numbers > 2)
        p.fail("takes 1 or 2 numbers before its time function, not " + std::to_string(numbers) + ": write " +
               info.usage + ", then the function");
    for (std::size_t i = 0; i < numbers; ++i)
    {
        // One number is named by the symbol alone, two as start and end: Conductivity (1, 2)
        // checks a_start = 1 and a_end = 2 against the entry's range, here positive.
        const std::string name = std::string(info.symbol) + (numbers == 1 ? "" : (i == 0 ? "_start" : "_end"));
        command.numbers.push_back(NumberIn(p, i, name.c_str(), info.range));
    }
}

// Initial (u0), Initial (u0_start, u0_end) or Initial (Static); Velocity with numbers.
void ReadInitial(const Parameters& p, const CommandInfo& info, Command& command)
{
    // Checked before the Static branch, so three or more parameters fail on their count whichever
    // form is meant.
    p.requireCount(1, 2, info.usage);
    // Only the entry whose coefficient is u0 may take the word Static, and only where
    // TimeFunctionStart returns 0; Velocity goes on to ReadCoefficient, which reads each parameter
    // as a number.
    if (TimeFunctionStart(p) == 0 && info.coefficient == &Coefficients::u0)
    {
        // Static is the only choice, so word becomes 0 and numbers stay empty.
        command.word = p.word(0, "the initial field", {"Static"});
        if (p.count() != 1)
            p.fail("Static takes no numbers: write Initial (Static)");
        return;
    }
    ReadCoefficient(p, info, command);
}

void ReadNonlinear(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    // beta may be any finite number, zero and negative included.
    command.numbers = {p.number(0, "beta")};
}

// x and the value; a convective condition also the ambient value.
void ReadCondition(const Parameters& p, const CommandInfo& info, Command& command)
{
    // A convective condition takes x, h and uinf; every other condition takes x and its value.
    const bool convective = info.condition == ConditionKind::Convective;
    const std::size_t numbers = ReadTime(p, info, command);
    if (numbers == p.count())
        p.requireCount(convective ? 3 : 2, convective ? 3 : 2, info.usage);
    if (numbers != (convective ? 3u : 2u))
        p.fail("takes " + std::string(convective ? "3" : "2") + " numbers before its time function, not " +
               std::to_string(numbers) + ": write " + info.usage + ", then the function");
    // x may be any number; the value is checked against the entry's range under its symbol, so
    // Spring's k and Convective's h must be positive.
    command.numbers = {p.number(0, "x"), NumberIn(p, 1, info.symbol, info.range)};
    if (convective)
        command.numbers.push_back(p.number(2, "uinf"));
}

void ReadValueAt(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.numbers = {p.number(0, "x")};
}

std::string SixFigures(double x)
{
    // 32 characters hold any double in "%.6g", whose longest form is a sign, six digits, a point
    // and an exponent of three digits.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", x);
    return text;
}

// t_end and dt, dt dividing t_end into N whole steps (to 1e-9 relative).
void ReadTimes(const Parameters& p, Command& command)
{
    // ReadSolve calls this only for words 3 and 4, Transient and Dynamic.
    const char* analysis = command.word == 3 ? "Transient" : "Dynamic";
    // Counted here rather than by requireCount, so the message names the analysis and both numbers
    // it needs.
    if (p.count() != 3)
        p.fail(std::string(analysis) + " needs the end time and the step: write Solve (" + analysis + ", t_end, dt)");
    const double end = p.positive(1, "t_end"), step = p.positive(2, "dt");
    // Both are positive and finite, yet the ratio can overflow to infinity, as 1e300 / 1e-300
    // does; the upper check below then fails, since its comparison is false.
    const double ratio = end / step;
    // The tolerance lets dt exceed t_end by a rounding error and still count as one step.
    if (!(ratio >= 1.0 - 1e-9))
        p.fail("the step dt = " + NumberText(step) + " is longer than t_end = " + NumberText(end));
    // Half a step of slack, so a ratio that rounds to kMostSteps passes.
    if (!(ratio <= kMostSteps + 0.5))
        p.fail("t_end / dt = " + SixFigures(ratio) + " steps, above the limit of " + std::to_string(kMostSteps));
    const double steps = std::round(ratio);
    // Relative tolerance: t_end = 1, dt = 0.3 gives a ratio of 3.33, so 3 steps, 0.9 against 1,
    // off by 0.1, and it fails; dt = 0.25 gives exactly 4.
    if (std::fabs(steps * step - end) > 1e-9 * end)
        p.fail("t_end = " + NumberText(end) + " is not a whole multiple of dt = " + NumberText(step) +
               " (t_end / dt = " + SixFigures(ratio) + "): choose dt = t_end / N for a whole number N");
    // The step count is stored rounded, after t_end and dt.
    command.numbers = {end, step, steps};
}

void ReadSolve(const Parameters& p, const CommandInfo& info, Command& command)
{
    // The widest count of any analysis is checked first; each word then narrows it.
    p.requireCount(1, 3, info.usage);
    // Words 0 to 4 are Static, Modes, Buckling, Transient and Dynamic, the indexes the branches
    // below test.
    command.word = p.word(0, "the analysis", {"Static", "Modes", "Buckling", "Transient", "Dynamic"});
    if (command.word == 0 && p.count() != 1)
        p.fail("Static takes no count: write Solve (Static)");
    if (command.word == 1 || command.word == 2)
    {
        const bool modes = command.word == 1;
        if (p.count() != 2)
            p.fail(modes ? "Modes needs the number of modes: write Solve (Modes, k)"
                         : "Buckling needs the number of buckling modes: write Solve (Buckling, k)");
        // k is kept as a double in numbers.
        command.numbers = {static_cast<double>(
            p.integer(1, modes ? "the number of modes k" : "the number of buckling modes k", 1, 100000))};
    }
    if (command.word >= 3)
        ReadTimes(p, command);
}

void ReadScheme(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(2, 3, info.usage);
    // Words 0 to 2 are Theta, Newmark and Adaptive; usage below is indexed by the same numbers, so
    // the two lists must stay in step.
    command.word = p.word(0, "the scheme", {"Theta", "Newmark", "Adaptive"});
    // Newmark takes two numbers after its word, the others one.
    const std::size_t wanted = command.word == 1 ? 3 : 2;
    const char* usage[] = {"Scheme (Theta, theta)", "Scheme (Newmark, beta, gamma)", "Scheme (Adaptive, tol)"};
    if (p.count() != wanted)
        p.fail(std::string("takes ") + (wanted == 3 ? "two numbers" : "one number") + " after " +
               Quoted(p.text(0, "the scheme")) + ": write " + usage[command.word]);
    if (command.word == 0)
    {
        const double theta = p.notNegative(1, "theta");
        // notNegative has already rejected values below 0, so only the upper bound is checked
        // here.
        if (theta > 1.0)
            p.fail("theta must lie from 0 to 1, not " + NumberText(theta));
        command.numbers = {theta};
    }
    else if (command.word == 1)
    {
        const double beta = p.positive(1, "beta"), gamma = p.number(2, "gamma");
        // Negated, so only values from 1/2 up pass; beta has been checked positive.
        if (!(gamma >= 0.5))
            p.fail("gamma must be at least 1/2 (below it the scheme amplifies), not " + NumberText(gamma));
        command.numbers = {beta, gamma};
    }
    else
    {
        const double tolerance = p.positive(1, "tol");
        // Together with positive, tol must lie strictly between 0 and 1.
        if (!(tolerance < 1.0))
            p.fail("tol is relative to the largest magnitude of the solution and must lie below 1, not " +
                   NumberText(tolerance));
        command.numbers = {tolerance};
    }
}

void ReadDamping(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(2, 2, info.usage);
    // Either value may be zero.
    command.numbers = {p.notNegative(0, "alpha"), p.notNegative(1, "beta")};
}

void ReadHistory(const Parameters& p, const CommandInfo& info, Command& command)
{
    // The upper limit is checked before requireCount, so the message names the limit; requireCount
    // then catches no parameters or missing parentheses.
    if (p.count() > static_cast<std::size_t>(kMostHistories))
        p.fail("takes at most " + std::to_string(kMostHistories) + " positions, not " + std::to_string(p.count()));
    p.requireCount(1, kMostHistories, info.usage);
    for (std::size_t i = 0; i < p.count(); ++i)
        command.numbers.push_back(p.number(i, ("x" + std::to_string(i + 1)).c_str()));
}

void ReadSnapshots(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(1, 1, info.usage);
    command.numbers = {static_cast<double>(p.integer(0, "k", 1, 100000))};
}

void ReadNewton(const Parameters& p, const CommandInfo& info, Command& command)
{
    p.requireCount(2, 2, info.usage);
    const double tolerance = p.positive(0, "tol");
    if (!(tolerance < 1.0))
        p.fail("tol is relative to the first residual and must lie below 1, not " + NumberText(tolerance));
    // maxit is stored as a double after tol.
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
    // text has already rejected a name written with a space or '#' inside; the empty and folder
    // checks follow.
    const std::string& name = p.text(0, "the name");
    if (name.empty())
        p.fail("the name is empty");
    if (!NamesAFile(name))
        p.fail(Quoted(name) + " names a folder, not a file: write Output (folder/name)");
    // The name is stored as read, in the Command's text rather than its numbers.
    command.text = name;
}

void ReadParameters(const Parameters& p, const CommandInfo& info, Command& command)
{
    // The reader is chosen by the table entry's keyword, not the written name: Domain and Region
    // share ReadInterval, every coefficient shares ReadCoefficient, and Initial and Velocity both
    // reach ReadInitial.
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
    case Keyword::Scheme: ReadScheme(p, info, command); break;
    case Keyword::Initial: ReadInitial(p, info, command); break;
    case Keyword::Damping: ReadDamping(p, info, command); break;
    case Keyword::History: ReadHistory(p, info, command); break;
    case Keyword::Snapshots: ReadSnapshots(p, info, command); break;
    case Keyword::Newton: ReadNewton(p, info, command); break;
    case Keyword::Refine: ReadRefine(p, info, command); break;
    case Keyword::Output: ReadOutput(p, info, command); break;
    }
}

} // namespace

Command ParseCommand(const Statement& statement)
{
    // CommandKey folds case and underscores before the exact lookup, so "Fixed_Value" and
    // "fixed__value" find the same entry.
    const CommandInfo* info = FindCommand(CommandKey(statement.name));
    if (info == nullptr)
        UnknownCommand(statement);
    // The display name starts every message Parameters gives, as "Domain: ...".
    const Parameters p(statement, info->display);
    // word starts at -1, meaning no word was read; numbers and text start empty and time
    // default-constructed.
    Command command{info, statement.line, {}, -1, {}, {}};
    ReadParameters(p, *info, command);
    return command;
}

} // namespace fem1d::app
