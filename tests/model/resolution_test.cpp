// Layers the mesh does not resolve: Galerkin's solution leaves the range of
// the exact one exactly where the warning says it may.
#include "fem1d.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fem1d;

namespace
{

struct Layer
{
    const char* name;
    double b, c;        // convection, reaction (a = 1)
    double left, right; // u(0), u(1); the exact solution lies between them
    int coarse, fine;   // elements that oscillate, and that resolve
    Resolution::Kind kind;
};

void PrintTo(const Layer& l, std::ostream* os) { *os << l.name; }

class Layers : public ::testing::TestWithParam<Layer>
{
};

// The lowest and highest nodal value over the range [u(0), u(1)].
double Overshoot(const Layer& layer, int elements, std::vector<Resolution>& found)
{
    Model model(Discretisation(Mesh(0.0, 1.0, elements), Interpolation::Lagrange(1)),
                WeakForm{terms::Diffusion(1.0), terms::Convection(layer.b), terms::Reaction(layer.c)});
    model.fixValue(0.0, layer.left);
    model.fixValue(1.0, layer.right);
    found = UnresolvedLayers(model);
    const StaticSolution s = SolveLinearStatic(model);
    const double low = std::min(layer.left, layer.right), high = std::max(layer.left, layer.right);
    double beyond = 0.0;
    for (double u : s.unknowns())
        beyond = std::max({beyond, low - u, u - high});
    return beyond;
}

TEST_P(Layers, WarnExactlyWhereTheSolutionOscillates)
{
    const Layer& layer = GetParam();
    std::vector<Resolution> found;
    EXPECT_GT(Overshoot(layer, layer.coarse, found), 1e-3) << "the coarse mesh oscillates";
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, layer.kind);
    EXPECT_GT(found[0].number, 1.0);
    // The mesh it proposes resolves the layer.
    const int proposed = static_cast<int>(found[0].elementsNeeded);
    EXPECT_LE(Overshoot(layer, proposed, found), 1e-12) << proposed << " elements";
    EXPECT_TRUE(found.empty()) << found[0].text();
    EXPECT_LE(Overshoot(layer, layer.fine, found), 1e-12);
}

const Layer kLayers[] = {
    {"Convection", 1e3, 0.0, 0.0, 1.0, 100, 2000, Resolution::Kind::Convection},
    {"StrongConvection", -1e5, 0.0, 1.0, 0.0, 1000, 100000, Resolution::Kind::Convection},
    {"Reaction", 0.0, 1e8, 1.0, 0.0, 10, 10000, Resolution::Kind::Reaction},
};

INSTANTIATE_TEST_SUITE_P(Cases, Layers, ::testing::ValuesIn(kLayers),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Layers, TextSaysWhereAndWhatToDo)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 100), Interpolation::Lagrange(1)),
                WeakForm{terms::Diffusion(1.0), terms::Convection(1e3)});
    const std::vector<Resolution> found = UnresolvedLayers(model);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text(), "convection dominates 100 elements: the element's Peclet number |b| h / (2 a) reaches "
                               "5 at x = 0.005, so the solution oscillates where it should have a boundary layer; "
                               "about 500 uniform elements would resolve it (or fewer, graded towards the layer)");
}

// Data beyond any mesh (a reaction of 1e80, found by fuzzing) gave a count
// that overflowed the integer.
TEST(Layers, ACountBeyondAnyMeshIsSaidSo)
{
    Model model(Discretisation(Mesh(0.0, 1.0, 10), Interpolation::Lagrange(1)),
                WeakForm{terms::Diffusion(1.0), terms::Reaction(1e80)});
    const std::vector<Resolution> found = UnresolvedLayers(model);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].elements, 10);
    EXPECT_EQ(found[0].text(), "reaction dominates 10 elements: the element's reaction number c h^2 / (6 a) reaches "
                               "1.67e+77 at x = 0.05, so the solution oscillates where it should have a boundary "
                               "layer; no mesh of fewer than 1e15 elements would resolve it: check the data's units");
}

} // namespace
