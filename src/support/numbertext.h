#ifndef FEM1D_NUMBERTEXT_H
#define FEM1D_NUMBERTEXT_H

#include <charconv>
#include <string>

namespace fem1d
{

// The shortest text that reads back to the same double ("0.1", "2.1e+11").
inline std::string NumberText(double x)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

} // namespace fem1d

#endif
