/*
 * Builds one element's stiffness, mass and load for several fields out of the Element's separate
 * computations for each pair of fields. prepare must run first for each element: it sets the
 * element's functions and, where a solution is given, each field's solution. stiffness, mass and
 * load then group the selected parts by their (test, trial) field pair. The Element computes each
 * pair in turn with the right field's solution. Each result is combined through the pair's
 * function tables into a local sum, which is written back into the Element's own matrix or vector
 * at the end.
 */
#include "assembly/combinedfields.h"

namespace fem1d
{

CombinedFields::CombinedFields(const Discretisation& discretisation, FormBinding& binding)
    : discretisation_(discretisation), binding_(binding), fieldSolution_(N, 0.0)
{
}

void CombinedFields::prepare(int e, const double* u)
{
    functions_ = FunctionsOf(discretisation_, e);
    solution_ = u != nullptr;
    if (solution_)
        for (int f = 0; f < functions_.fieldCount; ++f)
            functions_.combine(f, u, hermite_[f]);
}

void CombinedFields::split(const FormBinding::Selection& parts)
{
    // pairs_ is only cleared, never shrunk. Entries beyond pairFields_.size() stay empty and are
    // never read, because every loop runs over pairFields_.
    pairFields_.clear();
    for (std::size_t p = 0; p < pairs_.size(); ++p)
        pairs_[p].clear();
    constexpr int kStrain = ElementFunctions::kShearStrain;
    for (const FormBinding::Part& part : parts)
    {
        const std::pair<int, int> fields = part.product == Integrand::Product::ShearStrain
                                               ? std::make_pair(kStrain, kStrain)
                                               : std::make_pair(part.testField, part.trialField);
        // Pairs are found by linear search and kept in the order first seen. For example, parts
        // with fields (0,0), (1,0), (0,0) give pair (0,0) with two parts and pair (1,0) with one.
        std::size_t p = 0;
        while (p < pairFields_.size() && pairFields_[p] != fields)
            ++p;
        if (p == pairFields_.size())
            pairFields_.push_back(fields);
        if (pairs_.size() < pairFields_.size())
            pairs_.resize(pairFields_.size());
        pairs_[p].push_back(part);
    }
}

void CombinedFields::useSolutionOf(Element& element, int field)
{
    if (!solution_)
        return;
    // Any index at or past fieldCount, the shear strain's among them, takes field 0's solution.
    if (field >= functions_.fieldCount) // a shear strain's parts see w
        field = 0;
    for (int m = 0; m < N; ++m)
        fieldSolution_[m] = hermite_[field][m];
    element.set_m_db_Solution(fieldSolution_);
}

void CombinedFields::combine(const TNT::Array2D<double>& E, int test, int trial, Matrix& result) const
{
    const auto& A = functions_.of[test];
    const auto& B = functions_.of[trial];
    double EB[N][N]; // E B^T: Hermite test functions against the element's trial functions
    // Forming E B^T first costs two N^3 passes rather than one N^4 sum. The result is added to,
    // not stored, so the pairs accumulate into it.
    for (int m = 0; m < N; ++m)
        for (int j = 0; j < N; ++j)
        {
            double sum = 0.0;
            for (int n = 0; n < N; ++n)
                sum += E[m][n] * B[j][n];
            EB[m][j] = sum;
        }
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            double sum = 0.0;
            for (int m = 0; m < N; ++m)
                sum += A[i][m] * EB[m][j];
            result[i][j] += sum;
        }
}

// One computation of the Element for each pair of fields, combined into target (the Element's K or M).
template <class Compute>
void CombinedFields::matrix(Element& element, const FormBinding::Selection& parts, TNT::Array2D<double> target,
                            Compute compute)
{
    split(parts);
    // The sum is kept apart from target because each compute overwrites the Element's matrix that
    // target shows. It is copied into target only after the last pair.
    Matrix result = {};
    for (std::size_t p = 0; p < pairFields_.size(); ++p)
    {
        useSolutionOf(element, pairFields_[p].second);
        compute(pairs_[p]);
        combine(target, pairFields_[p].first, pairFields_[p].second, result);
    }
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
            target[i][j] = result[i][j];
}

void CombinedFields::stiffness(Element& element, const FormBinding::Selection& parts)
{
    matrix(element, parts, element.get_m_mdb_K(),
           [&](const FormBinding::Selection& pair)
           {
               binding_.selectStiffness(pair, element);
               element.CalculLocalMatrixK();
           });
}

void CombinedFields::mass(Element& element, const FormBinding::Selection& parts)
{
    matrix(element, parts, element.get_m_mdb_M(),
           [&](const FormBinding::Selection& pair)
           {
               binding_.selectMass(pair, element);
               element.CalculLocalMatrixM();
           });
}

void CombinedFields::load(Element& element, const FormBinding::Selection& parts)
{
    split(parts);
    if (solution_)
        binding_.beginElement(false); // no stiffness computation's slopes are this field's
    // F is a TNT view of the Element's force vector. Each CalculForce's values are read through
    // it, and the combined load is written back through it.
    TNT::Array1D<double> F = element.get_m_mdb_F();
    double result[N] = {};
    for (std::size_t p = 0; p < pairFields_.size(); ++p)
    {
        const int test = pairFields_[p].first;
        // Only the test field matters for a load part: its solution is set, and its table A_test
        // maps the Hermite load onto the element's unknowns. The pair's trial field is not used.
        useSolutionOf(element, test);
        binding_.selectLoads(pairs_[p], element);
        element.CalculForce();
        for (int i = 0; i < N; ++i)
            for (int m = 0; m < N; ++m)
                result[i] += functions_.of[test][i][m] * F[m];
    }
    for (int i = 0; i < N; ++i)
        F[i] = result[i];
}

} // namespace fem1d
