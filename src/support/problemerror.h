#ifndef FEM1D_SUPPORT_PROBLEMERROR_H
#define FEM1D_SUPPORT_PROBLEMERROR_H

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

// A coefficient that must stay positive (a conductivity, a rigidity) is not,
// at x, on the data or on the solution found: which term, where, its value.
class CoefficientError : public ProblemError
{
public:
    CoefficientError(const std::string& message, std::string term, double x, double value)
        : ProblemError(message), term_(std::move(term)), x_(x), value_(value)
    {
    }
    const std::string& term() const { return term_; }
    double x() const { return x_; }
    double value() const { return value_; }

private:
    std::string term_;
    double x_, value_;
};

} // namespace fem1d

#endif
