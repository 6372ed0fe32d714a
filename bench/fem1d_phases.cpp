// fem1d's parts on one problem file, timed in one process: reading the
// problem, assembly and solve, tabulating, CSV formatting and writing; the
// CSV formatting beside a plain single-threaded std::to_chars loop that
// writes the same bytes, its floor.
//
//   fem1d_phases PROBLEM [PREFIX]
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "language/problemreader.h"
#include "study/convergencestudy.h"
#include "output/csvwriter.h"
#include "output/outputfiles.h"
#include "output/tables.h"

using namespace fem1d;
using namespace fem1d::app;

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The floor: the table's header and rows through one std::to_chars loop.
std::string PlainCsv(const Table& table)
{
    // The header row is the column names joined by commas, with nothing quoted or escaped.
    std::string text;
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        text += (c == 0 ? "" : ",") + table[c].name;
    text += '\n';
    std::size_t used = text.size();
    // Grows the string once, to 25 characters a cell and one a row past the header, so the loop
    // writes by index without reallocating. For example, 3 columns and 1000 rows add 76,000 bytes.
    // The final resize trims it to what was written.
    text.resize(used + table.rows() * (table.columns.size() * 25 + 1));
    for (std::size_t r = 0; r < table.rows(); ++r)
    {
        for (std::size_t c = 0; c < table.columns.size(); ++c)
        {
            if (c > 0)
                text[used++] = ',';
            const Column& column = table[c];
            // A text column copies its string as it stands. A numeric NaN writes nothing, leaving
            // an empty field between the commas.
            if (!column.text.empty())
                used += column.text[r].copy(&text[used], column.text[r].size());
            else if (!std::isnan(column.values[r]))
                used = std::to_chars(&text[used], &text[used] + 25, column.values[r]).ptr - text.data();
        }
        text[used++] = '\n';
    }
    text.resize(used);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: fem1d_phases PROBLEM [PREFIX]\n");
        return 2;
    }
    const std::string prefix = argc > 2 ? argv[2] : "fem1d_phases";
    const Clock::time_point t0 = Clock::now();
    // The whole file is read into memory before parsing, so the reading time covers the disk read
    // as well as ReadProblem.
    std::ifstream file(argv[1], std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::istringstream input(text.str());
    const Problem problem = ReadProblem(input, argv[1], prefix);
    const Clock::time_point t1 = Clock::now();
    const Results results = SolveProblem(problem);
    const Clock::time_point t2 = Clock::now();
    const Table nodes = NodeTable(results);
    const Clock::time_point t3 = Clock::now();
    const std::string csv = CsvText(nodes);
    const Clock::time_point t4 = Clock::now();
    // The floor gets its own time interval, so it can be compared with CsvText's time and then
    // left out of the total.
    const std::string floor = PlainCsv(nodes);
    const Clock::time_point t4b = Clock::now();
    OutputFiles files;
    files.write(prefix + ".csv", csv);
    // The reactions table is built and formatted here, so its cost counts as writing time rather
    // than tabulating or formatting.
    files.write(prefix + "-reactions.csv", CsvText(ReactionTable(results)));
    files.commit();
    const Clock::time_point t5 = Clock::now();
    std::printf("elements %d, rows %zu, CSV %.1f MB\n", results.model->discretisation().mesh().elementCount(),
                nodes.rows(), csv.size() / 1e6);
    std::printf("reading           %8.3f s\n", Seconds(t0, t1));
    std::printf("assembly + solve  %8.3f s\n", Seconds(t1, t2));
    std::printf("tabulating        %8.3f s   (values and derivatives at the nodes)\n", Seconds(t2, t3));
    std::printf("CSV formatting    %8.3f s\n", Seconds(t3, t4));
    std::printf("  a plain to_chars loop %8.3f s, the same bytes: %s\n", Seconds(t4, t4b), floor == csv ? "yes" : "NO");
    std::printf("writing the files %8.3f s\n", Seconds(t4b, t5));
    // Subtracts the floor's interval, which lies inside t0 to t5, so the total counts only the
    // toolkit's phases.
    std::printf("total             %8.3f s   (the floor's CSV excluded)\n", Seconds(t0, t5) - Seconds(t4, t4b));
    return 0;
}
