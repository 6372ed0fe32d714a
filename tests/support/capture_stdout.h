#ifndef FEM1D_TESTS_CAPTURE_STDOUT_H
#define FEM1D_TESTS_CAPTURE_STDOUT_H

#include <iostream>
#include <sstream>
#include <string>

// Collects what is written to std::cout while it lives, and restores the
// stream's buffer and format settings afterwards (the element report leaves
// its format on std::cout on purpose).
class CaptureStdout
{
public:
    explicit CaptureStdout(bool resetFormat = true)
        : old_(std::cout.rdbuf(buffer_.rdbuf())), flags_(std::cout.flags()), precision_(std::cout.precision())
    {
        if (resetFormat)
        {
            std::cout.flags(std::ios::dec | std::ios::skipws);
            std::cout.precision(6);
        }
    }
    ~CaptureStdout()
    {
        std::cout.rdbuf(old_);
        std::cout.flags(flags_);
        std::cout.precision(precision_);
    }
    CaptureStdout(const CaptureStdout&) = delete;
    CaptureStdout& operator=(const CaptureStdout&) = delete;

    // What was written since the last call.
    std::string Take()
    {
        std::string text = buffer_.str();
        buffer_.str("");
        return text;
    }

private:
    std::ostringstream buffer_;
    std::streambuf* old_;
    std::ios::fmtflags flags_;
    std::streamsize precision_;
};

#endif
