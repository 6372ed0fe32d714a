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

struct Table
{
    std::vector<Column> columns;
    std::size_t rows() const { return columns.empty() ? 0 : columns.front().rows(); }
    const Column& operator[](std::size_t i) const { return columns[i]; }
};

// One row per node of the finest mesh in ascending x, interior nodes of
// orders 2 and 3 included. Static Diffusion: x, u, dudx, flux = -a(x, u) u';
// static Beam: x, w, slope, moment = EI w'', shear = (EI w'')' (the flux,
// moment and shear of physics/derivedquantities); Modes: x and
// each mode's shape as the library signs it (ModeShapeSign), scaled to a
// largest magnitude of 1. At a node shared by two elements a
// derivative column holds the mean of its two one-sided values.
Table NodeTable(const Results& results);
// x, kind (value or slope), reaction: one row per fixed value or slope, in
// the order given.
Table ReactionTable(const Results& results);
// mode, eigenvalue, omega (rad/s), frequency (Hz), ascending.
Table ModeTable(const Results& results);
// Static: level, elements, unknowns, change, order. Modes: level, elements,
// unknowns, mode, omega, change, order.
Table ConvergenceTable(const Results& results);

} // namespace fem1d::app

#endif
