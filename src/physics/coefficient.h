#ifndef FEM1D_PHYSICS_COEFFICIENT_H
#define FEM1D_PHYSICS_COEFFICIENT_H

#include <functional>
#include <type_traits>
#include <utility>

#include "physics/point.h"

namespace fem1d
{

// A coefficient of a term: a constant, or any callable that takes a Point
// and returns a double (a lambda, a function, a function object). A
// constant is known to be one, so that its term costs no call and a zero
// term can be left out.
class Coefficient
{
public:
    Coefficient(double constant) : constant_(constant) {}
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<double, const F&, const Point&> &&
                                                !std::is_convertible_v<F, double>>>
    Coefficient(F function) : constant_(0.0), function_(std::move(function))
    {
    }

    double operator()(const Point& point) const { return function_ ? function_(point) : constant_; }
    bool isConstant() const { return !function_; }
    bool isZero() const { return isConstant() && constant_ == 0.0; }

private:
    double constant_;
    std::function<double(const Point&)> function_;
};

} // namespace fem1d

#endif
