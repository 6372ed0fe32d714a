#ifndef FEM1D_RIGIDMOTION_H
#define FEM1D_RIGIDMOTION_H

#include <string>
#include <vector>

#include "linalg/bandmatrix.h"
#include "mesh/discretisation.h"
#include "precision/extended.h"

namespace fem1d
{

// Whether some rigid motion of the whole domain costs no energy in K (after
// the conditions): a translation (every value alike) or, with Hermite
// unknowns, a rotation w = a + b x. The energies of the two motions are
// compared with what rounding alone can leave of them: K's entries are
// summed with their magnitudes, and an energy within 64 units in the last
// place of that sum of zero counts as none. Returns an empty text when K holds
// every rigid motion, else what moves freely ("a translation", "a rotation
// about x = 0.5"). K is the whole system, or the rows and columns of the
// unknowns listed (the free ones of a modal analysis).
template <class T>
std::string FreeRigidMotion(const BandMatrix<T>& K, const Discretisation& discretisation,
                            const std::vector<int>* unknowns = nullptr);
template <>
std::string FreeRigidMotion(const BandMatrix<QuadExtended>& K, const Discretisation& discretisation,
                            const std::vector<int>* unknowns);

} // namespace fem1d

#endif
