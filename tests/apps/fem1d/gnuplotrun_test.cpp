// gnuplot as fem1d runs it: in a private directory that goes with the run,
// and unable to start another program, whatever its script asks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "output/gnuplotrun.h"

using namespace fem1d::app;

namespace
{

namespace fs = std::filesystem;

TEST(GnuplotRun, SystemBackquotesAndPipesStartNothing)
{
    const std::string gnuplot = FindGnuplot();
    if (gnuplot.empty())
        GTEST_SKIP() << "gnuplot is not installed";
    const fs::path marks = fs::path(::testing::TempDir()) / ("fem1d-gnuplotrun-marks-" + std::to_string(getpid()));
    fs::remove_all(marks);
    fs::create_directories(marks);
    const std::string m = marks.string();
    std::string directory;
    {
        GnuplotRun run;
        // Each way gnuplot has of running a command, each to leave a mark.
        run.write("plot.gp", "set terminal svg\nset output 'plot.svg'\n"
                             "x = system('touch " +
                                 m +
                                 "/system')\n"
                                 "y = `touch " +
                                 m +
                                 "/backquote`\n"
                                 "load '< touch " +
                                 m +
                                 "/pipe'\n"
                                 "plot sin(x)\n");
        // gnuplot reports the refused commands and goes on, or stops: either
        // way no mark may appear.
        try
        {
            run.run(gnuplot, "plot.gp", "plot.svg");
        }
        catch (const GnuplotRun::RunError&)
        {
        }
    }
    EXPECT_TRUE(fs::is_empty(marks)) << "a command ran inside gnuplot";
    fs::remove_all(marks);
}

TEST(GnuplotRun, ItsDirectoryGoesWithIt)
{
    const fs::path root = fs::path(::testing::TempDir()) / ("fem1d-gnuplotrun-root-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("TMPDIR", root.c_str(), 1);
    {
        GnuplotRun run;
        run.write("data.dat", "1 2\n");
        EXPECT_FALSE(fs::is_empty(root));
    }
    unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(root));
    fs::remove_all(root);
}

} // namespace
