#ifndef FEM1D_APP_OUTPUT_CSVWRITER_H
#define FEM1D_APP_OUTPUT_CSVWRITER_H

#include <string>
#include <vector>

#include "output/tables.h"

namespace fem1d::app
{

// The table as CSV: a header row, then one line per row; numbers in the
// shortest text that reads back to the same double (std::to_chars), NaN as
// an empty field. Large tables are formatted on several threads; the text
// is the same.
std::string CsvText(const Table& table);
// The same text in consecutive parts, as the threads formatted them: a
// large table is written part by part without the copy that joining them
// would hold beside them.
std::vector<std::string> CsvParts(const Table& table);

} // namespace fem1d::app

#endif
