#ifndef FEM1D_APP_LANGUAGE_COMMANDPARSER_H
#define FEM1D_APP_LANGUAGE_COMMANDPARSER_H

#include <string>
#include <vector>

#include "language/commands.h"
#include "language/statements.h"

namespace fem1d::app
{

// One command with its parameters read and checked on their own.
struct Command
{
    const CommandInfo* info;
    int line;
    std::vector<double> numbers; // the numbers given, whole numbers too
    int word = -1;               // the word chosen, as its place in the command's list of words
    std::string text;            // Output: the name
    TimeShape time;              // a time function after the numbers
};

// The statement as a command of the language, its parameters of the right
// number, kind and range. An InputError at the statement's line names what
// is wrong: an unknown command with the one meant, where it can tell.
Command ParseCommand(const Statement& statement);

} // namespace fem1d::app

#endif
