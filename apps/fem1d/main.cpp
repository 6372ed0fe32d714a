// fem1d: solves a bar, heat or beam problem described in a command file and
// writes its report, CSV files and, on request, a plot.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "language/inputerror.h"
#include "language/problemreader.h"
#include "language/problemtext.h"
#include "language/statements.h"
#include "study/convergencestudy.h"
#include "output/csvwriter.h"
#include "output/outputfiles.h"
#include "output/plot.h"
#include "output/report.h"
#include "output/signalcleanup.h"
#include "output/tables.h"

using namespace fem1d;
using namespace fem1d::app;

namespace
{

enum ExitStatus
{
    kSuccess = 0,
    kProblemError = 1, // the problem file is wrong or the solve fails
    kUsageError = 2    // the command line is wrong, or a file cannot be read or written
};

struct Options
{
    std::string problemFile;
    std::string output;
    bool plot = false;
    bool quiet = false;
};

// Messages are one line each, whatever the text they quote.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

void Say(const std::string& message) { std::cerr << "fem1d: " << OneLine(message) << std::endl; }

// Standard output flushed; an OutputError where it could not be written
// (a full device, a closed pipe), since a report lost is not a success.
void RequireWritten(std::ostream& out)
{
    errno = 0;
    out.flush();
    if (out)
        return;
    throw OutputError("standard output",
                      std::string("cannot be written: ") + (errno != 0 ? std::strerror(errno) : "a write error"));
}

class FileUnreadable : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The problem file, read in parts so that one that is no problem file (a
// device without end such as /dev/zero, a binary file) is refused at once.
std::string ReadWhole(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw FileUnreadable("cannot be read: it is a directory");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw FileUnreadable(std::string("cannot be read: ") + std::strerror(errno));
    const auto size = std::filesystem::file_size(path, error);
    if (!error)
        ProblemText::checkSize(size);
    ProblemText text;
    std::vector<char> part(1 << 16);
    while (file.read(part.data(), static_cast<std::streamsize>(part.size())) || file.gcount() > 0)
        text.append(part.data(), static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        throw FileUnreadable("cannot be read: a read error");
    return text.take();
}

// The steps of a run, in the order of the method: read the problem, solve
// it, tabulate the results, write them, report.
class Fem1dRun
{
public:
    explicit Fem1dRun(Options options) : options_(std::move(options)) {}

    int run()
    {
        readProblem();
        solve();
        tabulate();
        writeFiles();
        report();
        return kSuccess;
    }

private:
    Options options_;
    Problem problem_;
    Results results_;
    Table nodes_;
    OutputFiles files_;

    void readProblem()
    {
        std::istringstream text(ReadWhole(options_.problemFile));
        const std::string stem = std::filesystem::path(options_.problemFile).stem().string();
        problem_ = ReadProblem(text, options_.problemFile, stem);
        if (!options_.output.empty())
            problem_.output = options_.output;
        files_.claim(problem_.output, options_.problemFile);
    }

    void solve() { results_ = SolveProblem(problem_); }

    void tabulate() { nodes_ = NodeTable(results_); }

    void writeFiles()
    {
        const std::string& prefix = problem_.output;
        files_.write(prefix + ".csv", CsvParts(nodes_));
        if (results_.staticSolution)
            files_.write(prefix + "-reactions.csv", CsvText(ReactionTable(results_)));
        if (!problem_.valuePoints.empty())
            files_.write(prefix + "-values.csv", CsvText(ValueTable(results_, nodes_)));
        if (results_.modalSolution)
            files_.write(prefix + "-modes.csv", CsvText(ModeTable(results_)));
        if (results_.bucklingSolution)
            files_.write(prefix + "-buckling.csv", CsvText(BucklingTable(results_)));
        if (problem_.refineLevels > 0)
            files_.write(prefix + "-convergence.csv", CsvText(ConvergenceTable(results_)));
        if (results_.transient)
            writeTimeFiles(prefix);
        if (options_.plot)
            writePlot(prefix + ".svg");
        files_.commit();
    }

    // The histories, snapshots and energy account of a time-dependent run.
    void writeTimeFiles(const std::string& prefix)
    {
        if (!problem_.histories.empty())
            files_.write(prefix + "-history.csv", CsvText(HistoryTable(results_)));
        files_.write(prefix + "-snapshots.csv", CsvText(SnapshotTable(results_)));
        if (!results_.transient->energy.empty())
            files_.write(prefix + "-energy.csv", CsvText(EnergyTable(results_)));
    }

    // Without gnuplot the run goes on: the CSV files hold the results.
    void writePlot(const std::string& plot)
    {
        const std::string gnuplot = FindGnuplot();
        if (gnuplot.empty())
            Say("gnuplot is not installed, so " + plot +
                " is not written (install the Debian package gnuplot-nox); the CSV files are");
        else
            files_.write(plot, PlotSvg(gnuplot, results_, nodes_, plot));
    }

    void report()
    {
        if (!options_.quiet)
        {
            std::cout << ReportText(results_, nodes_, files_.targets());
            RequireWritten(std::cout);
            return;
        }
        for (const std::string& warning : results_.warnings)
            Say(options_.problemFile + ": warning: " + warning);
    }
};

// The status of a run that ends after writing to out.
int Written(std::ostream& out)
{
    try
    {
        RequireWritten(out);
        return kSuccess;
    }
    catch (const OutputError& e)
    {
        Say(e.path() + ": " + e.what());
        return kUsageError;
    }
}

// The command line read into options; an exit status where the program
// ends there: on --help, --version or a wrong command line.
std::optional<int> ReadCommandLine(int argc, char** argv, Options& options)
{
    CLI::App app{"Solves a bar, heat or beam problem described in a command file: writes a report, "
                 "PREFIX.csv and, as the analysis asks, PREFIX-reactions.csv, PREFIX-values.csv, PREFIX-modes.csv, "
                 "PREFIX-buckling.csv, PREFIX-convergence.csv, PREFIX-history.csv, PREFIX-snapshots.csv and "
                 "PREFIX-energy.csv.",
                 "fem1d"};
    app.add_option("PROBLEM", options.problemFile, "The problem file")->required();
    app.add_option("-o,--output", options.output,
                   "Prefix of the output files (default: the file's Output, else its name without extension)");
    app.add_flag("--plot", options.plot, "Also plot the results into PREFIX.svg (needs gnuplot)");
    app.add_flag("-q,--quiet", options.quiet, "No report on standard output");
    app.set_version_flag("--version", std::string("fem1d ") + FEM1D_VERSION);
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        std::cout << app.help();
        return Written(std::cout);
    }
    catch (const CLI::CallForVersion&)
    {
        std::cout << "fem1d " << FEM1D_VERSION << "\n";
        return Written(std::cout);
    }
    catch (const CLI::ParseError& e)
    {
        Say(std::string(e.what()) + " (see fem1d --help)");
        return kUsageError;
    }
    if (app.count("--output") > 0 && options.output.empty())
    {
        Say("--output: the prefix is empty (see fem1d --help)");
        return kUsageError;
    }
    if (app.count("--output") > 0 && !NamesAFile(options.output))
    {
        Say("--output: " + Quoted(options.output) +
            " names a folder, not a file: give a prefix such as folder/name (see fem1d --help)");
        return kUsageError;
    }
    return std::nullopt;
}

// The run, and the exit status: a failure in one line that names the file
// (and the line of a problem file) it concerns.
int Run(const Options& options)
{
    const std::string& file = options.problemFile;
    RemoveFilesOnSignals();
    try
    {
        return Fem1dRun(options).run();
    }
    catch (const InputError& e)
    {
        Say(file + (e.line() > 0 ? ":" + std::to_string(e.line()) : std::string()) + ": " + e.what());
        return kProblemError;
    }
    catch (const FileUnreadable& e)
    {
        Say(file + ": " + e.what());
        return kUsageError;
    }
    catch (const OutputError& e)
    {
        Say(e.path() + ": " + e.what());
        return kUsageError;
    }
    catch (const std::bad_alloc&)
    {
        Say(file + ": not enough memory for this problem: use fewer elements or refinement levels");
        return kProblemError;
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::optional<int> status = ReadCommandLine(argc, argv, options))
        return *status;
    return Run(options);
}
