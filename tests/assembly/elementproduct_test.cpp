// Sums of products in quad-double written with split products and sums of
// errors (QuadSum, and the element product y += K x built on it), against
// the plain quad-double arithmetic they replace, on a fine beam's element:
// entries of 1e18 whose sum against x cancels to some 1e-17 of it, with
// tails down to the last part of each entry type.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembler.h"
#include "precision/productsums.h"

using namespace fem1d;

namespace
{

const double kH = 1e-6; // EI / h^3 of a Hermite element a millionth long
const double kShape[4][4] = {{12, 6, -12, 6}, {6, 4, -6, 2}, {-12, -6, 12, -6}, {6, 2, -6, 4}};
// A smooth w and slope (in units of h): each row cancels to its last digits.
const double kX[4] = {0.1, 0.2 * kH, 0.1 + 0.2 * kH, 0.2 * kH};

QuadExtended Entry(int i, int j)
{
    const QuadExtended third(1.0 / 3.0 + i - j); // tails that every part must carry
    return QuadExtended(kShape[i][j]) / (kH * kH * kH) * (1.0 + third * 1e-17);
}

QuadExtended ToQuad(double x) { return QuadExtended(x); }
QuadExtended ToQuad(const Extended& x) { return QuadExtended(x.x[0], x.x[1], 0.0, 0.0); }
QuadExtended ToQuad(const QuadExtended& x) { return x; }
template <class T> T Rounded(const QuadExtended& x);
template <> double Rounded<double>(const QuadExtended& x) { return to_double(x); }
template <> Extended Rounded<Extended>(const QuadExtended& x) { return Extended(x.x[0], x.x[1]); }
template <> QuadExtended Rounded<QuadExtended>(const QuadExtended& x) { return x; }

// Each row, from a start, in QuadSum and in plain quad-double arithmetic.
template <class T> void ExpectRowsMeetThePlainArithmetic()
{
    for (int i = 0; i < 4; ++i)
    {
        const QuadExtended start = QuadExtended(0.25) / 3.0 * (i + 1);
        QuadSum fast(start);
        QuadExtended plain = start;
        double size = std::fabs(to_double(start));
        for (int j = 0; j < 4; ++j)
        {
            const T k = Rounded<T>(Entry(i, j));
            fast.add(k, -kX[j]);
            plain -= ToQuad(k) * kX[j];
            size += std::fabs(to_double(ToQuad(k)) * kX[j]);
        }
        EXPECT_LT(std::fabs(to_double(fast.value() - plain)), 1e-46 * size) << "row " << i;
        if (!std::is_same<T, double>::value) // the cancellation is real: a double-double sum would not do
        {
            EXPECT_LT(std::fabs(to_double(plain)), 1e-15 * size) << "row " << i;
        }
    }
}

TEST(QuadSum, MeetsThePlainArithmeticWhereTermsCancel)
{
    ExpectRowsMeetThePlainArithmetic<QuadExtended>();
    ExpectRowsMeetThePlainArithmetic<Extended>();
    ExpectRowsMeetThePlainArithmetic<double>();
}

TEST(ElementProduct, QuadDoubleMeetsThePlainArithmetic)
{
    QuadExtended K[4][4], fast[4], plain[4];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
            K[i][j] = Entry(i, j);
        fast[i] = plain[i] = QuadExtended(0.25) / 3.0 * (i + 1);
    }
    AddProductTo(K, kX, 4, fast);
    AddProductTo<QuadExtended, QuadExtended>(K, kX, 4, plain);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(std::fabs(to_double(fast[i] - plain[i])), 1e-46 * 2.4e18) << "row " << i;
}

} // namespace
