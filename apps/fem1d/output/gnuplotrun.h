#ifndef FEM1D_APP_OUTPUT_GNUPLOTRUN_H
#define FEM1D_APP_OUTPUT_GNUPLOTRUN_H

#include <stdexcept>
#include <string>
#include <vector>

namespace fem1d::app
{

// gnuplot's path from PATH; empty where it is not installed.
std::string FindGnuplot();

// A gnuplot run that sees nothing of the user's: its script and data go
// to files of fixed names in a private temporary directory (mkdtemp under
// TMPDIR, else /tmp), gnuplot runs there without its initialisation files
// (-d) and, where the kernel allows, unable to start any other program
// (gnuplot itself has no switch that turns off system(), backquotes or
// pipes: a seccomp filter refuses it the system calls that create
// processes). The directory and its files are removed with the object,
// or by a signal that ends the run.
class GnuplotRun
{
public:
    // A RunError where the directory cannot be made.
    GnuplotRun();
    GnuplotRun(const GnuplotRun&) = delete;
    GnuplotRun& operator=(const GnuplotRun&) = delete;
    ~GnuplotRun();

    // name: a fixed name of the caller's, letters and dots only.
    void write(const std::string& name, const std::string& content);
    // Runs gnuplot on the script file given; returns the content of the
    // file output that it wrote. A RunError with gnuplot's first message
    // where it fails or writes nothing.
    std::string run(const std::string& gnuplot, const std::string& script, const std::string& output);

    class RunError : public std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

private:
    std::string directory_;
    std::vector<std::string> files_;
    std::vector<int> places_; // in the table of files removed on a signal

    void add(const std::string& name);

    std::string pathOf(const std::string& name) const { return directory_ + "/" + name; }
};

} // namespace fem1d::app

#endif
