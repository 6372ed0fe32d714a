#ifndef FEM1D_SOLVERS_ELEMENTSYSTEM_H
#define FEM1D_SOLVERS_ELEMENTSYSTEM_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "assembly/assembler.h"
#include "model/model.h"
#include "solvers/refinedsolver.h"
#include "support/largevector.h"

namespace fem1d
{

// A linear model's system K U = F for RefinedSolver, without a global matrix
// in S: K is assembled in double for the factorisation, and the residuals
// b - K x are summed in S element by element from the elements' matrices in
// S (kept for each element length where they are invariant), which is what
// the sums of a global matrix in S would give, in a third of the memory of
// a matrix in double-double and a fifth of one in quad-double.
//
// The prescribed values are imposed as on an assembled system: the
// equation of a prescribed unknown d is K_dd u_d = K_dd g (1 u_d = g where
// K_dd is not positive), and the other equations have K_fd g moved to the
// right-hand side.
template <class S> class ElementSystem : public ExtendedSystem<S>
{
public:
    // The model must outlive the system. A CoefficientError where a
    // coefficient that must stay positive does not.
    explicit ElementSystem(const Model& model);

    // b, the right-hand side in S.
    const LargeVector<S>& rightHandSide() const { return b_; }
    // K (U + tail) - F at each prescribed unknown, in the order of the
    // conditions: the forces the prescribed values exert, in S. The tail
    // (RefinedSolver::Tail) gives back what U's rounding to double took
    // from them: across a contrast of stiffnesses a force far below K U's
    // terms is nothing but that.
    std::vector<S> reactions(const double* U, const double* tail);
    // See Assembler::unprojectedNorm; known once the residuals were formed.
    double unprojectedNorm() const { return assembler_.unprojectedNorm(); }

    int size() const override { return static_cast<int>(b_.size()); }
    BandMatrix<double> takeDoubleMatrix() override { return std::move(double_); }
    BandMatrix<Extended> extendedMatrix() override;
    void residual(const S* b, const double* x, S* r, bool quad) override;
    std::string freeRigidMotion(const Discretisation& discretisation) override;
    bool freeMotionIsCheap() const override { return false; }

private:
    const Model& model_;
    Assembler assembler_;
    BandMatrix<double> double_;                        // until the factorisation takes it
    std::vector<double> diagonal_;                     // each prescribed unknown's K_dd (or 1), as the equation has it
    std::vector<char> prescribed_;                     // a flag for each unknown
    std::unordered_map<int, std::size_t> conditionAt_; // a prescribed unknown's condition
    LargeVector<S> b_;
    std::unique_ptr<BandMatrix<Extended>> extended_; // assembled where asked

    template <class Sum> void residualIn(const Sum* b, const double* x, Sum* r);
    void imposeOnRightHandSide();
    bool touchesPrescribed(int e) const;
};

} // namespace fem1d

#endif
