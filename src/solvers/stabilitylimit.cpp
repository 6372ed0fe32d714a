/*
 * Bounds the largest generalised eigenvalue of the stiffness and mass pair one element at a time,
 * and turns that bound into the largest stable step of the theta and Newmark schemes. Each
 * element's stiffness and mass matrices are assembled. Spring and Robin stiffness is added on the
 * diagonal of the first element that reaches its unknown. A small dense eigenproblem is then
 * solved by LAPACK's dsygv, and the largest value over all elements is kept.
 */
#include "solvers/stabilitylimit.h"

#include <cmath>
#include <limits>
#include <map>

#include "assembly/assembler.h"
#include "linalg/lapack.h"
#include "support/numbertext.h"
#include "support/problemerror.h"

namespace fem1d
{

namespace
{

// The springs' and Robin terms' stiffness on each unknown that has some.
std::map<int, double> PointStiffness(const Conditions& conditions)
{
    // Several springs or Robin terms on one unknown add into a single entry.
    std::map<int, double> extra;
    for (const Conditions::Spring& spring : conditions.springs())
        extra[spring.unknown] += spring.stiffness;
    for (const Conditions::Robin& robin : conditions.robin())
        extra[robin.unknown] += robin.coefficient;
    return extra;
}

// The largest lambda of K x = lambda M x for an n x n pair (column-major
// copies are overwritten); NaN where M is not positive definite.
double LargestPairEigenvalue(int n, double (&K)[4][4], double (&M)[4][4])
{
    double a[16], b[16], w[4], work[64];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            // dsygv reads only the upper triangle ("U"), so it is given the symmetric part of K,
            // column-major with leading dimension n.
            a[j * n + i] = 0.5 * (K[i][j] + K[j][i]); // a non-symmetric K is refused before
            b[j * n + i] = M[i][j];
        }
    const int itype = 1, lwork = 64;
    int info = 0;
    // itype 1 selects A x = lambda B x and "N" asks for eigenvalues only, returned in ascending
    // order, so w[n-1] is the largest. Any nonzero info becomes NaN. The trailing 1, 1 are the
    // hidden Fortran lengths of the two character arguments.
    dsygv_(&itype, "N", "U", &n, a, &n, b, &n, w, work, &lwork, &info, 1, 1);
    return info == 0 ? w[n - 1] : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

double LargestEigenvalueBound(const Model& model)
{
    const Discretisation& d = model.discretisation();
    const int N = d.interpolation().nodeCount();
    Assembler assembler(d, model.form());
    std::map<int, double> extra = PointStiffness(model.conditions());
    double bound = 0.0;
    for (int e = 0; e < d.mesh().elementCount(); ++e)
    {
        double K[4][4], F[4], M[4][4];
        assembler.elementMatrices<double>(e, nullptr, K, F);
        assembler.elementMassMatrix(e, M);
        for (int i = 0; i < N; ++i)
        {
            const auto found = extra.find(d.unknown(e, i));
            if (found == extra.end())
                continue;
            K[i][i] += found->second;
            // Erasing the entry means a node shared by two elements gets its point stiffness only
            // in the first element visited.
            extra.erase(found); // counted once
        }
        const double lambda = LargestPairEigenvalue(N, K, M);
        if (std::isnan(lambda))
            throw ProblemError("the mass matrix of the element on [" + NumberText(d.mesh().node(e)) + ", " +
                               NumberText(d.mesh().node(e + 1)) +
                               "] is not positive definite: the mass (capacity) must be positive");
        // bound starts at 0, so a mesh with no elements returns 0.
        bound = std::max(bound, lambda);
    }
    return bound;
}

double ThetaStabilityLimit(double theta, double eigenvalueBound)
{
    // For theta >= 1/2 the scheme is unconditionally stable. Otherwise, for example, theta 0 and
    // lambda 100 give 2 / 100 = 0.02; a zero bound divides to infinity.
    if (theta >= 0.5)
        return std::numeric_limits<double>::infinity();
    return 2.0 / ((1.0 - 2.0 * theta) * eigenvalueBound);
}

double NewmarkStabilityLimit(double beta, double gamma, double eigenvalueBound)
{
    // For example, beta 0 and gamma 0.5 with lambda 100 give 1 / sqrt(0.25 * 100) = 0.2.
    if (2.0 * beta >= gamma)
        return std::numeric_limits<double>::infinity();
    return 1.0 / std::sqrt((0.5 * gamma - beta) * eigenvalueBound);
}

} // namespace fem1d
