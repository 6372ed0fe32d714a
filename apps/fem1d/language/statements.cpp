#include "language/statements.h"

#include <stdexcept>

#include "language/inputerror.h"
#include "parsor.h"

namespace fem1d::app
{

namespace
{

// What one line looks like beyond its words, found by the reader's own
// rules of comments and parentheses (parentheses hold text only).
struct LineShape
{
    bool content = false;           // something outside comments
    bool contentAfterClose = false; // something after the closing parenthesis
    bool secondParenthesis = false; // a "(" after the first one
    bool openParenthesis = false;   // still open at the end of the line
    bool opensLongComment = false;  // a long comment opened on this line
    bool parenthesis = false;       // parameters were opened
};

LineShape ScanLine(const std::string& line, bool& longComment)
{
    LineShape shape;
    bool opened = false, closed = false;
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n)
    {
        const char c = line[i];
        if (longComment)
        {
            if (c == '*' && i + 1 < n && line[i + 1] == '/')
            {
                longComment = false;
                i += 2;
            }
            else
                ++i;
            continue;
        }
        if (shape.openParenthesis)
        {
            if (c == ')')
            {
                shape.openParenthesis = false;
                closed = true;
            }
            else if (c == '(')
                shape.secondParenthesis = true;
            ++i;
            continue;
        }
        switch (c)
        {
        case '/':
            ++i;
            if (i >= n || line[i] == '/')
                return shape;
            // The star is examined inside the comment, so "/*/" closes at once.
            if (line[i] == '*')
            {
                longComment = true;
                shape.opensLongComment = true;
            }
            continue;
        case '(':
            if (opened)
                shape.secondParenthesis = true;
            opened = true;
            shape.parenthesis = true;
            shape.openParenthesis = true;
            break;
        case ')': // dropped by the reader
        case ' ':
        case ':': break;
        default:
            shape.content = true;
            if (closed)
                shape.contentAfterClose = true;
            break;
        }
        ++i;
    }
    return shape;
}

std::vector<std::string> SplitWords(const std::string& joinedWords)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < joinedWords.size())
    {
        const std::size_t end = joinedWords.find('\n', start);
        words.push_back(joinedWords.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

} // namespace

std::string Quoted(const std::string& word) { return "'" + Printable(word) + "'"; }

std::string Printable(const std::string& word)
{
    constexpr std::size_t kLongest = 40;
    std::string text;
    for (std::size_t i = 0; i < word.size() && i < kLongest; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        text += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (word.size() > kLongest)
        text += "...";
    return text;
}

std::vector<Statement> ReadStatements(std::istream& input)
{
    std::vector<Statement> statements;
    Parsor<double>::State state;
    bool longComment = false;
    int commentLine = 0;
    std::string line, joinedWords;
    for (int lineNumber = 1; std::getline(input, line); ++lineNumber)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (char& c : line)
            if (c == '\t' || c == '\r' || c == '\v' || c == '\f')
                c = ' ';

        const bool commentBefore = longComment;
        const LineShape shape = ScanLine(line, longComment);
        joinedWords.clear();
        Parsor<double>::ReadLine(line, state, joinedWords);
        if (state.l_b_CommentaireLong != longComment || state.l_b_Paranthese != shape.openParenthesis)
            throw std::logic_error("the line scanner and the command-file reader disagree on line " +
                                   std::to_string(lineNumber));
        if (longComment && (!commentBefore || shape.opensLongComment))
            commentLine = lineNumber;

        const std::vector<std::string> words = SplitWords(joinedWords);
        const std::string command = words.empty() ? std::string() : Printable(words[0]) + ": ";
        if (shape.openParenthesis)
            throw InputError(lineNumber, command + "the parenthesis is not closed on this line (a command and its "
                                                   "parameters stand on one line)");
        if (longComment && shape.content)
            throw InputError(lineNumber, "the long comment opened on this line and not closed on it hides the "
                                         "command before it: close it on this line, or start it on a line of "
                                         "its own");
        if (words.empty())
            continue;
        if (shape.contentAfterClose || shape.secondParenthesis)
            throw InputError(lineNumber, command + "text follows the parameters: one command per line, its "
                                                   "parameters in one pair of parentheses");

        Statement statement{lineNumber, words[0], {}, shape.parenthesis};
        statement.parameters.assign(words.begin() + 1, words.end());
        // "Solve ()" has no parameter rather than an empty one.
        if (statement.parameters.size() == 1 && statement.parameters[0].empty())
            statement.parameters.clear();
        statements.push_back(std::move(statement));
    }
    if (longComment)
        throw InputError(commentLine, "the long comment opened here is never closed with */");
    return statements;
}

} // namespace fem1d::app
