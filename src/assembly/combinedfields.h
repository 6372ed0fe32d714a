#ifndef FEM1D_ASSEMBLY_COMBINEDFIELDS_H
#define FEM1D_ASSEMBLY_COMBINEDFIELDS_H

#include <utility>
#include <vector>

#include "assembly/formbinding.h"
#include "element.h"
#include "mesh/discretisation.h"
#include "mesh/elementfunctions.h"

namespace fem1d
{

// The element matrices and loads of a discretisation of several fields.
// The Element integrates each pair of fields' parts over its own cubic
// Hermite functions, which span every field's functions
// (mesh/elementfunctions.h); the element's matrix is then the combination
// K_ij = sum over m, n of A_test[i][m] E_mn A_trial[j][n], and its load
// F_i = sum over m of A_test[i][m] E_m. The result is left in the Element's
// own K, M or F, in global signs, where the assembler reads it as it reads
// a single field's.
//
// The parts of a shear strain's product are combined with the strains of
// the element's unknowns (ElementFunctions::kShearStrain) on both sides.
//
// In a nonlinear assembly each part sees (Point::u, Point::dudx) of the
// field of its trial function (w for a shear strain), a load part u of its
// test function's field;
// a load or mass coefficient that reads dudx sees no number, and the
// assembler reports it as not finite.
class CombinedFields
{
public:
    // Both must outlive this.
    CombinedFields(const Discretisation& discretisation, FormBinding& binding);

    // Element e's functions, and its solution where u (its unknowns in
    // global signs, null for zero) is given.
    void prepare(int e, const double* u);
    void stiffness(Element& element, const FormBinding::Selection& parts);
    void mass(Element& element, const FormBinding::Selection& parts);
    void load(Element& element, const FormBinding::Selection& parts);
    // The element functions depend on the element's length only (for the
    // Timoshenko interpolation, every element has the same shear ratio), so
    // that the assembler may keep element matrices per length.
    bool lengthOnly() const { return discretisation_.uniformShearRatio(); }

private:
    static constexpr int N = ElementFunctions::kUnknowns;
    using Matrix = double[N][N];

    const Discretisation& discretisation_;
    FormBinding& binding_;
    ElementFunctions functions_;
    bool solution_ = false;
    double hermite_[ElementFunctions::kMostFields][N] = {}; // each field's solution on the Hermite functions
    TNT::Array1D<double> fieldSolution_;
    std::vector<FormBinding::Selection> pairs_;   // the parts of one pair of fields each
    std::vector<std::pair<int, int>> pairFields_; // (test, trial) of each

    void split(const FormBinding::Selection& parts);
    void useSolutionOf(Element& element, int field);
    // result += A_test^T-combination of the Hermite matrix E (rows test, columns trial).
    void combine(const TNT::Array2D<double>& E, int test, int trial, Matrix& result) const;
    template <class Compute>
    void matrix(Element& element, const FormBinding::Selection& parts, TNT::Array2D<double> target, Compute compute);
};

} // namespace fem1d

#endif
