// The assembler computes the load of a single catalogue term on Lagrange
// elements without the Element's call per function and point: the vector it
// assembles must be the Element's, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/assembler.h"
#include "assembly/formbinding.h"
#include "element.h"
#include "physics/catalogue.h"

namespace fem1d
{
namespace
{

// F assembled element by element from Element::CalculForce, as the
// assembler did before it computed such loads itself.
std::vector<double> LoadByTheElement(const Discretisation& d, const WeakForm& form)
{
    const int nodes = d.interpolation().nodeCount();
    Element element(0, nodes, 0, d.mesh().elementLength(0), 0, RuleDigits::Full);
    FormBinding binding(form, false);
    binding.attach(element);
    std::vector<double> F(static_cast<std::size_t>(d.unknownCount()), 0.0);
    for (int e = 0; e < d.mesh().elementCount(); ++e)
    {
        element.set_m_db_Length(d.mesh().elementLength(e));
        element.set_m_db_Origin(d.mesh().node(e));
        element.set_m_int_DataNumber(d.mesh().region(e));
        element.set_m_int_ElementNumber(e);
        binding.beginElement(true);
        binding.selectLoads(element);
        element.CalculForce();
        for (int i = 0; i < nodes; ++i)
            F[d.unknown(e, i)] += element.get_m_mdb_F(i);
    }
    return F;
}

TEST(DirectLoad, IsTheElementsLoadBitForBit)
{
    // Graded, with breakpoints: every element a length of its own, and two regions.
    const Mesh mesh(-0.3, 2.7, 37, {1.1}, 3.0);
    const auto f = [](const Point& p) { return std::sin(7.0 * p.x) + p.x * p.x * p.x + 0.25 * p.region; };
    for (int order = 1; order <= 3; ++order)
    {
        SCOPED_TRACE("order " + std::to_string(order));
        const Discretisation d(mesh, Interpolation::Lagrange(order));
        const WeakForm form{terms::Diffusion(1.0), terms::Source(f)};
        BandMatrix<double> K(d.unknownCount(), d.halfBandwidth());
        std::vector<double> F(static_cast<std::size_t>(d.unknownCount()), 0.0);
        Assembler(d, form).addStiffnessAndLoad<double>(nullptr, K, F.data());
        const std::vector<double> reference = LoadByTheElement(d, form);
        for (std::size_t i = 0; i < F.size(); ++i)
            EXPECT_EQ(F[i], reference[i]) << "unknown " << i;
    }
}

} // namespace
} // namespace fem1d
