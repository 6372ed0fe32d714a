#include "language/statements.h"

#include <limits>
#include <stdexcept>

#include "parsor.h"
#include "language/inputerror.h"

namespace fem1d::app
{

namespace
{

// Editors may begin a UTF-8 file with it; it is no part of the first command.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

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
    // The parameters as written, split where the reader splits them.
    std::vector<std::string> written;
};

// Scans a line by the reader's rules, a character at a time, in one of
// three places: in a long comment, in the parentheses, or outside both.
// longComment says whether a long comment is open, before and after.
class LineScanner
{
public:
    LineScanner(const std::string& line, bool& longComment) : line_(line), longComment_(longComment) {}

    LineShape scan()
    {
        while (next_ < line_.size())
        {
            if (longComment_)
                inLongComment();
            else if (shape_.openParenthesis)
                inParenthesis();
            else if (!outside())
                break;
        }
        return shape_;
    }

private:
    const std::string& line_;
    bool& longComment_;
    LineShape shape_;
    bool opened_ = false, closed_ = false; // the parameters' parentheses
    std::size_t next_ = 0;

    void inLongComment()
    {
        if (line_[next_] == '*' && next_ + 1 < line_.size() && line_[next_ + 1] == '/')
        {
            longComment_ = false;
            next_ += 2;
        }
        else
            ++next_;
    }

    // Within the parentheses the reader splits at "," and "(", and turns
    // ":" into a parameter of its own; every other character is kept.
    void inParenthesis()
    {
        const char c = line_[next_++];
        std::vector<std::string>& written = shape_.written;
        if (c == ')')
        {
            shape_.openParenthesis = false;
            closed_ = true;
        }
        else if (c == '(')
        {
            shape_.secondParenthesis = true;
            written.emplace_back();
        }
        else if (c == ',')
            written.emplace_back();
        else if (c == ':')
            written.insert(written.end(), {":", ""});
        else
            written.back() += c;
    }

    // False where a short comment takes the rest of the line.
    bool outside()
    {
        switch (line_[next_++])
        {
        case '/':
            if (next_ >= line_.size() || line_[next_] == '/')
                return false;
            // The star is examined inside the comment, so "/*/" closes at once.
            if (line_[next_] == '*')
            {
                longComment_ = true;
                shape_.opensLongComment = true;
            }
            break;
        case '(':
            if (opened_)
                shape_.secondParenthesis = true;
            else
                shape_.written.emplace_back();
            opened_ = true;
            shape_.parenthesis = true;
            shape_.openParenthesis = true;
            break;
        case ')': // dropped by the reader
        case ' ':
        case ':': break;
        default:
            shape_.content = true;
            if (closed_)
                shape_.contentAfterClose = true;
            break;
        }
        return true;
    }
};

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

// A carriage return before the line feed is dropped; tabs and the other
// spaces count as spaces.
void NormaliseSpaces(std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    for (char& c : line)
        if (c == '\t' || c == '\r' || c == '\v' || c == '\f')
            c = ' ';
}

// The line's words as the command-file reader reads them, its state carried
// from line to line; the scanner, which ran first, must agree with it.
std::vector<std::string> ReadWords(const std::string& line, int lineNumber, Parsor<double>::State& state,
                                   bool longComment, const LineShape& shape)
{
    std::string joinedWords;
    Parsor<double>::ReadLine(line, state, joinedWords);
    if (state.l_b_CommentaireLong != longComment || state.l_b_Paranthese != shape.openParenthesis)
        throw std::logic_error("the line scanner and the command-file reader disagree on line " +
                               std::to_string(lineNumber));
    return SplitWords(joinedWords);
}

// The rules of one command a line, beyond the reader's.
void CheckOneCommand(int lineNumber, const LineShape& shape, bool longComment, const std::vector<std::string>& words)
{
    const std::string command = words.empty() ? std::string() : Printable(words[0]) + ": ";
    if (shape.openParenthesis)
        throw InputError(lineNumber, command + "the parenthesis is not closed on this line (a command and its "
                                               "parameters stand on one line)");
    if (longComment && shape.content)
        throw InputError(lineNumber, "the long comment opened on this line and not closed on it hides the "
                                     "command before it: close it on this line, or start it on a line of "
                                     "its own");
    if (!words.empty() && (shape.contentAfterClose || shape.secondParenthesis))
        throw InputError(lineNumber, command + "text follows the parameters: one command per line, its "
                                               "parameters in one pair of parentheses");
}

// A parameter as written, without the spaces around it.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

Statement MakeStatement(int lineNumber, const std::vector<std::string>& words, const LineShape& shape)
{
    Statement statement{lineNumber, words[0], {}, shape.parenthesis, {}};
    statement.parameters.assign(words.begin() + 1, words.end());
    // "Solve ()" has no parameter rather than an empty one.
    if (statement.parameters.size() == 1 && statement.parameters[0].empty())
        statement.parameters.clear();
    for (const std::string& written : shape.written)
        statement.written.push_back(Trimmed(written));
    if (statement.written.size() != statement.parameters.size())
        statement.written.clear();
    return statement;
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
    int commentLine = 0; // where the open long comment started
    std::string line;
    for (long long count = 1; std::getline(input, line); ++count)
    {
        // Counted beyond an int, lines could no longer be named.
        if (count > std::numeric_limits<int>::max())
            throw InputError(0, "more than " + std::to_string(std::numeric_limits<int>::max()) +
                                    " lines: this is not a problem file");
        const int lineNumber = static_cast<int>(count);
        if (lineNumber == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            line.erase(0, kByteOrderMark.size());
        NormaliseSpaces(line);
        const bool commentBefore = longComment;
        const LineShape shape = LineScanner(line, longComment).scan();
        const std::vector<std::string> words = ReadWords(line, lineNumber, state, longComment, shape);
        if (longComment && (!commentBefore || shape.opensLongComment))
            commentLine = lineNumber;
        CheckOneCommand(lineNumber, shape, longComment, words);
        if (!words.empty())
            statements.push_back(MakeStatement(lineNumber, words, shape));
    }
    if (longComment)
        throw InputError(commentLine, "the long comment opened here is never closed with */");
    return statements;
}

} // namespace fem1d::app
