#ifndef FEM1D_APP_STUDY_TRANSIENTRECORD_H
#define FEM1D_APP_STUDY_TRANSIENTRECORD_H

#include <vector>

#include "fem1d.h"
#include "language/problem.h"

namespace fem1d::app
{

// Where and when a field takes its least or greatest value.
struct SpaceTimeExtreme
{
    double value = 0.0, x = 0.0, t = 0.0;
};

// What a time-dependent solve of the finest level keeps for the output,
// besides its field at t_end: the histories at every step time, the
// snapshots, the energy account of a Dynamic problem, the rates at t_end
// and the extremes of the field over space and time.
struct TransientRecord
{
    TransientSummary summary;
    double endTime = 0.0;
    std::vector<double> times;                  // t_0 ... t_N
    std::vector<std::vector<double>> histories; // [position][step]
    std::vector<double> snapshotTimes;
    std::vector<LargeVector<double>> snapshots; // [snapshot]: the unknowns
    std::vector<EnergyAccount> energy;          // [step], Dynamic
    // At t_end: du/dt or the velocity, and the acceleration (Dynamic), by unknown.
    LargeVector<double> rate, acceleration;
    SpaceTimeExtreme lowest, highest;
};

// The snapshots of a problem: k where given, else 10 where it divides N, else 1.
int SnapshotCount(const Problem& problem, long long steps);

} // namespace fem1d::app

#endif
