#include "linalg/lapackerrors.h"

#include <cstddef>
#include <string>

#include "support/problemerror.h"

namespace
{

thread_local std::string g_refused; // "DLASCL, argument 4"; empty where none

} // namespace

// LAPACK's error handler (Fortran calling convention, with the hidden length
// of the routine's name), replacing the library's, which stops the process.
extern "C" void xerbla_(const char* name, const int* argument, std::size_t length)
{
    std::string routine(name, length);
    while (!routine.empty() && routine.back() == ' ')
        routine.pop_back();
    if (g_refused.empty())
        g_refused = routine + ", argument " + std::to_string(*argument);
}

namespace fem1d
{

void ClearLapackArgumentError() { g_refused.clear(); }

void CheckLapackArguments(const char* what)
{
    if (g_refused.empty())
        return;
    const std::string refused = g_refused;
    g_refused.clear();
    throw ProblemError(std::string(what) + " failed: the linear-algebra library refused an argument (" + refused +
                       "); this is a fault of the toolkit, not of the problem: please report it with the problem");
}

} // namespace fem1d
