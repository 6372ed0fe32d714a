#ifndef FEM1D_SOLVERS_EIGENSYSTEM_H
#define FEM1D_SOLVERS_EIGENSYSTEM_H

#include <algorithm>
#include <vector>

#include "linalg/bandmatrix.h"
#include "model/conditions.h"

namespace fem1d
{

// K phi = lambda M phi restricted to the unknowns that are not prescribed,
// K in the arithmetic's type.
template <class T>
struct FreeSystem
{
    std::vector<int> unknowns; // free index -> global unknown
    BandMatrix<T> K;
    BandMatrix<double> M;
};

// Eigenvalues and their vectors over the free unknowns, in the order found.
struct Eigenpairs
{
    std::vector<double> values;
    std::vector<double> vectors; // column i: one entry per free unknown
};

template <class T>
FreeSystem<T> Restrict(const Conditions& conditions, const BandMatrix<T>& K, const BandMatrix<double>& M)
{
    const int n = K.size();
    const int kd = K.halfBandwidth();
    std::vector<int> freeIndex(n, 0);
    for (const Conditions::Prescribed& condition : conditions.prescribed())
        freeIndex[condition.unknown] = -1;
    FreeSystem<T> system;
    for (int d = 0; d < n; ++d)
        if (freeIndex[d] == 0)
        {
            freeIndex[d] = static_cast<int>(system.unknowns.size());
            system.unknowns.push_back(d);
        }
        else
            freeIndex[d] = -1;
    const int nf = static_cast<int>(system.unknowns.size());
    // Removing unknowns only brings the others closer: the band stays kd wide.
    system.K = BandMatrix<T>(nf, kd);
    system.M = BandMatrix<double>(nf, kd);
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - kd); i <= std::min(n - 1, j + kd); ++i)
            if (freeIndex[i] >= 0 && freeIndex[j] >= 0)
            {
                system.K.At(freeIndex[i], freeIndex[j]) = K.At(i, j);
                system.M.At(freeIndex[i], freeIndex[j]) = M.At(i, j);
            }
    return system;
}

} // namespace fem1d

#endif
