// The weak-form layer: terms see the place of each integration point, know
// the rigid motions they spare and the derivatives they need, and a user's
// term that claims what it does not do is an error naming it, not a wrong
// answer.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

const Interpolation kLagrange[] = {Interpolation::Lagrange(1), Interpolation::Lagrange(2), Interpolation::Lagrange(3)};

// -u'' = x, u(0) = u(1) = 0: u = x (1 - x^2) / 6. With the load integrated
// exactly, elements of every order are exact at the nodes; a term that saw
// a stale x would not be.
TEST(WeakForm, TermsSeeThePlaceOfEachPoint)
{
    for (const Interpolation& interpolation : kLagrange)
    {
        Model model(Discretisation(Mesh(0.0, 1.0, 7, {}, 2.0), interpolation),
                    WeakForm{terms::Diffusion(1.0), terms::Source([](const Point& p) { return p.x; })});
        model.fixValue(0.0, 0.0);
        model.fixValue(1.0, 0.0);
        const StaticSolution s = SolveLinearStatic(model);
        const Mesh& mesh = model.discretisation().mesh();
        for (int i = 0; i <= mesh.elementCount(); ++i)
        {
            const double x = mesh.node(i);
            EXPECT_NEAR(s.value(x), x * (1 - x * x) / 6, 1e-15) << "order " << interpolation.order() << ", x = " << x;
        }
    }
}

// A user's own bending term, declared to spare the straight lines, gives the
// cantilever's closed form in both arithmetics: the check does not refuse a
// term that spares what it declares.
TEST(WeakForm, UserTermThatSparesWhatItDeclares)
{
    const double EI = 2.0, q = -3.0, L = 2.0;
    for (Arithmetic arithmetic : {Arithmetic::Double, Arithmetic::Extended})
    {
        WeakForm form{terms::Stiffness(
                          "my bending",
                          [&](const Point&, const Shape& w, const Shape& v) { return EI * w.dxx * v.dxx; },
                          RigidMotions::Lines),
                      terms::Load(q)};
        Model model(Discretisation(Mesh(0.0, L, 6), Interpolation::Hermite()), form);
        model.fixValue(0.0, 0.0);
        model.fixSlope(0.0, 0.0);
        SolverSettings settings;
        settings.arithmetic = arithmetic;
        EXPECT_NEAR(SolveLinearStatic(model, settings).value(L), q * std::pow(L, 4) / (8 * EI), 1e-12);
    }
}

struct Misuse
{
    const char* name;
    std::function<void()> solve;
    const char* message;
};

void PrintTo(const Misuse& m, std::ostream* os) { *os << m.name; }

class WeakFormMisuse : public ::testing::TestWithParam<Misuse>
{
};

TEST_P(WeakFormMisuse, IsAnErrorNamingTheTerm) { ExpectProblemError(GetParam().solve, GetParam().message); }

Model Cantilever(const WeakForm& form, Interpolation interpolation = Interpolation::Hermite())
{
    Model model(Discretisation(Mesh(0.0, 1.0, 8), interpolation), form);
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    return model;
}

