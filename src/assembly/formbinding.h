#ifndef FEM1D_ASSEMBLY_FORMBINDING_H
#define FEM1D_ASSEMBLY_FORMBINDING_H

#include <vector>

#include "element.h"
#include "physics/weakform.h"

namespace fem1d
{

// The terms of a weak form as the integrands of an Element. An Element
// attached to the binding calls back into it at every integration point;
// each K, M or F computation evaluates the terms selected before it: a
// group of stiffness terms sparing the same rigid motions, the tangents of
// the terms that depend on the solution, the mass terms or the load terms.
//
// A coefficient depends on the point only, yet an entry (i, j) of an
// element matrix needs it at every point for every i and j: each
// coefficient is evaluated once per point of an element and kept until
// beginElement.
// The rule and element-function tables of a load computed without the
// Element (FormBinding::singleLoad), as an Element of the kind holds them.
struct LoadTables
{
    static constexpr int kMost = 8;
    int functions = 0, points = 0;
    double xi[kMost] = {}, weight[kMost] = {};
    double psi[4][kMost] = {};
};

class FormBinding
{
public:
    // One integrand of a term, with its place among the kept coefficients.
    struct Part
    {
        const Term* term;
        const Integrand* integrand;
        int slot;
        Integrand::Product product;
        bool constant; // a constant coefficient, which is value
        double value;
        bool positive; // the term's coefficient must stay positive
        int testField, trialField;
    };
    // The lowest value met of a coefficient that must stay positive.
    struct Lowest
    {
        const Term* term = nullptr;
        double value = 0.0;
        double x = 0.0;
    };
    using Selection = std::vector<Part>;

    // The form must outlive the binding. Without continuous slopes the
    // second derivatives given to the user's terms are not numbers.
    FormBinding(const WeakForm& form, bool continuousSlopes);
    FormBinding(const FormBinding&) = delete;
    FormBinding& operator=(const FormBinding&) = delete;

    // Installs the object and the place of each call.
    void attach(Element& element);

    const Selection& stiffness(RigidMotions spared) const { return stiffness_[static_cast<int>(spared)]; }
    // The parts' element matrices or vectors depend on the element's length
    // only: constant coefficients of the catalogue's products (no place,
    // region, solution or time enters them).
    static bool Invariant(const Selection& parts);
    bool stiffnessInvariant() const;
    // Some of the user's terms among them declare the motions they spare.
    bool declares(RigidMotions spared) const { return declares_[static_cast<int>(spared)]; }
    const Selection& tangents() const { return tangents_; }
    const Selection& mass() const { return mass_; }
    const Selection& loads() const { return loads_; }

    // The terms the element's next K, M or F computation evaluates: the
    // element is given the integrand that evaluates them fastest (a single
    // product of the catalogue needs no loop over terms).
    void selectStiffness(const Selection& parts, Element& element);
    void selectMass(Element& element) { selectMass(mass_, element); }
    void selectLoads(Element& element) { selectLoads(loads_, element); }
    // Some of the mass or load parts (those of a pair of fields).
    void selectMass(const Selection& parts, Element& element);
    void selectLoads(const Selection& parts, Element& element);
    // The element's data or nodal values change: the kept coefficients are
    // stale. Its nodal values are all zero in a linear assembly.
    void beginElement(bool zeroSolution)
    {
        ++generation_;
        zeroSolution_ = zeroSolution;
    }
    void setTime(double t) { time_ = t; }
    // F_i of a load that is one term c v of the catalogue, on an element of
    // the region, start and length given whose nodal values are zero
    // (after beginElement): L/2 times the sum over the points t of
    // c(x_t) psi_i(t) w_t, the very products and sums of
    // Element::CalculForce in its order, without its call for every
    // function and point. False, with nothing computed, for any other load.
    bool singleLoad(const LoadTables& tables, int region, double origin, double length, double (&F)[4]);
    // Where a coefficient that must stay positive was zero or negative, among
    // the evaluations since the last clear (constant ones always); term null
    // where none was.
    const Lowest& notPositive() const { return notPositive_; }
    void clearNotPositive() { notPositive_ = constantNotPositive_; }
    // The first of the user's terms that read a second derivative it was
    // not given (not continuous, or a load's), or null.
    const Term* misread() const { return misread_; }

private:
    static constexpr int kKeptPoints = 8;

    Selection stiffness_[3];
    bool declares_[3] = {false, false, false};
    Selection tangents_, mass_, loads_;
    const Selection* selected_ = nullptr;
    bool continuousSlopes_;
    IntegrationPoint point_{};
    double time_ = 0.0;
    unsigned generation_ = 1;
    bool zeroSolution_ = true;
    std::vector<double> kept_;
    std::vector<unsigned> keptStamp_;
    std::vector<double> slope_; // the solution's slope at each point, for the mass and load terms
    std::vector<unsigned> slopeStamp_;
    const Term* misread_ = nullptr;
    Lowest notPositive_, constantNotPositive_;

    void notePositive(const Part& part, double value);

    static double Bilinear(void* self, int& region, double& u, double& du, double& Pi, double& dPi, double& d2Pi,
                           double& Pj, double& dPj, double& d2Pj);
    static double MassIntegrand(void* self, int& region, double& u, double& Pi, double& dPi, double& d2Pi, double& Pj,
                                double& dPj, double& d2Pj);
    static double Linear(void* self, int& region, double& u, double& Pi, double& dPi);
    template <Integrand::Product P, bool Constant>
    static double SingleBilinear(void* self, int& region, double& u, double& du, double& Pi, double& dPi, double& d2Pi,
                                 double& Pj, double& dPj, double& d2Pj);
    template <bool Constant> static double SingleLinear(void* self, int& region, double& u, double& Pi, double& dPi);
    template <bool Constant> static FunctionCalculK SingleFor(Integrand::Product product);
    static FunctionCalculK StiffnessFunction(const Selection& parts);

    void recordSlope(double du);

    // Where the element evaluates: its region, and the solution and slope
    // at the current point.
    struct Here
    {
        int region;
        double u, du;
    };

    Point point(const Here& here) const;
    double slopeAt(int t) const;
    double coefficient(const Part& part, const Here& here);
    double bilinear(const Here& here, const Shape& trial, const Shape& test);
    double userBilinear(const Part& part, const Here& here, const Shape& trial, const Shape& test);
    double linear(const Here& here, const Shape& test);
};

} // namespace fem1d

#endif
