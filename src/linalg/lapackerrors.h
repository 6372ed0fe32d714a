#ifndef FEM1D_LINALG_LAPACKERRORS_H
#define FEM1D_LINALG_LAPACKERRORS_H

namespace fem1d
{

// LAPACK (and ARPACK through it) reports an argument it refuses by calling
// xerbla_, whose library version prints a line and stops the process with
// status 0: a failure that looks like success. The toolkit defines its own
// xerbla_, which records the routine and the argument and returns; the
// routine then returns without a result, and its caller asks here.
//
// Clears the record before a call.
void ClearLapackArgumentError();
// A ProblemError, saying that the toolkit itself is at fault, where a
// routine refused an argument since the last clear; what names the step.
void CheckLapackArguments(const char* what);

} // namespace fem1d

#endif
