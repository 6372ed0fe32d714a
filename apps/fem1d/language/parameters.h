#ifndef FEM1D_APP_LANGUAGE_PARAMETERS_H
#define FEM1D_APP_LANGUAGE_PARAMETERS_H

#include <initializer_list>
#include <string>

#include "language/statements.h"

namespace fem1d::app
{

// The parameters of one command, read with messages that name the command,
// the parameter and what it must be. Every failure is an InputError at the
// command's line.
class Parameters
{
public:
    Parameters(const Statement& statement, std::string command) : statement_(statement), command_(std::move(command)) {}

    std::size_t count() const { return statement_.parameters.size(); }
    // Fails unless the command has from fewest to most parameters;
    // usage is how the command is written, "Domain (x0, x1)".
    void requireCount(std::size_t fewest, std::size_t most, const char* usage) const;

    // A finite number in decimal or exponent notation.
    double number(std::size_t index, const char* name) const;
    double positive(std::size_t index, const char* name) const;
    double notNegative(std::size_t index, const char* name) const;
    // A whole number from fewest to most ("1e6" is one).
    int integer(std::size_t index, const char* name, int fewest, int most) const;
    // The index of the word among words, compared without case.
    int word(std::size_t index, const char* name, std::initializer_list<const char*> words) const;
    // The parameter's text; fails where it was written with a space or a
    // "#" inside, which the reader drops: "1 3" would read as 13.
    const std::string& text(std::size_t index, const char* name) const;
    // The parameter as the reader left it, unchecked.
    const std::string& raw(std::size_t index) const { return statement_.parameters[index]; }

    [[noreturn]] void fail(const std::string& message) const;

private:
    const Statement& statement_;
    std::string command_;
};

// The word in lower case (ASCII letters only).
std::string LowerCase(const std::string& word);

} // namespace fem1d::app

#endif
