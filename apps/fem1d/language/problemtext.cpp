/*
 * Collects a problem file's bytes part by part as they are read. Each append checks the size
 * first, then looks for a NUL in the new part, and only then keeps the part. The first line is
 * checked for control characters once, as soon as it is complete or 4096 bytes are held. take runs
 * that check if it never ran, then hands over the text.
 */
#include "language/problemtext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "language/inputerror.h"

namespace fem1d::app
{

namespace
{

const char* const kNotAProblemFile = ", so this is not a problem file (a problem file is text)";

// The first line's test looks this far for its end.
constexpr std::size_t kFirstLineLooked = 4096;

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f; }

} // namespace

void ProblemText::checkSize(unsigned long long size)
{
    if (size > kLargest)
        throw InputError(0, "the file has " + std::to_string(size) + " bytes, more than a problem file may have (" +
                                std::to_string(kLargest) + ")");
}

void ProblemText::append(const char* data, std::size_t size)
{
    checkSize(static_cast<unsigned long long>(text_.size()) + size);
    if (const void* nul = std::memchr(data, '\0', size))
    {
        const char* end = static_cast<const char*>(nul);
        // The NUL's line is one more than the line feeds before it: with "a\nb" held and "c\n\0"
        // appended, it is 1 + 1 + 1 = 3.
        const long long line = 1 + std::count(text_.begin(), text_.end(), '\n') + std::count(data, end, '\n');
        throw InputError(static_cast<int>(line), std::string("holds a NUL byte") + kNotAProblemFile);
    }
    text_.append(data, size);
    // Without the 4096-byte bound, a first line with no line feed would be checked only in take,
    // after all of the input was read.
    if (!firstLineChecked_ && (text_.find('\n') != std::string::npos || text_.size() >= kFirstLineLooked))
        checkFirstLine();
}

void ProblemText::checkFirstLine()
{
    firstLineChecked_ = true;
    const std::size_t end = std::min({text_.find('\n'), text_.size(), kFirstLineLooked});
    for (std::size_t i = 0; i < end; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        if (IsControl(c))
        {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02x", c);
            throw InputError(1, std::string("holds the control character ") + code + kNotAProblemFile);
        }
    }
}

std::string ProblemText::take()
{
    // A short file with no line feed never reaches the check in append.
    if (!firstLineChecked_)
        checkFirstLine();
    // The text is moved out, so take serves once.
    return std::move(text_);
}

} // namespace fem1d::app
