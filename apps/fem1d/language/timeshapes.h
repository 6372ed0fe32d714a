#ifndef FEM1D_APP_LANGUAGE_TIMESHAPES_H
#define FEM1D_APP_LANGUAGE_TIMESHAPES_H

#include <cstddef>
#include <string>

#include "language/parameters.h"
#include "language/problem.h"

namespace fem1d::app
{

// Where a time function starts among a command's parameters: the first
// that begins with a letter (no number does); count() where none does.
std::size_t TimeFunctionStart(const Parameters& p);

// The time function whose name stands at parameter first, with its
// numbers: each shape's count and range checked, an InputError at the
// command's line otherwise. written is how the command is written up to
// the function, for the messages' examples ("Source (f").
TimeShape ReadTimeShape(const Parameters& p, std::size_t first, const std::string& written, int line);

// The shape's name as the language writes it.
const char* TimeShapeName(TimeShape::Kind kind);

} // namespace fem1d::app

#endif
