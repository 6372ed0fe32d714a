// The element matrices of several fields against their closed forms: two
// linear fields with a term between them.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "assembly/assembler.h"

using namespace fem1d;

namespace
{

using Matrix = std::function<double(int i, int j)>;

// The global matrices of one element of length h, by role.
struct OneElement
{
    BandMatrix<double> K, M;

    OneElement(Discretisation discretisation, const WeakForm& form)
        : K(discretisation.unknownCount(), discretisation.halfBandwidth()),
          M(discretisation.unknownCount(), discretisation.halfBandwidth())
    {
        const Model model(std::move(discretisation), form);
        Assembler assembler(model.discretisation(), model.form());
        assembler.addStiffnessAndLoad<double>(nullptr, K, nullptr);
        assembler.addMass(M);
    }
};

void ExpectMatrix(const BandMatrix<double>& A, const Matrix& expected, double tolerance)
{
    double largest = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            largest = std::max(largest, std::fabs(expected(i, j)));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(A.At(i, j), expected(i, j), tolerance * largest) << "(" << i << ", " << j << ")";
}

constexpr double kH = 0.7;

// Two linear fields u, v, unknowns (u1, v1, u2, v2): diffusion a u' v' on
// each, and c v phi between the trial function of v and the test function
// of u, so that K = a / h [1, -1; -1, 1] on each field's own unknowns and
// c h / 6 [2, 1; 1, 2] in u's rows and v's columns.
TEST(TwoLinearFields, ElementMatricesSitOnTheirFieldsUnknowns)
{
    const double a = 2.0, b = 5.0, c = 3.0, m = 0.6, h = kH;
    const OneElement element(Discretisation(Mesh(0.0, h, 1), Interpolation::Lagrange(1), {"u", "v"}),
                             WeakForm{terms::Diffusion(a), terms::Diffusion(b).on(1), terms::Reaction(c).between(0, 1),
                                      terms::Mass(m).on(1)});
    const auto K = [&](int i, int j)
    {
        const int fi = i % 2, fj = j % 2, ni = i / 2, nj = j / 2;
        const double diffusion = fi == fj ? (fi == 0 ? a : b) / h * (ni == nj ? 1 : -1) : 0.0;
        const double coupling = fi == 0 && fj == 1 ? c * h / 6 * (ni == nj ? 2 : 1) : 0.0;
        return diffusion + coupling;
    };
    ExpectMatrix(element.K, K, 1e-14);
    const auto M = [&](int i, int j) { return i % 2 == 1 && j % 2 == 1 ? m * h / 6 * (i == j ? 2 : 1) : 0.0; };
    ExpectMatrix(element.M, M, 1e-14);
}

} // namespace
