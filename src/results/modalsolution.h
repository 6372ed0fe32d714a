#ifndef FEM1D_RESULTS_MODALSOLUTION_H
#define FEM1D_RESULTS_MODALSOLUTION_H

#include <vector>

#include "results/accuracy.h"
#include "results/fieldsolution.h"

namespace fem1d
{

// The lowest eigenpairs of K phi = lambda M phi, ascending, with the
// prescribed unknowns held at zero: omega = lambda^(1/2) (0 for a rigid
// motion's lambda at rounding level below zero), shapes M-orthonormal, each
// signed by ModeShapeSign. An index outside 0 to modeCount() - 1 is an
// std::out_of_range.
class ModalSolution
{
public:
    ModalSolution(std::vector<double> eigenvalues, std::vector<FieldSolution> shapes, Accuracy accuracy)
        : eigenvalues_(std::move(eigenvalues)), shapes_(std::move(shapes)), accuracy_(std::move(accuracy))
    {
    }

    int modeCount() const { return static_cast<int>(eigenvalues_.size()); }
    double eigenvalue(int i) const { return eigenvalues_.at(i); }
    double omega(int i) const;
    const FieldSolution& shape(int i) const { return shapes_.at(i); }
    // Of the solves with K - sigma M that the eigensolver made: the largest
    // estimated relative error (Extended), or the unit roundoff times a lower
    // bound of the condition (Double).
    const Accuracy& accuracy() const { return accuracy_; }

private:
    std::vector<double> eigenvalues_;
    std::vector<FieldSolution> shapes_;
    Accuracy accuracy_;
};

// The one rule that signs a mode shape: of the value unknowns in ascending
// x, the first that is a local maximum of the magnitude (not smaller than
// its neighbours; an end has one) and at least half the largest magnitude
// is positive. A shape's first large lobe stays first under refinement, and
// of two equal peaks (symmetric shapes) the first is chosen whatever their
// rounding. Returns the sign to multiply the shape by.
double ModeShapeSign(const Discretisation& discretisation, const LargeVector<double>& unknowns);

} // namespace fem1d

#endif