const Misuse kMisuses[] = {
    // A foundation k w v resists the straight lines: declared to spare them,
    // each element's matrix would be made to spare them, a different beam.
    {"FoundationDeclaredToSpareLines",
     []
     {
         WeakForm form{terms::Bending(1.0), terms::Load(-1.0),
                       terms::Stiffness(
                           "my foundation",
                           [](const Point&, const Shape& w, const Shape& v) { return 50.0 * w.value * v.value; },
                           RigidMotions::Lines)};
         SolveLinearStatic(Cantilever(form));
     },
     "the term 'my foundation' is declared to spare the straight lines but does not"},
    {"ReactionDeclaredToSpareConstants",
     []
     {
         Model model(
             Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(2)),
             WeakForm{terms::Diffusion(1.0),
                      terms::Stiffness(
                          "my reaction", [](const Point&, const Shape& u, const Shape& v) { return u.value * v.value; },
                          RigidMotions::Constants)});
         model.fixValue(0.0, 0.0);
         SolveLinearStatic(model);
     },
     "the term 'my reaction' is declared to spare the constants but does not"},
    // Beam physics on Lagrange elements: slopes jump between elements.
    {"BendingOnLagrange",
     [] {
         Cantilever(WeakForm{terms::Bending(1.0), terms::Load(-1.0)}, Interpolation::Lagrange(3));
     },
     "the term 'bending' needs second derivatives"},
    {"UserSecondDerivativesOnLagrange",
     []
     {
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(3)),
                     WeakForm{terms::Stiffness("my bending", [](const Point&, const Shape& w, const Shape& v)
                                               { return w.dxx * v.dxx; }),
                              terms::Reaction(1.0)});
         SolveLinearStatic(model);
     },
     "the term 'my bending' reads second derivatives"},
    {"LoadReadingCurvature",
     []
     {
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Hermite()),
                     WeakForm{terms::Bending(1.0),
                              terms::Load("my moment load", [](const Point&, const Shape& v) { return v.dxx; })});
         model.fixValue(0.0, 0.0);
         model.fixSlope(0.0, 0.0);
         SolveLinearStatic(model);
     },
     "the term 'my moment load' reads the second derivative of the test function"},
    {"NoStiffness",
     []
     {
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)),
                     WeakForm{terms::Source(1.0), terms::Diffusion(0.0)});
         model.fixValue(0.0, 0.0);
         SolveLinearStatic(model);
     },
     "the weak form has no stiffness term"},
    // A coefficient of u taken as zero by a linear solve.
    {"NonlinearToLinearSolve",
     []
     {
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)),
                     WeakForm{terms::Diffusion([](const Point& p) { return 1.0 + p.u * p.u; }), terms::Source(1.0)});
         model.fixValue(0.0, 0.0);
         SolveLinearStatic(model);
     },
     "the term 'diffusion' depends on the solution, which a linear solve takes as zero: solve with SolveNewton"},
    // Terms between fields: fields that exist, one pair to a term's part,
    // parts of one role, no tangent to split.
    {"TermOnAFieldTheDiscretisationLacks",
     []
     { Model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)), WeakForm{terms::Diffusion(1.0).on(1)}); },
     "the term 'diffusion' acts on field 1, which the discretisation does not have"},
    {"NegativeField", [] { terms::Diffusion(1.0).between(-1, 0); }, "fields are numbered from 0"},
    {"BetweenAfterAdding", [] { terms::Reaction(1.0).add(terms::Reaction(2.0)).between(0, 1); },
     "spans several pairs of fields already"},
    {"AddingAcrossRoles", [] { terms::Reaction(1.0).add(terms::Mass(1.0)); },
     "a term's integrands all go to the same place"},
    {"AddingToATangent", [] { terms::NonlinearDiffusion(1.0, 1.0).add(terms::Reaction(1.0)); },
     "the term 'nonlinear diffusion' depends on the solution through a tangent"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WeakFormMisuse, ::testing::ValuesIn(kMisuses),
                         [](const auto& test) { return std::string(test.param.name); });

// A term of several integrands is zero only where all of them are, and
// counts as one term.
TEST(WeakForm, TermsOfSeveralIntegrandsAreOneTerm)
{
    EXPECT_TRUE(WeakForm{terms::Reaction(0.0).add(terms::Reaction(0.0).between(0, 1))}.terms().empty());
    const WeakForm form{terms::Reaction(0.0).add(terms::Reaction(2.0).between(0, 1))};
    ASSERT_EQ(form.terms().size(), 1u);
    EXPECT_EQ(form.terms()[0].coupled.size(), 1u);
    EXPECT_EQ(form.terms()[0].coupled[0].trialField, 1);
}

// -(a(u) u')' = 0 with a = 1 + u^2 given as a user's stiffness with its
// tangent: u(0) = 0, u(1) = 1 gives u + u^3/3 = 4x/3, and Newton's residuals
// fall quadratically.
TEST(WeakForm, UserNonlinearTermWithItsTangent)
{
    WeakForm form{terms::Stiffness(
                      "a(u) u' v'",
                      [](const Point& p, const Shape& u, const Shape& v) { return (1.0 + p.u * p.u) * u.dx * v.dx; },
                      RigidMotions::Constants)
                      .withTangent([](const Point& p, const Shape& du, const Shape& v)
                                   { return 2.0 * p.u * du.value * p.dudx * v.dx; })};
    Model model(Discretisation(Mesh(0.0, 1.0, 40), Interpolation::Lagrange(2)), form);
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 1.0);
    const StaticSolution s = SolveNewton(model);
    for (double x : {0.25, 0.5, 0.75})
    {
        const double u = s.value(x);
        EXPECT_NEAR(u + u * u * u / 3.0, 4.0 * x / 3.0, 1e-7) << x;
    }
    // Quadratic convergence: each residual about the square of the one
    // before (relative to the first), until rounding.
    const std::vector<double>& r = s.residuals();
    ASSERT_GE(r.size(), 4u);
    for (std::size_t k = 1; k + 1 < r.size() && r[k + 1] > 1e-12 * r[0]; ++k)
        EXPECT_LT(r[k + 1] / r[0], 10 * std::pow(r[k] / r[0], 1.8)) << "iteration " << k;
}

} // namespace
