#ifndef FEM1D_APP_LANGUAGE_PROBLEMTEXT_H
#define FEM1D_APP_LANGUAGE_PROBLEMTEXT_H

#include <cstddef>
#include <string>

namespace fem1d::app
{

// The text of a problem file, taken in parts as they are read, refused as
// soon as it cannot be a problem file, so that reading /dev/zero or a
// binary file stops at once: a NUL byte anywhere, a control character on the
// first line (tabs, carriage returns and form feeds are text), or more than
// kLargest bytes. Each refusal is an InputError at the line concerned.
class ProblemText
{
public:
    // The longest problem file: lines counted in an int.
    static constexpr std::size_t kLargest = 2147483647;

    void append(const char* data, std::size_t size);
    // The text once all of it is appended.
    std::string take();

    // An InputError for a file of size bytes where that is more than kLargest.
    static void checkSize(unsigned long long size);

private:
    std::string text_;
    bool firstLineChecked_ = false;

    void checkFirstLine();
};

} // namespace fem1d::app

#endif
