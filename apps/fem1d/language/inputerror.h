#ifndef FEM1D_APP_LANGUAGE_INPUTERROR_H
#define FEM1D_APP_LANGUAGE_INPUTERROR_H

#include <stdexcept>
#include <string>

namespace fem1d::app
{

// A problem file that cannot be solved as written: the line it concerns (0
// where no single line does) and a message that names the command and what
// to change. The program prints it as "fem1d: FILE:LINE: message".
class InputError : public std::runtime_error
{
public:
    InputError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}

    int line() const { return line_; }

private:
    int line_;
};

} // namespace fem1d::app

#endif
