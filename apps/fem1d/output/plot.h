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
// into the SVG file in_s_Output, through gnuplot. Meshes of more than a few
// thousand nodes are drawn through every k-th node. An OutputError for
// in_s_Target where gnuplot fails.
void PlotResults(const std::string& in_s_Gnuplot, const Results& in_o_Results, const Table& in_o_Nodes,
                 const std::string& in_s_Output, const std::string& in_s_Target);

} // namespace fem1d::app

#endif
