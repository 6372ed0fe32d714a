// Feeds arbitrary bytes to fem1d's problem reader: every input gives a
// problem or one clean error of one line. Small problems are also solved and
// reported, so that whatever the reader lets through, the rest takes too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "language/inputerror.h"
#include "language/problemreader.h"
#include "language/problemtext.h"
#include "study/convergencestudy.h"
#include "output/csvwriter.h"
#include "output/report.h"
#include "output/tables.h"

using namespace fem1d;
using namespace fem1d::app;

namespace
{

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void RequireOneLine(const InputError& error)
{
    const std::string message = error.what();
    Require(!message.empty() && message.find('\n') == std::string::npos && error.line() >= 0);
}

// Solves stay small so that an input takes milliseconds: the reader is what is fuzzed.
bool SmallEnough(const Problem& problem)
{
    const long long finest = static_cast<long long>(problem.elements) << problem.refineLevels;
    const std::size_t breakpoints = 2 * problem.regions.size() + problem.conditions.size() + problem.valuePoints.size();
    const long long steps = problem.steps << problem.refineLevels;
    const bool tight = problem.scheme.kind == SchemeChoice::Kind::Adaptive && problem.scheme.tolerance < 1e-9;
    return finest <= 200 && (breakpoints << problem.refineLevels) <= 400 && problem.newtonIterations <= 40 &&
           problem.modeCount <= 50 && steps <= 2000 && !tight;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Problem problem;
    try
    {
        // As fem1d reads a file: its text checked, then the problem read.
        ProblemText text;
        text.append(reinterpret_cast<const char*>(data), size);
        std::istringstream input(text.take());
        problem = ReadProblem(input, "fuzz.fem", "fuzz");
    }
    catch (const InputError& e)
    {
        RequireOneLine(e);
        return 0;
    }
    Require(!problem.output.empty() && problem.start < problem.end);
    if (!SmallEnough(problem))
        return 0;
    try
    {
        const Results results = SolveProblem(problem);
        const Table nodes = NodeTable(results);
        Require(CsvText(nodes).size() > 0);
        Require(CsvText(ValueTable(results, nodes)).size() > 0);
        if (results.staticSolution)
            Require(CsvText(ReactionTable(results)).size() > 0);
        if (results.bucklingSolution)
            Require(CsvText(BucklingTable(results)).size() > 0);
        if (results.transient)
        {
            Require(CsvText(HistoryTable(results)).size() > 0);
            Require(CsvText(SnapshotTable(results)).size() > 0);
            Require(CsvText(EnergyTable(results)).size() > 0);
        }
        Require(ReportText(results, nodes, {}).size() > 0);
    }
    catch (const InputError& e)
    {
        RequireOneLine(e);
    }
    return 0;
}
