// Natural frequencies against closed forms, with their convergence rates, and
// the properties of the mode shapes.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "assembly/assembler.h"
#include "testphysics.h"
#include "expect_problem_error.h"

using namespace fem1d;

namespace
{

const double kPi = 3.14159265358979323846;

struct ModalCase
{
    const char* name;
    // The model on n elements; the physics object lives in the case's storage.
    std::function<Model(int n)> model;
    std::function<double(int mode)> omega; // mode from 1
    int order;                             // of the error in omega
    int coarse;                            // elements of the coarser mesh
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

// Bar: EA = 2, rhoA = 0.5, L = 3, fixed at 0: omega_n = (2n - 1) pi / 2 (EA / rhoA)^(1/2) / L.
Diffusion g_bar = []
{
    Diffusion d;
    d.a = [](double) { return 2.0; };
    d.m = 0.5;
    return d;
}();
Model FixedFreeBar(int n, int p)
{
    Model model(Discretisation(Mesh(0.0, 3.0, n), Interpolation::Lagrange(p)), g_bar.Make());
    model.fixValue(0.0, 0.0);
    return model;
}
double FixedFreeBarOmega(int mode) { return (2 * mode - 1) * kPi / 2 * std::sqrt(2.0 / 0.5) / 3.0; }

// Beams: EI = 3, rhoA = 2, L = 1.5.
Beam g_beam = []
{
    Beam b;
    b.EI = 3.0;
    b.rhoA = 2.0;
    return b;
}();
Model Cantilever(int n)
{
    Model model(Discretisation(Mesh(0.0, 1.5, n), Interpolation::Hermite()), g_beam.Make());
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    return model;
}
double CantileverOmega(int mode)
{
    const double betaL[] = {1.87510406871196, 4.69409113297418, 7.85475743823761};
    return betaL[mode - 1] * betaL[mode - 1] / (1.5 * 1.5) * std::sqrt(3.0 / 2.0);
}
Model SimplySupported(int n)
{
    Model model(Discretisation(Mesh(0.0, 1.5, n), Interpolation::Hermite()), g_beam.Make());
    model.fixValue(0.0, 0.0);
    model.fixValue(1.5, 0.0);
    return model;
}
double SimplySupportedOmega(int mode) { return std::pow(mode * kPi / 1.5, 2) * std::sqrt(3.0 / 2.0); }

const ModalCase kCases[] = {
    {"FixedFreeBarLinear", [](int n) { return FixedFreeBar(n, 1); }, FixedFreeBarOmega, 2, 24},
    {"FixedFreeBarQuadratic", [](int n) { return FixedFreeBar(n, 2); }, FixedFreeBarOmega, 4, 8},
    {"Cantilever", Cantilever, CantileverOmega, 4, 8},
    {"SimplySupportedBeam", SimplySupported, SimplySupportedOmega, 4, 8},
};

class ClosedFormModes : public ::testing::TestWithParam<ModalCase>
{
};

TEST_P(ClosedFormModes, ConvergeAtTheExpectedRate)
{
    const ModalCase& c = GetParam();
    const ModalSolution coarse = SolveModes(c.model(c.coarse), 3);
    const ModalSolution fine = SolveModes(c.model(2 * c.coarse), 3);
    ASSERT_EQ(fine.modeCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const double exact = c.omega(i + 1);
        const double coarseError = coarse.omega(i) - exact, fineError = fine.omega(i) - exact;
        EXPECT_GT(fineError, 0.0) << "mode " << i + 1 << ": the consistent mass bounds omega from above";
        EXPECT_LT(fineError, 1e-2 * exact) << "mode " << i + 1;
        EXPECT_NEAR(std::log2(coarseError / fineError), c.order, 0.25) << "mode " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedFormModes, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Modes, ShapesAreMassOrthonormalAndSigned)
{
    const Model model = Cantilever(30);
    const ModalSolution modes = SolveModes(model, 4);
    const Discretisation& disc = model.discretisation();
    BandMatrix<double> M(disc.unknownCount(), disc.halfBandwidth());
    Assembler(disc, model.form()).addMass(M);
    std::vector<double> Mphi(disc.unknownCount());
    for (int i = 0; i < 4; ++i)
    {
        const LargeVector<double>& phi = modes.shape(i).unknowns();
        M.Multiply(phi.data(), Mphi.data());
        for (int j = 0; j < 4; ++j)
        {
            const LargeVector<double>& psi = modes.shape(j).unknowns();
            double product = 0.0;
            for (std::size_t d = 0; d < psi.size(); ++d)
                product += psi[d] * Mphi[d];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-10) << i << ", " << j;
        }
        // Positive at the first peak of at least half the largest magnitude:
        // from the closed-form shapes, at x / L = 1, 0.4708, 0.2912 and 0.2077.
        const double firstPeak[] = {1.0, 0.4708, 0.2912, 0.2077};
        EXPECT_GT(modes.shape(i).value(1.5 * firstPeak[i]), 0.0) << "mode " << i + 1;
    }
}

// A fixed-fixed bar's modes sin(n pi x / L) have n equal peaks: each shape is
// positive at the first, x = L / (2n), on every mesh, although its largest
// nodal value may be another peak's (for n = 3, the node at L / 2).
TEST(Modes, EachShapeIsPositiveAtItsFirstPeakOnEveryMesh)
{
    for (int p : {1, 2})
        for (int n : {20, 40, 80})
        {
            Model model(Discretisation(Mesh(0.0, 3.0, n), Interpolation::Lagrange(p)), g_bar.Make());
            model.fixValue(0.0, 0.0);
            model.fixValue(3.0, 0.0);
            const ModalSolution modes = SolveModes(model, 4);
            for (int k = 1; k <= 4; ++k)
                EXPECT_GT(modes.shape(k - 1).value(3.0 / (2 * k)), 0.0)
                    << "mode " << k << ", order " << p << ", " << n << " elements";
        }
}

// The cantilever's mode of root beta (beta L of cos cosh = -1, L = 1), as
// ((1 - s) e^(beta x) + (1 + s) e^(-beta x)) / 2 - cos + s sin, whose terms
// stay of order one where cosh - cos would cancel, 1 - s formed directly.
double CantileverShape(double beta, double x)
{
    const double denominator = std::sinh(beta) + std::sin(beta);
    const double oneLessS = (std::sin(beta) - std::cos(beta) - std::exp(-beta)) / denominator;
    const double s = 1.0 - oneLessS;
    return 0.5 * (oneLessS * std::exp(beta * x) + (1.0 + s) * std::exp(-beta * x)) - std::cos(beta * x) +
           s * std::sin(beta * x);
}

// The modes of a unit beam (EI, rho A and L 1) on n Hermite elements, in
// extended arithmetic: clamped at x = 0, or free at both ends.
ModalSolution UnitBeamModes(int n, int modes, bool clamped)
{
    Model model(Discretisation(Mesh(0.0, 1.0, n), Interpolation::Hermite()),
                WeakForm{terms::Bending(1.0), terms::Mass(1.0)});
    if (clamped)
    {
        model.fixValue(0.0, 0.0);
        model.fixSlope(0.0, 0.0);
    }
    SolverSettings settings;
    settings.arithmetic = Arithmetic::Extended;
    return SolveModes(model, modes, settings);
}

// A mesh fine enough for the shifted solves to need double-double's
// factorisation, whose pairs Lanczos finds roughly and the refinement
// finishes: frequencies and shapes to the closed form, as far as the
// discretisation allows (1e-11 and below on this mesh).
TEST(Modes, RefinedPairsOfAFineBeamMatchTheClosedForm)
{
    const ModalSolution modes = UnitBeamModes(3000, 10, true);
    const double betaL[] = {1.8751040687119612, 4.6940911329741746, 7.8547574382376126, 10.995540734875467,
                            14.137168391046471, 17.278759532088236, 20.420352251041251, 23.561944901806444,
                            26.703537555518299, 29.845130209102817};
    for (int i = 0; i < 10; ++i)
    {
        const double beta = betaL[i];
        EXPECT_NEAR(modes.eigenvalue(i), std::pow(beta, 4), 5e-11 * std::pow(beta, 4)) << "mode " << i + 1;
        for (int k = 1; k <= 20; ++k)
            EXPECT_NEAR(modes.shape(i).value(k / 20.0), CantileverShape(beta, k / 20.0), 5e-11)
                << "mode " << i + 1 << " at x = " << k / 20.0;
    }
}

// Finer still, the rounding of K's entries in double-double shows in the
// lowest eigenvalue, magnified by K's condition (its Rayleigh quotient
// cancels 1e18 below its terms): the accuracy reported must cover it.
TEST(Modes, AccuracyCoversTheRoundingOfAFineBeamsStiffness)
{
    const ModalSolution modes = UnitBeamModes(30000, 2, true);
    const double exact = std::pow(1.8751040687119612, 4), error = std::fabs(modes.eigenvalue(0) / exact - 1.0);
    EXPECT_GT(error, 1e-15); // the rounding shows
    EXPECT_GE(modes.accuracy().errorEstimate, error);
    EXPECT_LT(modes.accuracy().errorEstimate, 1e3 * error);
    EXPECT_TRUE(modes.accuracy().warning.empty()); // far below the 1e-10 asked for
}

// A free-free beam is shifted below its rigid modes; on 3e4 elements K -
// sigma M is conditioned beyond double, whose Cholesky factorisation then
// breaks down on a negative pivot of rounding alone: it is positive
// definite, and the extended factorisation solves it (cos beta cosh beta = 1).
TEST(Modes, FreeFreeBeamBeyondDoublesConditioning)
{
    const ModalSolution modes = UnitBeamModes(30000, 4, false);
    const double elastic[] = {std::pow(4.7300407448627040, 4), std::pow(7.8532046240958376, 4)};
    EXPECT_LT(std::fabs(modes.eigenvalue(0)), 1e-10 * elastic[0]);
    EXPECT_LT(std::fabs(modes.eigenvalue(1)), 1e-10 * elastic[0]);
    EXPECT_NEAR(modes.eigenvalue(2), elastic[0], 1e-12 * elastic[0]);
    EXPECT_NEAR(modes.eigenvalue(3), elastic[1], 1e-12 * elastic[1]);
    EXPECT_TRUE(modes.accuracy().warning.empty());
}

TEST(Modes, LanczosAndTheWholeBandedSolverAgree)
{
    // 30 free unknowns: 3 modes go to Lanczos, 15 to the banded solver of all of them.
    const ModalSolution lanczos = SolveModes(FixedFreeBar(30, 1), 3);
    const ModalSolution whole = SolveModes(FixedFreeBar(30, 1), 15);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(lanczos.omega(i), whole.omega(i), 1e-12 * whole.omega(i)) << i;
}

TEST(Modes, FreeBarHasARigidModeOfFrequencyZero)
{
    Diffusion d;
    Model model(Discretisation(Mesh(0.0, 1.0, 40), Interpolation::Lagrange(1)), d.Make());
    const ModalSolution modes = SolveModes(model, 2);
    EXPECT_LT(modes.omega(0), 1e-6);
    EXPECT_NEAR(modes.omega(1), kPi, 2e-3); // the first elastic mode of a free-free bar
    // The rigid mode is a uniform translation, unit in the mass norm: 1 / (rhoA L)^(1/2).
    EXPECT_NEAR(modes.shape(0).value(0.3), 1.0, 1e-8);
}

// The eigenproblem is scaled before it is solved: units that put the
// matrices near the ends of double's range give the same frequencies,
// scaled exactly as lambda scales (K / M), in both arithmetics and on both
// paths (40 free unknowns: 3 modes by Lanczos; 30: the whole spectrum).
struct Scale
{
    const char* name;
    double stiffness, mass;
};

class ScaledModes : public ::testing::TestWithParam<std::tuple<Scale, Arithmetic, int>>
{
};

TEST_P(ScaledModes, GiveTheUnitModesScaled)
{
    const Scale& scale = std::get<0>(GetParam());
    SolverSettings settings;
    settings.arithmetic = std::get<1>(GetParam());
    const int n = std::get<2>(GetParam());
    auto cantilever = [&](double EI, double rhoA)
    {
        Model model(Discretisation(Mesh(0.0, 1.5, n / 2), Interpolation::Hermite()),
                    WeakForm{terms::Bending(EI), terms::Mass(rhoA)});
        model.fixValue(0.0, 0.0);
        model.fixSlope(0.0, 0.0);
        return SolveModes(model, 3, settings);
    };
    const ModalSolution unit = cantilever(3.0, 2.0), scaled = cantilever(3.0 * scale.stiffness, 2.0 * scale.mass);
    // The data differ in their rounding, which double arithmetic shows.
    const double tolerance = settings.arithmetic == Arithmetic::Double ? 1e-10 : 1e-13;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(scaled.eigenvalue(i) / unit.eigenvalue(i) / (scale.stiffness / scale.mass), 1.0, tolerance) << i;
        EXPECT_NEAR(unit.omega(i), CantileverOmega(i + 1), 1e-3 * CantileverOmega(i + 1)) << i;
    }
}

const Scale kScales[] = {{"HeavyMass", 1.0, 1e300},
                         {"StiffK160", 1e160, 1.0},
                         {"StiffK180", 1e180, 1.0},
                         {"LightMass", 1.0, 1e-200},
                         {"BothTiny", 1e-150, 1e-250}};

INSTANTIATE_TEST_SUITE_P(Cases, ScaledModes,
                         ::testing::Combine(::testing::ValuesIn(kScales),
                                            ::testing::Values(Arithmetic::Double, Arithmetic::Extended),
                                            ::testing::Values(30, 40)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Arithmetic::Double ? "Double" : "Extended") +
                                    std::to_string(std::get<2>(info.param));
                         });

