/*
 * Reads and checks one command's parameters one at a time, each read building on text: number
 * parses it, positive, notNegative and integer add range checks to number, and word matches it
 * against a list. Every failure goes through fail, which throws an InputError at the statement's
 * line with the command's display name in front.
 */
#include "language/parameters.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "support/numbertext.h"
#include "language/inputerror.h"

namespace fem1d::app
{

std::string LowerCase(const std::string& word)
{
    std::string lower = word;
    // Only ASCII A to Z change; other bytes, those of multibyte characters included, stay as they
    // are.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

void Parameters::fail(const std::string& message) const
{
    throw InputError(statement_.line, command_ + ": " + message);
}

void Parameters::requireCount(std::size_t fewest, std::size_t most, const char* usage) const
{
    const std::size_t n = count();
    if (n >= fewest && n <= most)
        return;
    const std::string hint = std::string("write ") + usage;
    // Without parentheses, any count outside the range gets the parentheses hint rather than a
    // count.
    if (!statement_.parenthesis)
        fail("the parameters go in parentheses: " + hint);
    const std::string expected =
        fewest == most ? std::to_string(fewest) : std::to_string(fewest) + " or " + std::to_string(most);
    fail("takes " + expected + (most == 1 ? " parameter" : " parameters") + ", not " + std::to_string(n) + ": " + hint);
}

const std::string& Parameters::text(std::size_t index, const char* name) const
{
    // Only a parameter with a written form is checked for a space or '#'; the text returned is the
    // one the reader left.
    if (index < statement_.written.size())
    {
        const std::string& written = statement_.written[index];
        const std::string as = std::string(name) + " is written " + Quoted(written);
        if (written.find('#') != std::string::npos)
            fail(as + ", with a '#' inside, which the reader drops: write it without (a comment starts with //)");
        if (written.find(' ') != std::string::npos)
            fail(as + ", with a space inside, which the reader drops: write it without spaces");
    }
    return statement_.parameters[index];
}

double Parameters::number(std::size_t index, const char* name) const
{
    const std::string& written = text(index, name);
    // Empty text comes from two commas in a row; ruling it out also gives *begin below a character
    // to read.
    if (written.empty())
        fail(std::string(name) + " is missing (two commas in a row?)");
    const char* begin = written.data();
    const char* end = begin + written.size();
    // A leading "+" is accepted; from_chars takes only a "-".
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    double value = 0.0;
    // For "+" alone or "+-5" the sign stays, so from_chars stops at once and they fail below as
    // not numbers.
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // The whole text must be consumed: "3x" fails here, and so does "abc", where from_chars leaves
    // ptr at the start.
    if (result.ptr != end)
        fail(std::string(name) + " must be a number, not " + Quoted(written));
    // from_chars consumes an out-of-range value such as "1e999" in full, so it passes the check
    // above and is reported here.
    if (result.ec == std::errc::result_out_of_range)
        fail(std::string(name) + " = " + Quoted(written) + " is beyond the range of double precision");
    // from_chars accepts "inf" and "nan", which the finiteness check rejects.
    if (result.ec != std::errc() || !std::isfinite(value))
        fail(std::string(name) + " must be a finite number, not " + Quoted(written));
    return value;
}

double Parameters::positive(std::size_t index, const char* name) const
{
    const double value = number(index, name);
    // Negated, so zero and -0 fail.
    if (!(value > 0.0))
        fail(std::string(name) + " must be positive, not " + NumberText(value));
    return value;
}

double Parameters::notNegative(std::size_t index, const char* name) const
{
    const double value = number(index, name);
    // -0 passes, since it compares equal to 0.
    if (value < 0.0)
        fail(std::string(name) + " must be zero or positive, not " + NumberText(value));
    return value;
}

int Parameters::integer(std::size_t index, const char* name, int fewest, int most) const
{
    const double value = number(index, name);
    // A whole value in any notation counts: "1e6" and "2.0" both pass.
    if (value != std::floor(value))
        fail(std::string(name) + " must be a whole number, not " + NumberText(value));
    // The range is checked on the double before the cast, so the cast only sees values from fewest
    // to most.
    if (value < fewest || value > most)
        fail(std::string(name) + " must be from " + std::to_string(fewest) + " to " + std::to_string(most) + ", not " +
             NumberText(value));
    return static_cast<int>(value);
}

int Parameters::word(std::size_t index, const char* name, std::initializer_list<const char*> words) const
{
    const std::string lower = LowerCase(text(index, name));
    std::string choices;
    int choice = 0;
    for (const char* candidate : words)
    {
        // Returns on the first match, so choices is complete only where nothing matched.
        if (lower == LowerCase(candidate))
            return choice;
        // Separators as in "Static, Modes or Buckling".
        choices += (choice == 0 ? "" : (choice + 1 == static_cast<int>(words.size()) ? " or " : ", "));
        choices += candidate;
        ++choice;
    }
    // The message quotes the parameter as the reader left it.
    fail(std::string(name) + " must be " + choices + ", not " + Quoted(statement_.parameters[index]));
}

} // namespace fem1d::app
