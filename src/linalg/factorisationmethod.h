#ifndef FEM1D_LINALG_FACTORISATIONMETHOD_H
#define FEM1D_LINALG_FACTORISATIONMETHOD_H

namespace fem1d
{

// How a banded system is factorised.
enum class FactorisationMethod
{
    Automatic, // Cholesky for a symmetric matrix, LU otherwise
    Cholesky,
    LU
};

} // namespace fem1d

#endif