// One Hermite element, both ends held and the slope at x = L free: one
// unknown, K = 4 EI / L and M = rhoA L^3 / 105, so lambda = 420 EI / (rhoA L^4).
// LAPACK's band routines write past a band wider than the matrix.
TEST(Modes, OneFreeUnknown)
{
    Model model(Discretisation(Mesh(0.0, 2.0, 1), Interpolation::Hermite()),
                WeakForm{terms::Bending(3.0), terms::Mass(0.5)});
    model.fixValue(0.0, 0.0);
    model.fixSlope(0.0, 0.0);
    model.fixValue(2.0, 0.0);
    const ModalSolution modes = SolveModes(model, 1);
    EXPECT_NEAR(modes.eigenvalue(0), 420 * 3.0 / (0.5 * 16), 1e-12 * 157.5);
    EXPECT_THROW(modes.omega(1), std::out_of_range);
}

struct BadRequest
{
    const char* name;
    std::function<void()> solve;
    const char* message;
};

void PrintTo(const BadRequest& c, std::ostream* os) { *os << c.name; }

class ModalErrors : public ::testing::TestWithParam<BadRequest>
{
};

TEST_P(ModalErrors, SayWhatIsWrong) { ExpectProblemError(GetParam().solve, GetParam().message); }

const BadRequest kBadRequests[] = {
    {"MoreModesThanFreeUnknowns", [] { SolveModes(FixedFreeBar(5, 1), 6); },
     "5 free unknowns, so 1 to 5 modes can be asked for, not 6"},
    {"NoModes", [] { SolveModes(FixedFreeBar(5, 1), 0); }, "not 0"},
    {"Convection",
     []
     {
         Diffusion d;
         d.b = 1.0;
         Model model(Discretisation(Mesh(0.0, 1.0, 30), Interpolation::Lagrange(1)), d.Make());
         model.fixValue(0.0, 0.0);
         SolveModes(model, 2);
     },
     "symmetric stiffness"},
    {"ZeroMass",
     []
     {
         Diffusion d;
         d.m = 0.0;
         Model model(Discretisation(Mesh(0.0, 1.0, 30), Interpolation::Lagrange(1)), d.Make());
         SolveModes(model, 2);
     },
     "mass matrix is not positive definite"},
    // An indefinite stiffness is refused alike whether the whole spectrum
    // (small) or Lanczos (large) would have solved it.
    {"IndefiniteSmall",
     []
     {
         Model model(Discretisation(Mesh(0.0, 1.0, 4), Interpolation::Lagrange(1)),
                     WeakForm{terms::Diffusion(1.0), terms::Reaction(-600.0), terms::Mass(1.0)});
         model.fixValue(0.0, 0.0);
         SolveModes(model, 2);
     },
     "the stiffness matrix is symmetric but not positive definite at the value at x ="},
    {"IndefiniteLarge",
     []
     {
         Model model(Discretisation(Mesh(0.0, 1.0, 400), Interpolation::Lagrange(1)),
                     WeakForm{terms::Diffusion(1.0), terms::Reaction(-600.0), terms::Mass(1.0)});
         model.fixValue(0.0, 0.0);
         SolveModes(model, 2);
     },
     "the stiffness matrix is symmetric but not positive definite at the value at x ="},
    // The higher half of a mesh's spectrum is not the continuum's, and would
    // cost the whole spectrum: refused quickly, with the reason.
    // The lowest modes of a cantilever of 2e4 Hermite elements lie within
    // double's rounding of its highest: refused at once, not after minutes
    // of restarts, with the advice.
    {"BeyondDouble",
     []
     {
         Model model(Discretisation(Mesh(0.0, 1.0, 20000), Interpolation::Hermite()),
                     WeakForm{terms::Bending(1.0), terms::Mass(1.0)});
         model.fixValue(0.0, 0.0);
         model.fixSlope(0.0, 0.0);
         SolverSettings settings;
         settings.arithmetic = Arithmetic::Double;
         SolveModes(model, 10, settings);
     },
     "singular to double precision: its lowest modes lie within the rounding of its highest; the mesh is too fine "
     "for Arithmetic::Double (extended arithmetic solves it)"},
    {"HalfTheSpectrumOfALargeMesh", [] { SolveModes(FixedFreeBar(3000, 1), 1500); },
     "at most 750 modes (a quarter) can be asked for, not 1500"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModalErrors, ::testing::ValuesIn(kBadRequests),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
