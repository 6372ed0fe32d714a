#include "output/plot.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "output/outputfiles.h"

extern char** environ;

namespace fem1d::app
{

namespace
{

constexpr std::size_t kMostPlotted = 4000;

// A single-quoted gnuplot string.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

void AppendNumber(std::string& text, double x)
{
    char buffer[32];
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

std::string NodeBlock(const Table& t)
{
    const std::size_t n = t.rows();
    const std::size_t stride = (n + kMostPlotted - 1) / kMostPlotted;
    std::string block = "$nodes << EOD\n";
    auto row = [&](std::size_t i)
    {
        for (std::size_t c = 0; c < t.columns.size(); ++c)
        {
            if (c > 0)
                block += ' ';
            AppendNumber(block, t[c].values[i]);
        }
        block += '\n';
    };
    for (std::size_t i = 0; i < n; i += stride)
        row(i);
    if ((n - 1) % stride != 0)
        row(n - 1); // the last node always
    return block + "EOD\n";
}

std::string ConvergenceBlock(const Results& r)
{
    std::string block = "$changes << EOD\n";
    for (std::size_t l = 1; l < r.levels.size(); ++l)
    {
        const LevelSummary& s = r.levels[l];
        AppendNumber(block, s.largestElement);
        if (r.modalSolution)
            for (double c : s.omegaChanges)
            {
                block += ' ';
                // A change of zero has no place on a log axis.
                if (c > 0.0)
                    AppendNumber(block, c);
                else
                    block += "NaN";
            }
        else
        {
            block += ' ';
            if (s.change > 0.0)
                AppendNumber(block, s.change);
            else
                block += "NaN";
        }
        block += '\n';
    }
    return block + "EOD\n";
}

std::string Script(const Results& r, const Table& t, const std::string& output)
{
    const Problem& p = *r.problem;
    const bool study = r.levels.size() > 1;
    std::string s = "set terminal svg size 800," + std::string(study ? "960" : "520") + " dynamic font 'sans,12'\n";
    s += "set output " + Quote(output) + "\n";
    s += NodeBlock(t);
    if (study)
        s += ConvergenceBlock(r) + "set multiplot layout 2,1\n";
    s += "set title " + Quote(p.name) + " noenhanced\nset xlabel 'x'\nset grid\nset key below horizontal box\n";
    if (r.modalSolution)
    {
        s += "set ylabel 'mode shape'\n";
        s += "plot for [i=2:" + std::to_string(t.columns.size()) +
             "] $nodes using 1:i with lines lw 2 title sprintf('mode %d', i - 1)\n";
    }
    else
    {
        const std::string field = t[1].name;
        const std::string second = t[3].name; // flux or moment
        s += "set ylabel " + Quote(field) + "\nset y2label " + Quote(second) + "\nset ytics nomirror\nset y2tics\n";
        s += "plot $nodes using 1:2 with lines lw 2 title " + Quote(field) +
             ", $nodes using 1:4 axes x1y2 with lines lw 1 dt 2 title " + Quote(second) + "\n";
    }
    if (study)
    {
        s += "unset y2label\nunset y2tics\nset ytics mirror\n";
        s += "set title 'convergence'\nset logscale xy\nset format y '%.0e'\nset xlabel 'element size h "
             "(largest)'\nset ylabel 'change from the previous level'\n";
        const int series = r.modalSolution ? r.modalSolution->modeCount() : 1;
        s += "plot for [i=2:" + std::to_string(series + 1) + "] $changes using 1:i with linespoints lw 2 " +
             (r.modalSolution ? std::string("title sprintf('mode %d', i - 1)") : std::string("title 'change'")) +
             "\nunset multiplot\n";
    }
    return s;
}

std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            break;
    const std::size_t start = line.find_first_not_of(" \t\r");
    return start == std::string::npos ? "" : line.substr(start);
}

} // namespace

std::string FindGnuplot()
{
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':'))
    {
        const std::string candidate = (directory.empty() ? "." : directory) + "/gnuplot";
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

void PlotResults(const std::string& gnuplot, const Results& results, const Table& nodes, const std::string& output,
                 const std::string& target)
{
    // The script and gnuplot's messages go to temporary files of their own.
    OutputFiles scratch;
    const std::string script = scratch.reserve(output + ".gp");
    const std::string messages = scratch.reserve(output + ".log");
    {
        std::ofstream file(script, std::ios::binary);
        file << Script(results, nodes, output);
        if (!file.flush())
            throw OutputError(target, "the plot script cannot be written");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, messages.c_str(), O_WRONLY | O_APPEND, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = gnuplot;
    std::string argument = script;
    char* arguments[] = {&program[0], &argument[0], nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, gnuplot.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw OutputError(target, "gnuplot (" + gnuplot + ") cannot be started");
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            throw OutputError(target, "gnuplot could not be waited for");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        const std::string said = FirstLine(messages);
        throw OutputError(target, "gnuplot failed" + (said.empty() ? std::string() : ": " + said));
    }
}

} // namespace fem1d::app
