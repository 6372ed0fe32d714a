#ifndef FEM1D_APP_LANGUAGE_COMMANDS_H
#define FEM1D_APP_LANGUAGE_COMMANDS_H

#include <string>
#include <vector>

#include "language/problem.h"

namespace fem1d::app
{

// What a command does: how its parameters are read and where they go.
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
    Condition,
    ValueAt,
    Solve,
    Scheme,
    Initial, // Initial and Velocity: region by region, as a coefficient
    Damping,
    History,
    Snapshots,
    Newton,
    Refine,
    Output
};

// The physics a command belongs to.
enum class Scope
{
    Any,
    Diffusion,
    Beam,    // Equation (Beam) alone
    AnyBeam, // Equation (Beam) or Equation (Timoshenko)
    Timoshenko
};

// Whether a command of the scope belongs to a problem of the physics.
bool InScope(Scope scope, Physics physics);

// The values a coefficient, or a condition's value, may take.
enum class Range
{
    Any,
    Positive,
    NotNegative
};

// One command of the problem language, as the reader, the model builder and
// the report name it.
struct CommandInfo
{
    Keyword keyword;
    const char* key;     // the name lower-cased, a header's spaces as "_"
    const char* display; // in messages
    const char* usage;   // how it is written
    Scope scope;
    // Coefficients: the member set. Coefficients and conditions: the range
    // of the value and its symbol (a condition's in the report too).
    LinearFunction Coefficients::*coefficient;
    Range range;
    const char* symbol;
    // Conditions: their kind, and the condition as a message names it.
    ConditionKind condition;
    const char* conditionName;
    // A time function may follow the numbers (time-dependent analyses).
    bool timed;
};

// Every command, in the order the messages list them.
const std::vector<CommandInfo>& Commands();

// A command name as the reader leaves it, compared without case; a
// header's spaces became "_", so runs of them count once and none at the ends.
std::string CommandKey(const std::string& name);

// The command whose key is key; null where there is none.
const CommandInfo* FindCommand(const std::string& key);

// The command that gives a condition of this kind.
const CommandInfo& ConditionCommand(ConditionKind kind);

} // namespace fem1d::app

#endif
