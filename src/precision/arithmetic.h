#ifndef FEM1D_PRECISION_ARITHMETIC_H
#define FEM1D_PRECISION_ARITHMETIC_H

namespace fem1d
{

// The arithmetic of a solve. Double: assembly, factorisation and solve in
// double precision, as fast as the method allows, with round-off that grows
// with the square (second-order problems) or the fourth power (beams) of the
// number of elements. Extended: assembly and residuals in double-double
// arithmetic, so that element contributions that cancel exactly still
// cancel, and the double solution refined until its corrections stop
// shrinking; results then carry the discretisation's error, not round-off.
enum class Arithmetic
{
    Double,
    Extended
};

} // namespace fem1d

#endif
