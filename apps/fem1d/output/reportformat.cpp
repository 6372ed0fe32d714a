/*
 * Formatting helpers for the report: Format prints into a fixed 512-byte buffer, G writes
 * six-figure numbers, and Trimmed drops trailing spaces.
 */
#include "output/reportformat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace fem1d::app
{

std::string Format(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string G(double x)
{
    if (std::isnan(x))
        return "";
    // -0.0 compares equal to 0.0, so both are printed as "0".
    return Format("%.6g", x == 0.0 ? 0.0 : x);
}

std::string Trimmed(std::string line)
{
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace fem1d::app
