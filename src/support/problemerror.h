#ifndef FEM1D_PROBLEMERROR_H
#define FEM1D_PROBLEMERROR_H

#include <stdexcept>
#include <string>

namespace fem1d
{

// A problem that cannot be solved as given: a mesh, a condition or a system
// that the solvers refuse, with a message in the problem's own terms (where,
// what is wrong, what to change). No result accompanies it.
class ProblemError : public std::runtime_error
{
public:
    explicit ProblemError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace fem1d

#endif
