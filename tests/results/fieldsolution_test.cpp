// A field evaluates its interpolation exactly: each family reproduces the
// polynomials it contains, with their derivatives, anywhere.
#include "results/fieldsolution.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/problemerror.h"

using namespace fem1d;

namespace
{

// Coefficients of x^0 .. x^3.
double Polynomial(const double* c, double x, int derivative)
{
    // Each term with k >= derivative adds c[k] times k (k - 1) ... (derivative factors in all)
    // times x^(k - derivative); lower terms vanish when differentiated, so derivative 2 at k = 3
    // gives 6 c[3] x.
    double sum = 0.0;
    for (int k = derivative; k < 4; ++k)
    {
        double factor = 1.0;
        for (int m = 0; m < derivative; ++m)
            factor *= k - m;
        sum += c[k] * factor * std::pow(x, k - derivative);
    }
    return sum;
}

// degree is the highest power the family must reproduce; the coefficients above it are zeroed, so
// the test polynomial lies in the family's space.
struct Family
{
    const char* name;
    Interpolation interpolation;
    int degree;
};

// Lets gtest print each parameter by its name instead of its raw bytes.
void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

class Reproduces : public ::testing::TestWithParam<Family>
{
};

TEST_P(Reproduces, PolynomialsOfItsDegree)
{
    const Family& f = GetParam();
    double c[4] = {0.5, -1.25, 0.75, 0.4};
    // For Lagrange(1) this leaves 0.5 - 1.25 x, and for Lagrange(3) and Hermite the full cubic.
    for (int k = f.degree + 1; k < 4; ++k)
        c[k] = 0.0;
    const Discretisation d(Mesh(-1.0, 2.0, 4, {}, 2.0), f.interpolation);
    LargeVector<double> U(d.unknownCount());
    for (int i = 0; i < d.unknownCount(); ++i)
        U[i] = Polynomial(c, d.position(i), d.kind(i) == UnknownKind::Slope ? 1 : 0);
    const FieldSolution field(d, U);
    // The points include both ends and interior points; the tolerance grows fourfold with each
    // derivative: 2e-13, 5e-13, 1.7e-12.
    for (double x : {-1.0, -0.3, 0.55, 1.2, 2.0})
        for (int derivative = 0; derivative <= 2; ++derivative)
            EXPECT_NEAR(field.evaluateIn(d.mesh().findElement(x), x, derivative), Polynomial(c, x, derivative),
                        1e-13 * (1 + std::pow(4.0, derivative)))
                << "x = " << x << ", derivative " << derivative;
    EXPECT_NEAR(field.l2Error([&](double x) { return Polynomial(c, x, 0); }), 0.0, 1e-14);
    // The seminorm compares derivatives, so this checks the slopes inside every element, not only
    // the values.
    EXPECT_NEAR(field.h1SeminormError([&](double x) { return Polynomial(c, x, 1); }), 0.0, 1e-13);
    // The norm itself: the error against zero of u = 1 on [-1, 2] is 3^(1/2).
    const FieldSolution one(d, LargeVector<double>(U.size(), 0.0));
    EXPECT_NEAR(one.l2Error([](double) { return 1.0; }), std::sqrt(3.0), 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Families, Reproduces,
                         ::testing::Values(Family{"Lagrange1", Interpolation::Lagrange(1), 1},
                                           Family{"Lagrange2", Interpolation::Lagrange(2), 2},
                                           Family{"Lagrange3", Interpolation::Lagrange(3), 3},
                                           Family{"Hermite", Interpolation::Hermite(), 3}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FieldSolution, OutsideTheDomainIsAnError)
{
    const Discretisation d(Mesh(0.0, 1.0, 2), Interpolation::Lagrange(1));
    // Two linear elements have three nodes, hence three unknowns.
    const FieldSolution field(d, LargeVector<double>(3, 0.0));
    EXPECT_THROW(field.value(1.5), ProblemError);
    // A single field has only index 0.
    EXPECT_THROW(field.field(1), ProblemError);
}

// Two linear fields hold each node's unknowns together; each field
// evaluates its own, linear between the nodes.
TEST(FieldSolution, EachFieldEvaluatesItsOwnUnknowns)
{
    // Three elements give four nodes with two unknowns each, eight in all, stored node by node
    // with u first.
    const Discretisation d(Mesh(-1.0, 2.0, 3), Interpolation::Lagrange(1), {"u", "v"});
    LargeVector<double> U(8);
    for (int node = 0; node < 4; ++node)
    {
        const double x = -1.0 + node;
        U[2 * node] = 3 * x - 1; // u
        U[2 * node + 1] = 2 - x; // v
    }
    const FieldSolution u(d, std::move(U));
    // Field 1 evaluates the odd-indexed entries, v's.
    const FieldSolution v = u.field(1);
    EXPECT_EQ(u.fieldIndex(), 0);
    EXPECT_EQ(v.fieldIndex(), 1);
    for (double x : {-1.0, -0.3, 0.5, 1.7, 2.0})
    {
        EXPECT_NEAR(u.value(x), 3 * x - 1, 1e-14) << x;
        EXPECT_NEAR(v.value(x), 2 - x, 1e-14) << x;
        EXPECT_NEAR(u.derivative(x), 3.0, 1e-13) << x;
        EXPECT_NEAR(v.derivative(x), -1.0, 1e-13) << x;
        // A linear field has no second derivative; the looser bound allows for rounding, which
        // grows with each derivative.
        EXPECT_NEAR(v.secondDerivative(x), 0.0, 1e-12) << x;
    }
    EXPECT_NEAR(v.l2Error([](double x) { return 2 - x; }), 0.0, 1e-14);
}

} // namespace
