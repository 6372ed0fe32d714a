#ifndef FEM1D_PHYSICS_TIMEFUNCTION_H
#define FEM1D_PHYSICS_TIMEFUNCTION_H

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace fem1d
{

// A function of time g(t) that scales a load, a prescribed value or a
// convective ambient value: the value at t is the number given times g(t).
// The default is 1 at every t (a load applied at t = 0 and held: Step).
// The library's shapes know their derivatives and the times where they or
// their derivatives jump (breakpoints), which an adaptive integrator must
// not step across; a callable of the user's is taken as smooth, its
// derivatives by central differences. Jumps are taken from the right: a
// Pulse from t1 to t2 is 1 at t1 and 0 at t2.
class TimeFunction
{
public:
    TimeFunction();
    // Any callable taking the time and returning a double.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<double, const F&, double> &&
                                                !std::is_convertible_v<F, double> &&
                                                !std::is_same_v<std::decay_t<F>, TimeFunction>>>
    TimeFunction(F function) : TimeFunction(Callable(std::function<double(double)>(std::move(function))))
    {
    }

    // 1 for every t.
    static TimeFunction Step();
    // t / t1 up to t1, then 1; t1 > 0.
    static TimeFunction Ramp(double t1);
    // sin(omega t + phase) and cos(omega t + phase).
    static TimeFunction Sine(double omega, double phase = 0.0);
    static TimeFunction Cosine(double omega, double phase = 0.0);
    // 1 for t1 <= t < t2, else 0; t1 < t2.
    static TimeFunction Pulse(double t1, double t2);
    // Piecewise linear through the points (t strictly ascending, at least
    // two), constant before the first and after the last.
    static TimeFunction Table(std::vector<std::pair<double, double>> points);

    double operator()(double t) const { return value(t, 0); }
    // The first or second derivative at t (from the right at a breakpoint).
    double derivative(double t, int order = 1) const { return value(t, order); }
    // 1 at every t: the value given is the value at every time.
    bool isConstant() const { return kind_ == Kind::Constant; }
    // The times, ascending, where the function or a derivative jumps.
    std::vector<double> breakpoints() const;

private:
    enum class Kind
    {
        Constant,
        Ramp,
        Sine,
        Cosine,
        Pulse,
        Table,
        Callable
    };
    Kind kind_ = Kind::Constant;
    double a_ = 0.0, b_ = 0.0; // Ramp: t1; Sine, Cosine: omega, phase; Pulse: t1, t2
    // Table's points; the user's function. Shared: copies are cheap.
    std::shared_ptr<const std::vector<std::pair<double, double>>> points_;
    std::shared_ptr<const std::function<double(double)>> function_;

    static TimeFunction Callable(std::function<double(double)> function);
    double value(double t, int order) const;
    double tableValue(double t, int order) const;
    double callableValue(double t, int order) const;
};

} // namespace fem1d

#endif
