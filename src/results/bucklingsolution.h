#ifndef FEM1D_RESULTS_BUCKLINGSOLUTION_H
#define FEM1D_RESULTS_BUCKLINGSOLUTION_H

#include <vector>

#include "model/beamdata.h"
#include "results/accuracy.h"
#include "results/fieldsolution.h"

namespace fem1d
{

// The lowest buckling factors of a beam under its axial force N(x)
// (terms::AxialForce, tension positive): the lambda, ascending, at which
// (K + lambda K_G) phi = 0 has a solution phi, K the stiffness without the
// axial force and K_G its geometric stiffness. lambda N(x) is the critical
// distribution of the axial force, so that a static solve under N(x) is
// stable for factor(0) > 1. The shapes phi hold the prescribed unknowns at
// zero, are K-orthonormal (phi^T K phi = 1) and each signed by
// ModeShapeSign. An index outside 0 to modeCount() - 1 is an std::out_of_range.
class BucklingSolution
{
public:
    BucklingSolution(std::vector<double> factors, std::vector<FieldSolution> shapes, Compression compression,
                     Accuracy accuracy)
        : factors_(std::move(factors)), shapes_(std::move(shapes)), compression_(compression),
          accuracy_(std::move(accuracy))
    {
    }

    int modeCount() const { return static_cast<int>(factors_.size()); }
    double factor(int i) const { return factors_.at(i); }
    const FieldSolution& shape(int i) const { return shapes_.at(i); }
    // The given axial force's largest compression and where: the critical
    // compression there is factor(i) times it.
    const Compression& largestCompression() const { return compression_; }
    // Of the solves with K that the eigensolver made, as for ModalSolution.
    const Accuracy& accuracy() const { return accuracy_; }

private:
    std::vector<double> factors_;
    std::vector<FieldSolution> shapes_;
    Compression compression_;
    Accuracy accuracy_;
};

} // namespace fem1d

#endif
