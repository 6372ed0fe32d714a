#ifndef FEM1D_APP_STUDY_SOLVEFAILURE_H
#define FEM1D_APP_STUDY_SOLVEFAILURE_H

#include "fem1d.h"
#include "language/inputerror.h"
#include "language/problem.h"

namespace fem1d::app
{

// A solve the toolkit refused, said in the problem's terms: at the line of
// the command that can change it, and without the toolkit's own names
// (its terms, classes, arithmetics, the libraries beneath it), which a user
// of fem1d never meets. A conductivity a(x)(1 + beta u) that is not
// positive on Newton's solution, and Newton's failures, are errors at the
// Nonlinear command of the region concerned (Newton's iteration limit at
// Newton where it is given); the rest at Solve, or Equation. mesh is the
// level's, level its place in a convergence study.
InputError SolveFailure(const ProblemError& error, const Problem& problem, const Mesh& mesh, int level);

// A solve's warning of round-off, in the same terms: the accuracy fem1d
// aims for, and what in the problem lowers the round-off.
std::string SolveWarning(const std::string& warning);

} // namespace fem1d::app

#endif
