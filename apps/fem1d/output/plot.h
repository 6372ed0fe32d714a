#ifndef FEM1D_APP_OUTPUT_PLOT_H
#define FEM1D_APP_OUTPUT_PLOT_H

#include <string>

#include "output/gnuplotrun.h"
#include "output/tables.h"
#include "study/convergencestudy.h"

namespace fem1d::app
{

// The plot's title: the problem file's name without its folders (the
// Output name where the file gives one), in the characters a title may
// hold, letters, digits, space and . , _ + - = ( ); any other byte shows
// as '?'. At most 60 of them.
std::string PlotTitle(const Problem& problem);

// The results drawn by gnuplot (GnuplotRun: nothing of the user's reaches
// its script but numbers and the title above), as SVG text: stacked
// panels, one y-axis each. Static Diffusion: u, then the flux; static
// Beam: w, the moment, the shear; Modes: the shapes, each with its
// frequency in the legend. With Refine also the change against the
// element size on log-log axes beside the slope of the expected order.
// Fields of orders 2 and 3 and of Hermite elements are drawn through
// points inside each element (its own interpolation), the flux, moment
// and shear through the node table's rows, both rows of a jump making a
// vertical step; fixed values and slopes, springs, convective ends, point
// loads (arrows in their direction) and moments are marked where they act.
// A column constant to within 1e-9 of its size is drawn flat. Meshes of
// more than a few thousand nodes are drawn through every k-th node.
// An OutputError for target where gnuplot fails.
std::string PlotSvg(const std::string& gnuplot, const Results& results, const Table& nodes, const std::string& target);

} // namespace fem1d::app

#endif
