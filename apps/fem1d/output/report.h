#ifndef FEM1D_APP_OUTPUT_REPORT_H
#define FEM1D_APP_OUTPUT_REPORT_H

#include <string>
#include <vector>

#include "study/convergencestudy.h"
#include "output/tables.h"

namespace fem1d::app
{

// The readable report of a solved problem: the problem in a line, the mesh,
// Newton's iterations, the extremes of every column and where they occur,
// the field at each condition, the reactions, the frequencies and the
// convergence study, the warnings, and the files written. Numbers to six
// significant figures: the CSV files hold them in full.
std::string ReportText(const Results& results, const Table& nodes, const std::vector<std::string>& files);

} // namespace fem1d::app

#endif
