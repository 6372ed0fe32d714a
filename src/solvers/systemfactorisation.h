#ifndef FEM1D_SYSTEMFACTORISATION_H
#define FEM1D_SYSTEMFACTORISATION_H

#include "linalg/bandfactorisation.h"
#include "mesh/discretisation.h"

#include <string>

namespace fem1d
{

// Factorises an assembled system matrix (conditions applied) or throws a
// ProblemError that says, in the problem's terms, why it cannot be solved:
// a rigid motion that nothing holds, a breakdown of the factorisation at an
// unknown, or a matrix singular to working precision (a Cholesky pivot whose
// square is within 16 units in the last place of its diagonal entry).
// The messages of a problem that nothing holds (freeMotion as
// FreeRigidMotion names it, found in double or in extended precision) and of
// a factorisation that broke down at an unknown.
std::string NotHeldMessage(const std::string& freeMotion, bool inDouble);
std::string BreakdownMessage(FactorisationMethod method, const std::string& unknown);

BandFactorisation FactoriseSystem(BandMatrix<double> matrix, FactorisationMethod method,
                                  const Discretisation& discretisation);

} // namespace fem1d

#endif
