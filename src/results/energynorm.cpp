/*
 * Computes the energy norm of a solution: the assembler's stiffness energy of the unknowns plus k
 * u^2 for each spring and each Robin term, then the square root.
 */
#include "results/energynorm.h"

#include <algorithm>
#include <cmath>

#include "assembly/assembler.h"
#include "support/problemerror.h"

namespace fem1d
{

double EnergyNorm(const Model& model, const FieldSolution& solution)
{
    // A solution with another unknown count is refused before U is indexed by the conditions'
    // unknowns.
    if (solution.unknowns().size() != static_cast<std::size_t>(model.discretisation().unknownCount()))
        throw ProblemError("the solution has " + std::to_string(solution.unknowns().size()) +
                           " unknowns and the model " + std::to_string(model.discretisation().unknownCount()) +
                           ": it is not a solution of this model");
    const double* U = solution.unknowns().data();
    Assembler assembler(model.discretisation(), model.form());
    // Summed in long double, so the springs' and Robin terms' shares add to the element energy
    // with less rounding.
    long double energy = assembler.stiffnessEnergy(U);
    for (const Conditions::Spring& spring : model.conditions().springs())
        energy += static_cast<long double>(spring.stiffness) * U[spring.unknown] * U[spring.unknown];
    for (const Conditions::Robin& robin : model.conditions().robin())
        energy += static_cast<long double>(robin.coefficient) * U[robin.unknown] * U[robin.unknown];
    // A total that rounding leaves slightly negative gives 0 rather than the NaN of a negative
    // root.
    return static_cast<double>(std::sqrt(std::max(energy, 0.0L)));
}

} // namespace fem1d
