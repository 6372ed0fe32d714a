#ifndef FEM1D_APP_OUTPUT_BALANCE_H
#define FEM1D_APP_OUTPUT_BALANCE_H

#include "study/convergencestudy.h"

namespace fem1d::app
{

// The forces on the whole domain of a static solution, by kind, or their
// moments about x0 (a force F at x counts F (x - x0), a moment as it is).
// The loads and the reactions sum to zero to rounding.
struct ForceTotals
{
    double distributedLoad = 0.0; // Source or Load, integrated
    double pointLoads = 0.0;      // #Point load: (and #Point moment: for moments)
    double supports = 0.0;        // the reactions of #Fixed value: (and #Fixed slope:, #Fixed rotation:)
    double springs = 0.0;         // -k u
    double convective = 0.0;      // -h (u - uinf)
    double distributed = 0.0;     // Reaction and Convection, or Foundation and Axial: minus their integral
    double inertia = 0.0;         // time-dependent: minus the integral of m u_t, or of rhoA a (+ alpha damping)

    double loads() const { return distributedLoad + pointLoads; }
    double reactions() const { return supports + springs + convective + distributed; }
    double sum() const { return loads() + reactions() + inertia; }
};

struct Balance
{
    ForceTotals forces;
    ForceTotals moments; // Beam only
};

// Static solutions, and time-dependent ones at t_end (the loads, the
// ambient values at that time, and the inertia or capacity terms).
Balance BalanceOf(const Results& results);

} // namespace fem1d::app

#endif
