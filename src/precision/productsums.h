#ifndef FEM1D_PRECISION_PRODUCTSUMS_H
#define FEM1D_PRECISION_PRODUCTSUMS_H

#include <cmath>

#include "precision/extended.h"

namespace fem1d
{

// a + b, and its exact error in error (Knuth's two-sum).
inline double TwoSum(double a, double b, double& error)
{
    const double s = a + b, v = s - a;
    error = (a - (s - v)) + (b - v);
    return s;
}

// A sum of products in double-double, fused by hand where QD's operators
// cost too much in the inner loops of residuals and band solves: each
// product's leading part and its exact error (one fused multiply-add, with
// the cross terms), and the sum's rounding errors kept apart until the end.
class DoubleDoubleSum
{
public:
    explicit DoubleDoubleSum(const Extended& start) : high_(start.x[0]), low_(start.x[1]) {}

    void add(const Extended& k, double x)
    {
        const double p = k.x[0] * x;
        accumulate(p, std::fma(k.x[0], x, -p) + k.x[1] * x);
    }
    void add(const Extended& a, const Extended& c)
    {
        const double p = a.x[0] * c.x[0];
        accumulate(p, std::fma(a.x[0], c.x[0], -p) + (a.x[0] * c.x[1] + a.x[1] * c.x[0]));
    }
    Extended value() const
    {
        const double sum = high_ + low_;
        return Extended(sum, low_ - (sum - high_));
    }

private:
    double high_, low_;

    void accumulate(double p, double productError)
    {
        double error;
        high_ = TwoSum(high_, p, error);
        low_ += error + productError;
    }
};

// A sum of products k x (k in double, double-double or quad-double, x a
// double) to quad-double precision, for the rows of fine beam meshes whose
// terms cancel some 1e20 below their size. Each product is split exactly
// at the two leading parts of k (fused multiply-adds) and the rest rounded,
// some 1e-32 of it; the leading sum's rounding errors are kept, exactly, in
// a second sum, and that one's in a third. About 1e-48 of the terms' size,
// where 1e-32 is needed, for a third of the cost of a quad-double product
// and sum a term (QD has no product with a double that keeps its parts).
class QuadSum
{
public:
    explicit QuadSum(const QuadExtended& start) : s0_(start.x[0]), s1_(start.x[1]), s2_(start.x[2] + start.x[3]) {}
    explicit QuadSum(const Extended& start) : s0_(start.x[0]), s1_(start.x[1]) {}

    void add(double k, double x) { addParts(k, 0.0, 0.0, x); }
    void add(const Extended& k, double x) { addParts(k.x[0], k.x[1], 0.0, x); }
    void add(const QuadExtended& k, double x) { addParts(k.x[0], k.x[1], k.x[2] + k.x[3], x); }
    QuadExtended value() const { return (QuadExtended(s0_) + s1_) + s2_; }

private:
    double s0_, s1_, s2_ = 0.0;

    void addParts(double k0, double k1, double rest, double x)
    {
        const double p0 = k0 * x, e0 = std::fma(k0, x, -p0);
        const double p1 = k1 * x, e1 = std::fma(k1, x, -p1);
        double error;
        s0_ = TwoSum(s0_, p0, error);
        s1_ = TwoSum(s1_, error, error);
        s2_ += error;
        s1_ = TwoSum(s1_, e0, error);
        s2_ += error;
        s1_ = TwoSum(s1_, p1, error);
        s2_ += error + e1 + rest * x;
    }
};

} // namespace fem1d

#endif
