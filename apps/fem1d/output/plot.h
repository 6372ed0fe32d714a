#ifndef FEM1D_APP_OUTPUT_PLOT_H
#define FEM1D_APP_OUTPUT_PLOT_H

#include <string>

#include "study/convergencestudy.h"
#include "output/tables.h"

namespace fem1d::app
{

// gnuplot's path from PATH; empty where it is not installed.
std::string FindGnuplot();

// Draws the solution and its flux or moment against x (or the mode shapes),
// with Refine also the change against the element size on log-log axes,
// into the SVG file output, through gnuplot. Meshes of more than a few
// thousand nodes are drawn through every k-th node. An OutputError for
// target where gnuplot fails.
void PlotResults(const std::string& gnuplot, const Results& results, const Table& nodes, const std::string& output,
                 const std::string& target);

} // namespace fem1d::app

#endif
