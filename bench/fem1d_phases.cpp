// fem1d's parts on one problem file, timed in one process: reading the
// problem, assembly and solve, tabulating, CSV formatting and writing.
//
//   fem1d_phases PROBLEM [PREFIX]
#include <chrono>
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
    OutputFiles files;
    files.write(prefix + ".csv", csv);
    files.write(prefix + "-reactions.csv", CsvText(ReactionTable(results)));
    files.commit();
    const Clock::time_point t5 = Clock::now();
    std::printf("elements %d, rows %zu, CSV %.1f MB\n", results.model->discretisation().mesh().elementCount(),
                nodes.rows(), csv.size() / 1e6);
    std::printf("reading           %8.3f s\n", Seconds(t0, t1));
    std::printf("assembly + solve  %8.3f s\n", Seconds(t1, t2));
    std::printf("tabulating        %8.3f s   (values and derivatives at the nodes)\n", Seconds(t2, t3));
    std::printf("CSV formatting    %8.3f s\n", Seconds(t3, t4));
    std::printf("writing the files %8.3f s\n", Seconds(t4, t5));
    std::printf("total             %8.3f s\n", Seconds(t0, t5));
    return 0;
}
