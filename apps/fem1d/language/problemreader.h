#ifndef FEM1D_APP_LANGUAGE_PROBLEMREADER_H
#define FEM1D_APP_LANGUAGE_PROBLEMREADER_H

#include <istream>
#include <string>

#include "language/problem.h"

namespace fem1d::app
{

// Reads a problem file written in the problem language into a consistent
// Problem: every command known, every parameter of the right kind and
// range, the conditions inside the domain and fit for the physics. An
// InputError names the first command that is wrong (line 0: the file as a
// whole, such as a required command missing). name names the problem
// in the report; defaultOutput is the output prefix when the file
// gives no Output.
Problem ReadProblem(std::istream& input, const std::string& name, const std::string& defaultOutput);

} // namespace fem1d::app

#endif
