#ifndef FEM1D_APP_LANGUAGE_STATEMENTS_H
#define FEM1D_APP_LANGUAGE_STATEMENTS_H

#include <istream>
#include <string>
#include <vector>

namespace fem1d::app
{

// One command of a problem file: its line, its name as written and its
// parameters, as the toolkit's command-file reader translates them.
struct Statement
{
    int line;
    std::string name;
    std::vector<std::string> parameters;
    bool parenthesis; // the parameters stood in parentheses
    // Each parameter as written, its spaces and "#" kept (the reader drops
    // them: "1 3" reads as 13); empty where they do not pair with parameters.
    std::vector<std::string> written;
};

// Splits a problem file into its commands, one a line. Besides the reader's
// own rules, a problem file keeps each command on its line: parameters
// close on the line that opens them, nothing but comments follows them, and
// a long comment does not swallow a command written before it. Tabs count as
// spaces, a carriage return before the line feed is ignored, and so is a
// UTF-8 byte-order mark at the start. An InputError names the line that
// breaks these rules.
std::vector<Statement> ReadStatements(std::istream& input);

// A word as it may appear in a message: printable ASCII only, and short;
// Quoted puts it in single quotes.
std::string Printable(const std::string& word);
std::string Quoted(const std::string& word);

} // namespace fem1d::app

#endif
