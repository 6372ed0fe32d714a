#ifndef FEM1D_CONDITIONS_H
#define FEM1D_CONDITIONS_H

#include <unordered_set>
#include <vector>

#include "physics/timefunction.h"

namespace fem1d
{

// Conditions on global unknowns (a value or, for Hermite, a slope dw/dx):
// prescribed values, point loads (a force on a value, a moment on a slope),
// springs to ground (a force -k u), and Robin terms (an outward flux
// h (u - u_inf) through an end), each kept in the order given. A prescribed
// value, a load and a Robin term's ambient value may vary in time: the value
// given times its TimeFunction (1 by default) at t.
// Every unknown given must lie in 0 to the unknown count - 1: a ProblemError otherwise.
class Conditions
{
public:
    explicit Conditions(int unknownCount) : unknownCount_(unknownCount) {}

    struct Prescribed
    {
        int unknown;
        double value;
        TimeFunction time;

        double at(double t) const { return time.isConstant() ? value : value * time(t); }
    };
    struct Load
    {
        int unknown;
        double value;
        TimeFunction time;

        double at(double t) const { return time.isConstant() ? value : value * time(t); }
    };
    struct Spring
    {
        int unknown;
        double stiffness;
    };
    struct Robin
    {
        int unknown;
        double coefficient;
        double ambient;
        TimeFunction time; // of the ambient value

        double ambientAt(double t) const { return time.isConstant() ? ambient : ambient * time(t); }
    };

    // A ProblemError if the unknown is already prescribed.
    void prescribe(int unknown, double value, TimeFunction time = {});
    void addLoad(int unknown, double value, TimeFunction time = {});
    void addSpring(int unknown, double stiffness);
    void addRobin(int unknown, double coefficient, double ambient, TimeFunction time = {});

    const std::vector<Prescribed>& prescribed() const { return prescribed_; }
    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<Spring>& springs() const { return springs_; }
    const std::vector<Robin>& robin() const { return robin_; }
    bool isPrescribed(int unknown) const { return prescribedSet_.count(unknown) > 0; }
    int unknownCount() const { return unknownCount_; }
    // Some prescribed value, load or ambient value has a time function that
    // is not constant.
    bool varyInTime() const;

private:
    int unknownCount_;
    std::unordered_set<int> prescribedSet_;

    void check(int unknown, const char* what) const;
    std::vector<Prescribed> prescribed_;
    std::vector<Load> loads_;
    std::vector<Spring> springs_;
    std::vector<Robin> robin_;
};

} // namespace fem1d

#endif
