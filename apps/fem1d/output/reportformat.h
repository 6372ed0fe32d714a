#ifndef FEM1D_APP_OUTPUT_REPORTFORMAT_H
#define FEM1D_APP_OUTPUT_REPORTFORMAT_H

#include <string>

namespace fem1d::app
{

// printf into a string: the report's columns are fixed widths. Lines of
// up to 511 bytes.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A number of the report, to six figures: empty for NaN, and no "-0" (a
// zero is a zero in a report).
std::string G(double x);

// The line without the spaces at its end.
std::string Trimmed(std::string line);

} // namespace fem1d::app

#endif
