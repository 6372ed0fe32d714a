#ifndef FEM1D_APP_OUTPUT_TABLES_H
#define FEM1D_APP_OUTPUT_TABLES_H

#include <string>
#include <vector>

#include "study/convergencestudy.h"

namespace fem1d::app
{

// A column of a results table: numbers (NaN: an empty field), or text where
// text is not empty (kinds, and counts, which read better as integers).
struct Column
{
    std::string name;
    std::vector<double> values;
    std::vector<std::string> text;

    std::size_t rows() const { return text.empty() ? values.size() : text.size(); }
};

// Whence a row's values at a node: from the elements on both sides (or the
// one element that holds the point), or from the element on its left or
// its right alone.
enum class Side
{
    Both,
    Left,
    Right
};

struct Table
{
    std::vector<Column> columns;
    // The node table's side of each row where a node has two; empty where
    // every row is Both. Not a column of the CSV file.
    std::vector<Side> sides;

    std::size_t rows() const { return columns.empty() ? 0 : columns.front().rows(); }
    const Column& operator[](std::size_t i) const { return columns[i]; }
    Side side(std::size_t row) const { return sides.empty() ? Side::Both : sides[row]; }
};

// The rows of the finest mesh in ascending x, interior nodes of orders 2
// and 3 included. Static Diffusion: x, u, dudx, flux = -a(x, u) u'; static
// Beam: x, w, slope, moment = EI w'', shear = (EI w'')' - N w'; static
// Timoshenko: x, w, rotation, moment = EI theta', shear = -kGA (w' -
// theta) - N w' (as physics/derivedquantities gives them: from element
// equilibrium at element ends, from the element's field inside). An
// interior node where a condition stands or a region ends has two rows,
// the values of the element on its left, then of the one on its right; any
// other element end has one, the mean of its two elements' values, which
// agree to rounding.
// Modes and Buckling: x and each mode's shape, w for a beam, as the library
// signs it (ModeShapeSign), scaled to a largest magnitude of 1.
// Transient: the static columns at t_end (the flux from each element's
// equilibrium with its capacity term), then dudt; Dynamic: then velocity
// and acceleration.
Table NodeTable(const Results& results);
// x, side, then the node table's columns but x: the field at each #Value
// at: point, in the order given. Two rows (left, then right) where the
// values of the elements on either side differ by more than 1e-9 of their
// column's largest magnitude, one row (both) where they agree; at x0 the
// one side is right, at x1 left.
Table ValueTable(const Results& results, const Table& nodes);
// x, kind, reaction, in the order of the conditions: each fixed value
// (kind value), fixed slope (slope) and fixed rotation (rotation) with the
// force or moment it exerts, each spring (spring) with its force -k u, each
// convective end (convective) with the flow -h (u - uinf) into the domain.
Table ReactionTable(const Results& results);
// mode, eigenvalue, omega (rad/s), frequency (Hz), ascending.
Table ModeTable(const Results& results);
// mode, factor: the buckling factors, ascending.
Table BucklingTable(const Results& results);
// Static: level, elements, unknowns, change, order. Modes: level, elements,
// unknowns, mode, omega, change, order; Buckling the same with factor for omega. Transient and
// Dynamic: level, elements, unknowns, steps, change, order (change: the L2
// norm of the difference of the fields at t_end).
Table ConvergenceTable(const Results& results);

// Transient and Dynamic. t, then x=X for each History position (X the
// shortest text that reads back to it): the field there at every step time.
Table HistoryTable(const Results& results);
// x, then t=T for each snapshot time: the field at every node (one row
// for a node that PREFIX.csv doubles).
Table SnapshotTable(const Results& results);
// Dynamic: t, kinetic, strain, work, dissipated, balance (kinetic + strain
// - their value at t = 0 - work + dissipated) at every step time.
Table EnergyTable(const Results& results);

// The text of a side in PREFIX-values.csv and the report.
const char* SideName(Side side);

} // namespace fem1d::app

#endif
