// The fem1d program as a user meets it: wrong problem files, each with its
// one-line message and exit status and no file written; the command line;
// whole-or-nothing output files; the plot with and without gnuplot.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// The file is read in binary, so carriage returns and NUL bytes come back unchanged; a file that
// cannot be opened reads as an empty string, which the polling of gnuplot.pid below relies on.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome
{
    int status; // -1 where a signal ended the program
    // What the program wrote to standard output and standard error, read back from the capture
    // files that Finish then removes.
    std::string out, err;
    int signal = 0; // the signal that ended it
};

// A run of the program going on.
struct Started
{
    // The child's process id from fork, used by Running, Finish and kill.
    pid_t pid;
    // Capture files inside dir, numbered by runs_, so several runs going on at once never share
    // them.
    fs::path out, err;
};

// A fresh directory of its own for each run.
class ProgramTest : public ::testing::Test
{
protected:
    // Made empty in SetUp and removed in TearDown; every run changes into it, so relative names in
    // problem files and in -o land here and Files() sees them.
    fs::path dir;
    fs::path standardOutput; // where the program's standard output goes, if not to a file read back

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterized tests carry '/' in both the suite and the test name, as in
        // Cases/WrongProblemFile; left in, it would make a nested path instead of one directory.
        for (char& c : name)
            if (c == '/')
                c = '_';
        // The process in the name: two test runs at once keep apart.
        dir = fs::path(::testing::TempDir()) / ("fem1d-" + name + "-" + std::to_string(getpid()));
        // Leftovers of an earlier run under the same name are removed first, so Files() lists only
        // what this test makes.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps "\r\n", tabs and NUL bytes as written; a name may lie in a subdirectory,
    // such as bin/gnuplot, which must exist already.
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // fem1d with the arguments, in dir; PATH replaced where given, the
    // address space limited to memory bytes where given.
    Outcome Fem1d(std::vector<std::string> args, const char* path = nullptr, rlim_t memory = 0)
    {
        return Finish(Start(std::move(args), path, memory));
    }
    // The same, without waiting for its end.
    Started Start(std::vector<std::string> args, const char* path = nullptr, rlim_t memory = 0)
    {
        // The counter gives each run its own capture names, so overlapping runs started with Start
        // do not overwrite each other's output.
        ++runs_;
        // Files() lists these dot files too, so every test compares Files() only after Finish has
        // removed them.
        const Started run{0, dir / (".stdout" + std::to_string(runs_)), dir / (".stderr" + std::to_string(runs_))};
        const pid_t child = fork();
        if (child == 0)
        {
            // In the child: standardOutput, when set, replaces the capture file, so a device or a
            // pipe can be the program's output; Finish then finds no run.out and reports out as
            // empty.
            const fs::path& to = standardOutput.empty() ? run.out : standardOutput;
            // The directory is changed before the streams are reopened; any failure ends the child
            // with _exit, which skips the exit handlers and unflushed stdio buffers copied from
            // the test process.
            if (chdir(dir.c_str()) != 0 || !freopen(to.c_str(), "w", stdout) || !freopen(run.err.c_str(), "w", stderr))
                _exit(127);
            // Set only in the child, so the test process keeps its own PATH.
            if (path != nullptr)
                setenv("PATH", path, 1);
            // Soft and hard limit are both the given bytes; RLIMIT_AS counts the whole address
            // space, not only memory in use.
            const rlimit limit{memory, memory};
            if (memory != 0 && setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(127);
            // FEM1D_PROGRAM is both the path execv runs and argv[0].
            std::vector<char*> argv{const_cast<char*>(FEM1D_PROGRAM)};
            // args is the child's own copy, so these pointers stay valid until execv replaces the
            // process.
            for (std::string& a : args)
                argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(FEM1D_PROGRAM, argv.data());
            // Reached only when execv fails; 127 is a status no test expects, so a program that
            // did not start shows up as a mismatch.
            _exit(127);
        }
        return {child, run.out, run.err};
    }
    // WNOWAIT looks at the child without reaping it, so Finish can still collect the status; with
    // WNOHANG and info zeroed, si_pid stays 0 while the child is still running.
    static bool Running(const Started& run)
    {
        siginfo_t info{};
        return waitid(P_PID, run.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    // Blocks until the run ends; status is -1 and signal is set when a signal ended it, and the
    // capture files are read and then removed.
    Outcome Finish(const Started& run)
    {
        int status = 0;
        waitpid(run.pid, &status, 0);
        Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(run.out), ReadFile(run.err),
                        WIFSIGNALED(status) ? WTERMSIG(status) : 0};
        fs::remove(run.out);
        fs::remove(run.err);
        return outcome;
    }
    // Only the direct entries of dir, folders and dot files included; a set, so comparisons ignore
    // the listing order.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    // Counts runs started by this fixture; it only grows, so capture names are never reused within
    // a test.
    int runs_ = 0;
};

// ---------------------------------------------------------------------------
// Wrong problem files: the exact message, status 1, nothing else written.

struct WrongFile
{
    // Also the test's name through the instantiation's lambda, so it must be unique and made of
    // identifier characters.
    const char* name;
    // The whole problem file, possibly with NUL or control bytes.
    std::string text;
    std::string message; // after "fem1d: bad.fem"
};

// gtest prints a parameter with this, so a failure shows the case's name rather than raw bytes of
// its text.
void PrintTo(const WrongFile& c, std::ostream* os) { *os << c.name; }

class WrongProblemFile : public ProgramTest, public ::testing::WithParamInterface<WrongFile>
{
};

// A message begins with the file name, then ":N:" for a line or ": " for the whole file; Files()
// holding only bad.fem shows that no CSV, lock or temporary was left behind.
TEST_P(WrongProblemFile, OneLineAtTheCommandAndNoFiles)
{
    Write("bad.fem", GetParam().text);
    const Outcome run = Fem1d({"bad.fem"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fem1d: bad.fem" + GetParam().message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(), std::set<std::string>{"bad.fem"});
}

// A diffusion problem held at x = 0, valid by itself, so each appended command is the only fault.
const std::string kBar = "Equation (Diffusion)\nDomain (0, 1)\nElements (4)\n#Fixed value: (0, 0)\n"; // lines 1-4
// No support at all: cases that need a held beam append kPinned.
const std::string kBeam = "Equation (Beam)\nDomain (0, 1)\nElements (4)\n";                           // lines 1-3
// Shear is given because a Timoshenko problem is refused without it, as TimoshenkoWithoutShear
// shows.
const std::string kTimoshenko = "Equation (Timoshenko)\nDomain (0, 1)\nElements (4)\nShear (40)\n";   // lines 1-4
const std::string kPinned = "#Fixed value: (0, 0)\n#Fixed value: (1, 0)\n";                           // 2 lines
// 1 / 0.1 = 10 steps, which Snapshots (3) does not divide and which the step 0.1 exceeds the
// explicit limit with.
const std::string kTransient = "Solve (Transient, 1, 0.1)\n";
const std::string kDynamic = "Solve (Dynamic, 1, 0.1)\n";

// Lines are counted over the joined prefixes: kBar's four lines put an appended command at :5:,
// kBar + kTransient at :6:. Numbers in messages follow from the data: ten levels double 1000000
// elements to 1024000000; 192 equals 12 / h^2 at h = 0.25 and 3072 the same at h = 1/16, and 2 /
// 192 = 0.0104167 is the limit that dt = 0.1 exceeds about tenfold. Faults of the whole file, such
// as NoEquation, carry no line.
const WrongFile kWrongFiles[] = {
    // Commands and their parameters.
    {"Misspelt", kBar + "Conductivty (2)\n", ":5: unknown command 'Conductivty' (did you mean Conductivity?)"},
    {"Unknown", kBar + "Temperature (2)\n",
     ":5: unknown command 'Temperature' (the commands are Equation, Domain, Elements, Grading, Element, Region, "
     "Conductivity, Nonlinear, Convection, Reaction, Source, Capacity, Rigidity, Shear, Foundation, Axial, Load, "
     "Mass, Inertia, #Fixed value:, #Fixed slope:, #Fixed rotation:, #Point load:, #Point moment:, Spring, "
     "Convective, #Value at:, Solve, Scheme, Initial, Velocity, Damping, History, Snapshots, Newton, Refine and "
     "Output)"},
    {"NoParentheses", "Equation (Diffusion)\nDomain (0, 1)\nElements 10\n",
     ":3: unknown command 'Elements10': parameters go in parentheses, as in Elements (n)"},
    {"HeaderWithoutParentheses", kBar + "#Point load: 1, 2\n",
     ":5: unknown command 'Point_load1': parameters go in parentheses, as in #Point load: (x, P)"},
    {"TooMany", "Equation (Diffusion)\nDomain (0, 1, 2)\n",
     ":2: Domain: takes 2 parameters, not 3: write Domain (x0, x1)"},
    {"TooFew", kBar + "Convective (1, 2)\n",
     ":5: Convective: takes 3 parameters, not 2: write Convective (x, h, uinf)"},
    {"NoParameters", kBar + "Output ()\n", ":5: Output: takes 1 parameter, not 0: write Output (name)"},
    {"OutputNamesAFolder", kBar + "Output (results/)\n",
     ":5: Output: 'results/' names a folder, not a file: write Output (folder/name)"},
    {"ParametersMissing", kBar + "Source\n",
     ":5: Source: the parameters go in parentheses: write Source (f) or Source (f_start, f_end)"},
    {"CoefficientThreeValues", kBar + "Source (1, 2, 3)\n",
     ":5: Source: takes 1 or 2 parameters, not 3: write Source (f) or Source (f_start, f_end)"},
    {"EmptyParameter", "Equation (Diffusion)\nDomain (, 1)\n", ":2: Domain: x0 is missing (two commas in a row?)"},
    {"WordForNumber", "Equation (Diffusion)\nDomain (0, one)\n", ":2: Domain: x1 must be a number, not 'one'"},
    {"Infinite", kBar + "Source (inf)\n", ":5: Source: f must be a finite number, not 'inf'"},
    // The reader drops spaces and "#" inside parentheses: 1#2 read as 12, 1 3 as 13.
    {"HashInANumber", "Equation (Diffusion)\nDomain (0, 1#2)\n",
     ":2: Domain: x1 is written '1#2', with a '#' inside, which the reader drops: write it without (a comment "
     "starts with //)"},
    {"SpaceInANumber", kBar + "Conductivity (1 3)\n",
     ":5: Conductivity: a is written '1 3', with a space inside, which the reader drops: write it without spaces"},
    {"SpaceInAnExponent", kBar + "#Point load: (0.5, 1 e3)\n",
     ":5: #Point load: P is written '1 e3', with a space inside, which the reader drops: write it without spaces"},
    {"SpaceInAWord", "Equation (Diff usion)\n",
     ":1: Equation: the physics is written 'Diff usion', with a space inside, which the reader drops: write it "
     "without spaces"},
    {"SpaceInTheOutputName", kBar + "Output (my results)\n",
     ":5: Output: the name is written 'my results', with a space inside, which the reader drops: write it without "
     "spaces"},
    // Not text at all.
    {"NulByte", kBar + std::string("Source (1)\0\n", 12),
     ":5: holds a NUL byte, so this is not a problem file (a problem file is text)"},
    {"ControlCharacterOnTheFirstLine", "\x1f\x8b\x08 compressed\n",
     ":1: holds the control character 0x1f, so this is not a problem file (a problem file is text)"},
    {"BeyondDouble", "Equation (Diffusion)\nDomain (0, 1e999)\n",
     ":2: Domain: x1 = '1e999' is beyond the range of double precision"},
    {"WrongWord", "Equation (Heat)\n", ":1: Equation: the physics must be Diffusion, Beam or Timoshenko, not 'Heat'"},
    {"ModesWithoutCount", kBar + "Solve (Modes)\n",
     ":5: Solve: Modes needs the number of modes: write Solve (Modes, k)"},
    // Ranges.
    {"ElementsNotWhole", "Equation (Diffusion)\nDomain (0, 1)\nElements (2.5)\n",
     ":3: Elements: n must be a whole number, not 2.5"},
    {"ElementsZero", "Equation (Diffusion)\nDomain (0, 1)\nElements (0)\n",
     ":3: Elements: n must be from 1 to 100000000, not 0"},
    {"EmptyDomain", "Equation (Diffusion)\nDomain (1, 1)\n", ":2: Domain: the start 1 must lie below the end 1"},
    {"NegativeConductivity", kBar + "Conductivity (1, -1)\n", ":5: Conductivity: a_end must be positive, not -1"},
    {"NegativeReaction", kBar + "Reaction (-2)\n", ":5: Reaction: c must be zero or positive, not -2"},
    {"ZeroGrading", kBar + "Grading (0)\n", ":5: Grading: r must be positive, not 0"},
    {"LagrangeOrderFour", kBar + "Element (Lagrange, 4)\n", ":5: Element: the order p must be from 1 to 3, not 4"},
    {"HermiteNotCubic", kBeam + "Element (Hermite, 2)\n",
     ":4: Element: Hermite elements are cubic: write Element (Hermite, 3)"},
    {"NewtonTolerance", kBar + "Newton (2, 10)\n",
     ":5: Newton: tol is relative to the first residual and must lie below 1, not 2"},
    {"RefineLevels", kBar + "Refine (11)\n", ":5: Refine: levels must be from 1 to 10, not 11"},
    {"RefineTooFine", "Equation (Diffusion)\nDomain (0, 1)\nElements (1000000)\n#Fixed value: (0, 0)\nRefine (10)\n",
     ":5: Refine: 10 levels from 1000000 elements need 1024000000 on the finest mesh, above the limit of 100000000"},
    {"SpringNotPositive", kBar + "Spring (1, 0)\n", ":5: Spring: k must be positive, not 0"},
    {"ValueAtTwoNumbers", kBar + "#Value at: (0.5, 1)\n",
     ":5: #Value at: takes 1 parameter, not 2: write #Value at: (x)"},
    // Commands that do not fit the rest of the problem.
    {"NoEquation", "Domain (0, 1)\nElements (2)\n",
     ": no Equation command: add Equation (Diffusion), Equation (Beam) or Equation (Timoshenko)"},
    {"NoDomain", "Equation (Beam)\nElements (2)\n", ": no Domain command: add Domain (x0, x1)"},
    {"NoElements", "Equation (Diffusion)\nDomain (0, 1)\n#Fixed value: (0, 0)\n",
     ": no Elements command: add Elements (n)"},
    {"DomainTwice", kBar + "Domain (0, 2)\n", ":5: Domain: given twice (first at line 2)"},
    {"CoefficientTwice", kBar + "Region (0, 0.5)\nSource (1)\nSource (2)\n",
     ":7: Source: given twice for this region (first at line 6)"},
    {"RegionOutside", kBar + "Region (0.5, 2)\n", ":5: Region: [0.5, 2] must lie within the domain [0, 1]"},
    {"RegionBackwards", kBar + "Region (0.5, 0.25)\n", ":5: Region: the start 0.5 must lie below the end 0.25"},
    {"ConditionOutside", kBar + "#Point load: (2, 1)\n", ":5: #Point load: x = 2 lies outside the domain [0, 1]"},
    {"SlopeOnDiffusion", kBar + "#Fixed slope: (0, 0)\n",
     ":5: #Fixed slope: belongs to Equation (Beam), but this problem is Diffusion (line 1)"},
    {"MomentOnDiffusion", kBar + "#Point moment: (1, 3)\n",
     ":5: #Point moment: belongs to Equation (Beam) or Equation (Timoshenko), but this problem is Diffusion (line 1)"},
    {"BeamCoefficientOnDiffusion", kBar + "Rigidity (2)\n",
     ":5: Rigidity: belongs to Equation (Beam) or Equation (Timoshenko), but this problem is Diffusion (line 1)"},
    {"DiffusionCoefficientOnBeam", kBeam + "Conductivity (2)\n",
     ":4: Conductivity: belongs to Equation (Diffusion), but this problem is Beam (line 1)"},
    {"ValueAtOutside", kBar + "#Value at: (1.5)\n", ":5: #Value at: x = 1.5 lies outside the domain [0, 1]"},
    {"ValueAtTwice", kBar + "#Value at: (0.3)\n#Value at: (0.3)\n",
     ":6: #Value at: x = 0.3 is given twice (first at line 5)"},
    {"ConvectiveInside", kBar + "Convective (0.5, 1, 0)\n",
     ":5: Convective: x = 0.5 is not an end of the domain [0, 1]: a convective condition acts through x0 or x1"},
    {"SameConditionTwice", kBar + "#Point load: (1, 2)\n#Point load: (1, 3)\n",
     ":6: #Point load: a point load at x = 1 is given twice (first at line 5)"},
    {"ValueFixedTwice", kBar + "#Fixed value: (0, 1)\n",
     ":5: #Fixed value: a fixed value at x = 0 is given twice (first at line 4)"},
    {"SlopeFixedTwice", kBeam + "#Fixed slope: (0, 0)\n#Fixed slope: (0, 1)\n",
     ":5: #Fixed slope: a fixed slope at x = 0 is given twice (first at line 4)"},
    {"MomentTwice", kBeam + "#Point moment: (1, 2)\n#Point moment: (1, 3)\n",
     ":5: #Point moment: a point moment at x = 1 is given twice (first at line 4)"},
    {"SpringTwice", kBar + "Spring (1, 3)\nSpring (1, 4)\n",
     ":6: Spring: a spring at x = 1 is given twice (first at line 5)"},
    {"ConvectiveTwice", kBar + "Convective (1, 2, 0)\nConvective (1, 3, 0)\n",
     ":6: Convective: a convective condition at x = 1 is given twice (first at line 5)"},
    {"HermiteOnDiffusion", kBar + "Element (Hermite, 3)\n",
     ":5: Element: Equation (Diffusion) takes Lagrange elements: Element (Lagrange, p), p = 1, 2 or 3"},
    {"LagrangeOnBeam", kBeam + "Element (Lagrange, 2)\n",
     ":4: Element: Equation (Beam) takes only Element (Hermite, 3)"},
    {"BarNotHeld", "Equation (Diffusion)\nDomain (0, 1)\nElements (4)\nSource (1)\n",
     ":1: Equation: the problem is not held: nothing stops a uniform shift of u; add a #Fixed value:, a Spring, a "
     "Convective condition or a positive Reaction"},
    {"BeamNotHeldAtTheSolve", kBeam + "Load (1)\nSolve (Static)\n",
     ":5: Solve: the problem is not held: nothing stops the beam from moving up or down; add a #Fixed value:, a "
     "Spring or a positive Foundation"},
    {"BeamTurns", kBeam + "#Fixed value: (0.5, 0)\nSolve (Static)\n",
     ":5: Solve: the problem is not held: the beam can turn about x = 0.5; add a #Fixed slope: or a second support"},
    {"ModesOfANonlinearProblem", kBar + "Nonlinear (0.5)\nSolve (Modes, 2)\n",
     ":6: Solve: Modes needs a linear, symmetric problem, but Nonlinear is set at line 5"},
    {"ModesWithConvection", kBar + "Region (0, 0.5)\nConvection (1)\nSolve (Modes, 2)\n",
     ":7: Solve: Modes needs a linear, symmetric problem, but Convection is set at line 6"},
    // Nonlinear conductivity. With every node fixed, u is the interpolant: u = -3x here, and at the last Gauss
    // point, x = (1 + 1/sqrt 3)/2, 1 + u = -(1 + sqrt 3)/2.
    {"ConductivityNegativeOnTheSolution",
     "Equation (Diffusion)\nDomain (0, 1)\nElements (1)\nNonlinear (1)\n#Fixed value: (0, 0)\n#Fixed value: (1, -3)\n",
     ":4: Nonlinear: the conductivity a(x)(1 + beta u) is -1.36603 at x = 0.788675 on the solution Newton's method "
     "found, where u = -2.36603, and with beta = 1 it is positive only where u is above -1: such a solution is not "
     "physical; lower |beta|, or the data that drive u there"},
    // The same on [0.5, 1], one element whose region's Nonlinear command is named: u = -6 (x - 0.5) there.
    {"ConductivityNegativeInARegion",
     "Equation (Diffusion)\nDomain (0, 1)\nElements (2)\n#Fixed value: (0, 0)\nNonlinear (0.1)\nRegion (0.5, 1)\n"
     "Nonlinear (1)\n#Fixed value: (0.5, 0)\n#Fixed value: (1, -3)\n",
     ":7: Nonlinear: the conductivity a(x)(1 + beta u) is -1.36603 at x = 0.894338 on the solution Newton's method "
     "found, where u = -2.36603, and with beta = 1 it is positive only where u is above -1: such a solution is not "
     "physical; lower |beta|, or the data that drive u there"},
    // One element, u(0) = 0, P = 1 at x = 1: the residual u1 (1 - u1/2) - 1 has no root, and Newton's first step
    // reaches u1 = 1, where the conductivity 1 - u1 vanishes.
    {"ConductivityVanishesOnNewtonsWay",
     "Equation (Diffusion)\nDomain (0, 1)\nElements (1)\nNonlinear (-1)\n#Point load: (1, 1)\n#Fixed value: (0, 0)\n",
     ":4: Nonlinear: Newton's method met a conductivity that vanishes or turns negative at x = 1: with beta = -1 "
     "the conductivity a(x)(1 + beta u) vanishes where u = 1, and Newton's method, starting from u = 0 between the "
     "fixed values, does not get past it: lower |beta|, or the data that drive u towards it"},
    {"MoreModesThanUnknowns",
     "Equation (Diffusion)\nDomain (0, 1)\nElements (2)\n#Fixed value: (0, 0)\nSolve (Modes, 5)\n",
     ":5: Solve: the problem has 2 free unknowns, so 1 to 2 modes can be asked for, not 5"},
    // Time-dependent analyses: their commands and time functions, each at its line.
    {"TimeFunctionInAStaticProblem", kBar + "Source (1, Sine, 2)\n",
     ":5: Source: a time function belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or Solve "
     "(Dynamic, t_end, dt), but this problem is static"},
    {"TimeFunctionInAModalProblem", kBar + "#Point load: (1, 2, Ramp, 1)\nSolve (Modes, 2)\n",
     ":5: #Point load: a time function belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or "
     "Solve (Dynamic, t_end, dt), but this problem is modal"},
    {"InitialInAStaticProblem", kBar + "Initial (1)\n",
     ":5: Initial: belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or Solve (Dynamic, t_end, "
     "dt), but this problem is static"},
    {"VelocityInAStaticProblem", kBar + "Velocity (1)\nSolve (Static)\n",
     ":5: Velocity: belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or Solve (Dynamic, t_end, "
     "dt), but this problem is static (line 6)"},
    {"DampingInAStaticProblem", kBar + "Damping (1, 0)\n",
     ":5: Damping: belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or Solve (Dynamic, t_end, "
     "dt), but this problem is static"},
    {"SchemeInAStaticProblem", kBar + "Scheme (Theta, 1)\n",
     ":5: Scheme: belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or Solve (Dynamic, t_end, "
     "dt), but this problem is static"},
    {"HistoryInAStaticProblem", kBar + "History (0.5)\n",
     ":5: History: belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or Solve (Dynamic, t_end, "
     "dt), but this problem is static"},
    {"SnapshotsInAStaticProblem", kBar + "Snapshots (2)\n",
     ":5: Snapshots: belongs to a time-dependent analysis, Solve (Transient, t_end, dt) or Solve (Dynamic, t_end, "
     "dt), but this problem is static"},
    {"VelocityInATransientProblem", kBar + kTransient + "Velocity (1)\n",
     ":6: Velocity: belongs to Solve (Dynamic, t_end, dt), second order in time; Transient (line 5) is first order"},
    {"DampingInATransientProblem", kBar + kTransient + "Damping (1, 0)\n",
     ":6: Damping: belongs to Solve (Dynamic, t_end, dt), second order in time; Transient (line 5) is first order"},
    {"ThetaForADynamicProblem", kBar + "Solve (Dynamic, 1, 0.1)\nScheme (Theta, 0.5)\n",
     ":6: Scheme: Theta is for first-order problems, Solve (Transient, t_end, dt); this problem is Dynamic (line 5): "
     "write Scheme (Newmark, beta, gamma) or Scheme (Adaptive, tol)"},
    {"NewmarkForATransientProblem", kBar + kTransient + "Scheme (Newmark, 0.25, 0.5)\n",
     ":6: Scheme: Newmark is for second-order problems, Solve (Dynamic, t_end, dt); this problem is Transient "
     "(line 5): write Scheme (Theta, theta) or Scheme (Adaptive, tol)"},
    {"TransientBeam", kBeam + "#Fixed value: (0, 0)\n" + kTransient,
     ":5: Solve: Transient is first order in time, for Equation (Diffusion) only: a beam moves by Solve (Dynamic, "
     "t_end, dt)"},
    {"SolveWithoutTheStep", kBar + "Solve (Transient, 1)\n",
     ":5: Solve: Transient needs the end time and the step: write Solve (Transient, t_end, dt)"},
    {"StepNotDividingTheEnd", kBar + "Solve (Dynamic, 1, 0.3)\n",
     ":5: Solve: t_end = 1 is not a whole multiple of dt = 0.3 (t_end / dt = 3.33333): choose dt = t_end / N for a "
     "whole number N"},
    {"StepLongerThanTheEnd", kBar + "Solve (Transient, 1, 2)\n", ":5: Solve: the step dt = 2 is longer than t_end = 1"},
    {"NegativeStep", kBar + "Solve (Transient, 1, -0.1)\n", ":5: Solve: dt must be positive, not -0.1"},
    {"TooManySteps", kBar + "Solve (Transient, 1, 1e-9)\n",
     ":5: Solve: t_end / dt = 1e+09 steps, above the limit of 100000000"},
    {"ThetaAboveOne", kBar + kTransient + "Scheme (Theta, 1.5)\n", ":6: Scheme: theta must lie from 0 to 1, not 1.5"},
    {"NewmarkBetaZero", kBar + kDynamic + "Scheme (Newmark, 0, 0.5)\n", ":6: Scheme: beta must be positive, not 0"},
    {"NewmarkGammaBelowAHalf", kBar + kDynamic + "Scheme (Newmark, 0.25, 0.4)\n",
     ":6: Scheme: gamma must be at least 1/2 (below it the scheme amplifies), not 0.4"},
    {"NewmarkWithoutGamma", kBar + kDynamic + "Scheme (Newmark, 0.25)\n",
     ":6: Scheme: takes two numbers after 'Newmark': write Scheme (Newmark, beta, gamma)"},
    {"ToleranceOfOne", kBar + kTransient + "Scheme (Adaptive, 1)\n",
     ":6: Scheme: tol is relative to the largest magnitude of the solution and must lie below 1, not 1"},
    {"UnknownScheme", kBar + kTransient + "Scheme (Explicit, 1)\n",
     ":6: Scheme: the scheme must be Theta, Newmark or Adaptive, not 'Explicit'"},
    {"NegativeDamping", kBar + kDynamic + "Damping (-1, 0)\n", ":6: Damping: alpha must be zero or positive, not -1"},
    {"TwentyOneHistories", kBar + kTransient + "History (0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)\n",
     ":6: History: takes at most 20 positions, not 21"},
    {"HistoryOutsideTheDomain", kBar + kTransient + "History (0.5, 2)\n",
     ":6: History: x = 2 lies outside the domain [0, 1]"},
    {"HistoryTwice", kBar + kTransient + "History (0.5, 0.5)\n", ":6: History: x = 0.5 is given twice"},
    {"NoSnapshots", kBar + kTransient + "Snapshots (0)\n", ":6: Snapshots: k must be from 1 to 100000, not 0"},
    {"SnapshotsNotDividingTheSteps", kBar + kTransient + "Snapshots (3)\n",
     ":6: Snapshots: k = 3 does not divide the 10 steps of t_end / dt (line 5): choose a divisor of the number of "
     "steps"},
    {"HistoriesBeyondTheMemory",
     kBar + "Solve (Transient, 1, 1e-8)\nHistory (0,0.05,0.1,0.15,0.2,0.25,0.3,0.35,0.4,0.45,0.5)\n",
     ":6: History: 11 positions over 100000001 step times make 1100000011 values, above the limit of 500000000 "
     "values held: record fewer positions, or take fewer steps"},
    {"SnapshotsBeyondTheMemory",
     "Equation (Diffusion)\nDomain (0, 1)\nElements (1000000)\nElement (Lagrange, 3)\n"
     "Solve (Transient, 1, 0.005)\nSnapshots (200)\n",
     ":6: Snapshots: 201 snapshots of 3000001 nodes make 603000201 values, above the limit of 500000000 values "
     "held: ask for fewer snapshots, Snapshots (k)"},
    {"RampOfNoLength", kBar + kTransient + "Source (1, Ramp, 0)\n",
     ":6: Source: the ramp's time t1 must be positive, not 0"},
    {"PulseBackwards", kBar + kTransient + "#Point load: (1, 1, Pulse, 2, 1)\n",
     ":6: #Point load: the pulse must start before it ends: t1 = 2 is not below t2 = 1"},
    {"TableTimesDescend", kBar + kTransient + "#Fixed value: (1, 1, Table, 0, 0, 2, 1, 1, 3)\n",
     ":6: #Fixed value: the table's times must ascend strictly: t = 1 follows t = 2"},
    {"TableOddCount", kBar + kTransient + "#Fixed value: (1, 1, Table, 0, 0, 2)\n",
     ":6: #Fixed value: Table takes pairs t, f, at least two, not 3 numbers: write #Fixed value: (1, 1, Table, t1, "
     "f1, t2, f2, ...)"},
    {"SineWithoutOmega", kBar + kTransient + "Source (1, Sine)\n",
     ":6: Source: Sine takes omega and optionally a phase, not 0 numbers: write Source (1, Sine, omega) or (..., "
     "Sine, omega, phase)"},
    {"UnknownTimeFunction", kBar + kTransient + "Source (1, Sin, 2)\n",
     ":6: Source: the time function must be Step, Ramp, Sine, Cosine, Pulse or Table, not 'Sin'"},
    {"ThreeNumbersBeforeTheFunction", kBar + kTransient + "Source (1, 2, 3, Sine, 2)\n",
     ":6: Source: takes 1 or 2 numbers before its time function, not 3: write Source (f) or Source (f_start, f_end), "
     "then the function"},
    {"PointLoadWithoutItsForce", kBar + kTransient + "#Point load: (1, Sine, 2)\n",
     ":6: #Point load: takes 2 numbers before its time function, not 1: write #Point load: (x, P), then the "
     "function"},
    {"ConvectiveWithoutItsAmbient", kBar + kTransient + "Convective (1, 2, Ramp, 5)\n",
     ":6: Convective: takes 3 numbers before its time function, not 2: write Convective (x, h, uinf), then the "
     "function"},
    {"TimeFunctionOnASpring", kBar + kTransient + "Spring (1, 2, Sine, 3)\n",
     ":6: Spring: takes 2 parameters, not 4: write Spring (x, k)"},
    {"StaticWithANumber", kBar + kTransient + "Initial (Static, 1)\n",
     ":6: Initial: Static takes no numbers: write Initial (Static)"},
    {"StaticOfAProblemNotHeld", "Equation (Diffusion)\nDomain (0, 1)\nElements (4)\nInitial (Static)\n" + kTransient,
     ":4: Initial: the problem is not held: nothing stops a uniform shift of u; add a #Fixed value:, a Spring, a "
     "Convective condition or a positive Reaction"},
    {"StaticAfterAnInitialField", kBar + kTransient + "Initial (1)\nInitial (Static)\n",
     ":7: Initial: Static is the field of the whole domain and cannot follow another Initial (line 6)"},
    {"InitialTwice", kBar + kTransient + "Initial (1)\nInitial (2)\n",
     ":7: Initial: given twice for the whole domain (first at line 6)"},
    {"StepAboveTheStabilityLimit", kBar + kTransient + "Scheme (Theta, 0)\n",
     ":6: Scheme: the step 0.1 is above the stability limit 0.0104167 of theta = 0 (from the largest eigenvalue of "
     "M^-1 K, at most 192): take at least 10 times as many steps, or an unconditionally stable scheme"},
    {"StepAboveTheLimitOfAFinerLevel", kBar + "Solve (Transient, 0.1, 0.005)\nScheme (Theta, 0)\nRefine (3)\n",
     ":6: Scheme: on refinement level 2, the step 0.00125 is above the stability limit 0.000651042 of theta = 0 "
     "(from the largest eigenvalue of M^-1 K, at most 3072): take at least 2 times as many steps, or an "
     "unconditionally stable scheme"},
    {"DynamicTimoshenko", kTimoshenko + kPinned + kDynamic,
     ":7: Solve: the time-dependent analyses take Equation (Diffusion) or Equation (Beam); a Timoshenko beam's "
     "sections' rotation has no initial field in this language: use Equation (Beam)"},
    {"ExplicitWithConvection", kBar + "Convection (1)\nSolve (Transient, 1, 0.001)\nScheme (Theta, 0)\n",
     ":7: Scheme: theta = 0 is only conditionally stable, and its stability limit is known here for a linear, "
     "symmetric problem only (no convection, nothing depending on the solution or the time): choose an "
     "unconditionally stable scheme"},
    {"RefineBeyondTheStepLimit", kBar + "Solve (Transient, 1, 1e-7)\nRefine (10)\n",
     ":6: Refine: 10 levels from 10000000 steps need 10240000000 on the finest level, above the limit of 100000000"},
    // Beams of either theory, their axial force and buckling.
    {"TimoshenkoWithoutShear", "Equation (Timoshenko)\nDomain (0, 1)\nElements (4)\n#Fixed value: (0, 0)\n",
     ":1: Equation: a Timoshenko beam needs the shear stiffness kGA of its sections: add Shear (kGA)"},
    {"TimoshenkoShearOnlyInARegion", "Equation (Timoshenko)\nDomain (0, 1)\nElements (4)\nRegion (0, 0.5)\nShear (3)\n",
     ":1: Equation: a Timoshenko beam needs the shear stiffness kGA of its sections: add Shear (kGA) before the first "
     "Region, for the whole domain"},
    {"SlopeOfATimoshenkoBeam", kTimoshenko + "#Fixed value: (0, 0)\n#Fixed slope: (0, 0)\n",
     ":6: #Fixed slope: the sections of a Timoshenko beam (line 1) turn apart from its slope w', which is no unknown "
     "of it: fix the rotation with #Fixed rotation: (x, theta)"},
    {"ShearOnBeam", kBeam + "Shear (3)\n",
     ":4: Shear: belongs to Equation (Timoshenko), but this problem is Beam (line 1)"},
    {"InertiaOnBeam", kBeam + "Inertia (3)\n",
     ":4: Inertia: belongs to Equation (Timoshenko), but this problem is Beam (line 1)"},
    {"AxialOnDiffusion", kBar + "Axial (-1)\n",
     ":5: Axial: belongs to Equation (Beam) or Equation (Timoshenko), but this problem is Diffusion (line 1)"},
    {"RotationOnDiffusion", kBar + "#Fixed rotation: (0, 0)\n",
     ":5: #Fixed rotation: belongs to Equation (Beam) or Equation (Timoshenko), but this problem is Diffusion (line "
     "1)"},
    {"ConvectiveOnTimoshenko", kTimoshenko + "Convective (1, 2, 0)\n",
     ":5: Convective: belongs to Equation (Diffusion), but this problem is Timoshenko (line 1)"},
    {"ElementOfTimoshenko", kTimoshenko + "Element (Hermite, 3)\n",
     ":5: Element: Equation (Timoshenko) has an element of its own (w cubic and theta quadratic, tied through the "
     "shear stiffness): leave Element out"},
    {"ShearZero", kTimoshenko + "Region (0.5, 1)\nShear (1, 0)\n", ":6: Shear: kGA_end must be positive, not 0"},
    {"InertiaNegative", kTimoshenko + "Inertia (-1)\n", ":5: Inertia: rhoI must be zero or positive, not -1"},
    {"RotationAndSlopeOfABeam", kBeam + "#Fixed slope: (0, 0)\n#Fixed rotation: (0, 0.1)\n",
     ":5: #Fixed rotation: the slope at x = 0 is fixed already (#Fixed slope: at line 4), since the rotation of an "
     "Euler-Bernoulli beam is its slope: give one of them"},
    {"RotationTwice", kTimoshenko + "#Fixed rotation: (0, 0)\n#Fixed rotation: (0, 0.1)\n",
     ":6: #Fixed rotation: a fixed rotation at x = 0 is given twice (first at line 5)"},
    {"TimoshenkoTurns", kTimoshenko + "#Fixed value: (0.5, 0)\n",
     ":1: Equation: the problem is not held: the beam can turn about x = 0.5; add a #Fixed rotation: or a second "
     "support"},
    {"BucklingWithoutCount", kBeam + "Axial (-1)\nSolve (Buckling)\n",
     ":5: Solve: Buckling needs the number of buckling modes: write Solve (Buckling, k)"},
    {"BucklingOfDiffusion", kBar + "Solve (Buckling, 2)\n",
     ":5: Solve: Buckling needs a beam, Equation (Beam) or Equation (Timoshenko), but this problem is Diffusion (line "
     "1)"},
    {"BucklingWithoutAxial", kBeam + kPinned + "Solve (Buckling, 2)\n",
     ":6: Solve: Buckling finds the factor of the axial force at which the beam buckles, but no Axial is given: add "
     "Axial (N), negative where the beam is compressed"},
    {"BucklingInTension", kBeam + kPinned + "Axial (0, 2)\nSolve (Buckling, 2)\n",
     ":7: Solve: Buckling needs compression, but Axial is nowhere negative (tension is positive): give Axial a "
     "negative value where the beam is compressed"},
    {"BucklingWhereARegionReplacesTheCompression",
     kBeam + kPinned + "Axial (-1)\nRegion (0, 1)\nAxial (1)\nSolve (Buckling, 2)\n",
     ":9: Solve: the Axial force compresses the beam nowhere (tension is positive, and a Region's Axial replaces the "
     "one before it there): give Axial a negative value where the beam is compressed"},
    {"BucklingNotHeld", kTimoshenko + "Axial (-1)\n#Fixed value: (0, 0)\nSolve (Buckling, 2)\n",
     ":7: Solve: the problem is not held: the beam can turn about x = 0; add a #Fixed rotation: or a second support"},
    {"BucklingTooManyModes", kBeam + kPinned + "Axial (-1)\nSolve (Buckling, 20)\n",
     ":7: Solve: the problem has 8 free unknowns, so 1 to 8 buckling modes can be asked for, not 20"},
    // Compression on one element of sixteen: three modes are all there is.
    {"BucklingOfTooLittle",
     "Equation (Beam)\nDomain (0, 1)\nElements (16)\n" + kPinned +
         "Region (0, 0.0625)\nAxial (-1)\n"
         "Solve (Buckling, 5)\n",
     ":8: Solve: only 3 of the 5 buckling modes asked for exist: the compression acts on too little of the beam for "
     "more"},
    // Beyond the first buckling load a static or modal solve is an error at the Axial command of the region where
    // the compression is largest: here the region's, whose start is where the whole domain's ends.
    {"StaticBeyondBuckling",
     "Equation (Beam)\nDomain (0, 1)\nElements (8)\nLoad (-1)\nAxial (-1)\nRegion (0.25, 0.75)\nAxial (-40)\n" +
         kPinned,
     ":7: Axial: the compression exceeds the buckling load of this beam: factor 0.938946 < 1 (the Axial force "
     "buckles it at 0.938946 times its value, a compression of 37.5578 at x = 0.25; lower the compression, or find "
     "the buckling loads with Solve (Buckling, k))"},
    {"ModesBeyondBuckling", kTimoshenko + "Axial (-20)\n" + kPinned + "Solve (Modes, 2)\n",
     ":5: Axial: the compression exceeds the buckling load of this beam: factor 0.399133 < 1 (the Axial force "
     "buckles it at 0.399133 times its value, a compression of 7.98266 at x = 0; lower the compression, or find the "
     "buckling loads with Solve (Buckling, k))"},
    // pi^2 = 9.8696 lies below 9.87, which the 4 elements of the first level overestimate, the 8 of the next not.
    {"RefinedBeyondBuckling", kBeam + kPinned + "Axial (-9.87)\nRefine (3)\n",
     ":6: Axial: on refinement level 1, the compression exceeds the buckling load of this beam: factor 0.999993 < 1 "
     "(the Axial force buckles it at 0.999993 times its value, a compression of 9.86993 at x = 0; lower the "
     "compression, or find the buckling loads with Solve (Buckling, k))"},
    // One command a line.
    {"ParenthesisOpen", "Equation (Diffusion)\nDomain (0,\n1)\n",
     ":2: Domain: the parenthesis is not closed on this line (a command and its parameters stand on one line)"},
    {"TwoCommandsOnALine", "Equation (Diffusion)\nDomain (0, 1) Elements (4)\n",
     ":2: Domain: text follows the parameters: one command per line, its parameters in one pair of parentheses"},
    {"CommentHidesTheCommand", "Equation (Diffusion)\nDomain (0, 1) /* the whole\nlength */\n",
     ":2: the long comment opened on this line and not closed on it hides the command before it: close it on this "
     "line, or start it on a line of its own"},
    {"CommentNeverClosed", kBar + "/* to do:\nSource (1)\n",
     ":5: the long comment opened here is never closed with */"},
};

// Each case is named after its name field, giving test names such as
// OneLineAtTheCommandAndNoFiles/Misspelt.
INSTANTIATE_TEST_SUITE_P(Cases, WrongProblemFile, ::testing::ValuesIn(kWrongFiles),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// What the language accepts besides the plain form.

TEST_F(ProgramTest, NamesAndWordsInAnyCaseCommentsTabsAndCarriageReturns)
{
    // Upper and lower case, a comment over two lines, tabs, carriage returns, 2e0 as a whole
    // number, a plus sign, and a header without its colon; the reaction -2 shows that the point
    // load was still read.
    Write("ok.fem", "/* a bar\n   fixed at 0 */\r\nEQUATION (diffusion)   // the physics\r\n"
                    "domain\t(0,\t1)\r\nelements (2e0)\r\n#fixed   VALUE: (0, 0)\r\n#Point load (1, +2)\r\n"
                    "solve (STATIC)\r\n");
    // -q keeps the report off standard output; the reaction file is what proves the problem was
    // read right.
    const Outcome run = Fem1d({"-q", "ok.fem"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(dir / "ok-reactions.csv"), "x,kind,reaction\n0,value,-2\n");
}

TEST_F(ProgramTest, AByteOrderMarkIsSkipped)
{
    // The literal is split so that the E of Equation is not taken in as one more hex digit of the
    // escape before it.
    Write("bom.fem", "\xEF\xBB\xBF"
                     "Equation (Diffusion)\nDomain (0, 1)\nElements (2)\n#Fixed value: (0, 0)\n"
                     "#Point load: (1, 2)\n");
    const Outcome run = Fem1d({"-q", "bom.fem"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "bom-reactions.csv"), "x,kind,reaction\n0,value,-2\n");
}

// /dev/zero lies outside dir, so the run leaves nothing there at all.
TEST_F(ProgramTest, AFileThatIsNoProblemFileIsRefusedAtOnce)
{
    // /dev/zero has no end: read whole, it ended in "not enough memory".
    const Outcome zeros = Fem1d({"/dev/zero"});
    EXPECT_EQ(zeros.status, 1);
    EXPECT_EQ(zeros.err,
              "fem1d: /dev/zero:1: holds a NUL byte, so this is not a problem file (a problem file is text)\n");
    EXPECT_EQ(Files(), std::set<std::string>{});
    // More bytes than lines can be counted: refused by its size, unread.
    std::ofstream(dir / "huge.fem").close();
    // resize_file makes a sparse file of 2^31 bytes without writing them, one byte more than
    // 2147483647.
    fs::resize_file(dir / "huge.fem", 1ull << 31);
    const Outcome huge = Fem1d({"huge.fem"});
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.err,
              "fem1d: huge.fem: the file has 2147483648 bytes, more than a problem file may have (2147483647)\n");
    // Only the test's own file remains: the program refused it without writing anything.
    EXPECT_EQ(Files(), std::set<std::string>{"huge.fem"});
}

// ---------------------------------------------------------------------------
// The command line.

const std::string kGood = "Equation (Diffusion)\nDomain (0, 1)\nElements (2)\nSource (2)\n#Fixed value: (0, 0)\n"
                          "#Fixed value: (1, 0)\n";

// Without -q the report goes to standard output and the files take the problem's name without
// .fem.
TEST_F(ProgramTest, ReportOnStandardOutputFilesNamedAfterTheProblem)
{
    Write("wall.fem", kGood);
    const Outcome run = Fem1d({"wall.fem"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // rfind with position 0 tests only for a match at the start, so this checks the report's first
    // line.
    EXPECT_EQ(run.out.rfind("fem1d wall.fem\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Written:  wall.csv, wall-reactions.csv\n"), std::string::npos) << run.out;
    // u = x (1 - x), u' = 1 - 2x and the flux -u', all exact at the nodes.
    EXPECT_EQ(ReadFile(dir / "wall.csv"), "x,u,dudx,flux\n0,0,1,-1\n0.5,0.25,0,0\n1,0,-1,1\n");
    // Exactly the problem and the two results: no lock or temporary file remains after a run.
    EXPECT_EQ(Files(), (std::set<std::string>{"wall.fem", "wall.csv", "wall-reactions.csv"}));
}

TEST_F(ProgramTest, ReportGivesEachConditionItsCommandValueAndField)
{
    // A cantilever (EI = 1, L = 2) on a spring k = 4 at x = 1, with P = -5 and M = 3 at its tip: the spring's
    // force -4 w(1) added to the tip's, w(1) = -8/3 + F/3 gives w(1) = -8/7, w'(1) = -31/14, w(2) = -74/21 and
    // w'(2) = -12/7.
    const std::string beam = "Equation (Beam)\nDomain (0, 2)\nElements (4)\n#Fixed value: (0, 0)\n"
                             "#Fixed slope: (0, 0)\nSpring (1, 4)\n#Point load: (2, -5)\n#Point moment: (2, 3)\n";
    // A bar held by a spring k = 3 at 0, loaded by 1 at 0.5, cooled through h = 2 into 0.5 at 1: u(0) = 3/11,
    // u' = 9/11 then -2/11, so u(0.5) = 7.5/11 and u(1) = 6.5/11.
    const std::string bar = "Equation (Diffusion)\nDomain (0, 1)\nElements (4)\nSpring (0, 3)\n"
                            "#Point load: (0.5, 1)\nConvective (1, 2, 0.5)\n";
    // Each expected block must appear whole in the report, order and column widths included.
    const std::pair<std::string, std::string> cases[] = {
        {beam, "At the conditions:\n"
               "  x = 0          #Fixed value   v = 0                    w = 0, slope = 0\n"
               "  x = 0          #Fixed slope   s = 0                    w = 0, slope = 0\n"
               "  x = 1          Spring         k = 4                    w = -1.14286, slope = -2.21429\n"
               "  x = 2          #Point load    P = -5                   w = -3.52381, slope = -1.71429\n"
               "  x = 2          #Point moment  M = 3                    w = -3.52381, slope = -1.71429\n"},
        {bar, "At the conditions:\n"
              "  x = 0          Spring         k = 3                    u = 0.272727\n"
              "  x = 0.5        #Point load    P = 1                    u = 0.681818\n"
              "  x = 1          Convective     h = 2, uinf = 0.5        u = 0.590909\n"},
    };
    // Both cases write c.fem in turn, the second overwriting the first.
    for (const auto& [problem, lines] : cases)
    {
        Write("c.fem", problem);
        const Outcome run = Fem1d({"c.fem"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(lines), std::string::npos) << run.out;
    }
}

// Each case runs twice: with -q the warning goes to standard error with the file's name, without
// it into the report on standard output, with standard error then empty.
TEST_F(ProgramTest, LayersTheFinestMeshDoesNotResolveAreWarnedOf)
{
    // Fixed ends 0 and 1 hold the problem and force a layer at one end.
    const std::string ends = "#Fixed value: (0, 0)\n#Fixed value: (1, 1)\n";
    const std::string diffusion = "Equation (Diffusion)\nDomain (0, 1)\n";
    struct Case
    {
        const char* name;
        std::string problem;
        std::string warning; // empty: none
    };
    const Case cases[] = {
        // Peclet number |b| h / (2 a) = 1000 / 100 / 2 = 5 in every element, first at x = h / 2;
        // 1 / 500 would bring it to 1.
        {"convection", diffusion + "Elements (100)\nConvection (1e3)\n" + ends,
         "convection dominates 100 elements: the element's Peclet number |b| h / (2 a) reaches 5 at x = 0.005, so "
         "the solution oscillates where it should have a boundary layer; about 500 uniform elements would resolve "
         "it (or fewer, graded towards the layer)"},
        // On the finest of four levels, h = 1/80: c h^2 / (6 a) = 1e8 / 6400 / 6 = 2604; sqrt(1e8 / 6) = 4082.5.
        {"reaction, on the finest level", diffusion + "Elements (10)\nReaction (1e8)\nRefine (3)\n" + ends,
         "reaction dominates 80 elements: the element's reaction number c h^2 / (6 a) reaches 2.6e+03 at x = "
         "0.00625, so the solution oscillates where it should have a boundary layer; about 4083 uniform elements "
         "would resolve it (or fewer, graded towards the layer)"},
        // Peclet number 2.5 on the first level, 0.625 on the finest.
        {"resolved on the finest level", diffusion + "Elements (10)\nConvection (50)\nRefine (2)\n" + ends, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write("layer.fem", c.problem);
        const Outcome quiet = Fem1d({"-q", "layer.fem"});
        EXPECT_EQ(quiet.status, 0);
        // An empty warning means standard error must be empty too.
        EXPECT_EQ(quiet.err, c.warning.empty() ? "" : "fem1d: layer.fem: warning: " + c.warning + "\n");
        const Outcome report = Fem1d({"layer.fem"});
        EXPECT_EQ(report.err, "");
        // The report must carry a warning exactly when the case expects one, so a spurious warning
        // in the resolved case fails as well.
        EXPECT_EQ(report.out.find("Warning:") == std::string::npos, c.warning.empty()) << report.out;
        if (!c.warning.empty())
        {
            EXPECT_NE(report.out.find("Warning:  " + c.warning + "\n"), std::string::npos) << report.out;
        }
    }
}

TEST_F(ProgramTest, NewtonsFailuresSayWhatInTheProblemStopsIt)
{
    // -u'' ~ 100 drives u towards 10, where with beta = -0.1 the conductivity vanishes.
    const std::string problem = "Equation (Diffusion)\nDomain (0, 1)\nElements (20)\nNonlinear (-0.1)\n"
                                "Source (100)\n#Fixed value: (0, 0)\n#Fixed value: (1, 0)\n";
    // Shared by both messages: the start is the same, only the ending differs.
    const std::string cause = "with beta = -0.1 the conductivity a(x)(1 + beta u) vanishes where u = 10, and Newton's "
                              "method, starting from u = 0 between the fixed values, ";
    struct Case
    {
        const char* name;
        std::string problem;
        std::string start, end; // of the message, around the residuals
    };
    const Case cases[] = {
        {"stalled", problem, "fem1d: p.fem:4: Nonlinear: Newton's method stalled at iteration ",
         cause + "does not get past it: lower |beta|, or the data that drive u towards it\n"},
        {"at the iteration limit", problem + "Newton (1e-12, 2)\n",
         "fem1d: p.fem:8: Newton: Newton's method did not converge in 2 iterations: ",
         ": raise maxit or tol, Newton (tol, maxit), or lower |beta|: " + cause +
             "converges slowly where the data drive u towards it\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write("p.fem", c.problem);
        const Outcome run = Fem1d({"-q", "p.fem"});
        EXPECT_EQ(run.status, 1);
        // Only the start and the end of the message are compared; the residual values between them
        // may vary.
        EXPECT_EQ(run.err.rfind(c.start, 0), 0u) << run.err;
        // Guards the substr below: a shorter message would make the index underflow.
        ASSERT_GE(run.err.size(), c.end.size());
        EXPECT_EQ(run.err.substr(run.err.size() - c.end.size()), c.end) << run.err;
        // Words from the program's inside must not reach the user.
        for (const char* word : {"tangent", "integrand", "dK", "term", "SolveNewton"})
            EXPECT_EQ(run.err.find(word), std::string::npos) << word;
        // A failed solve writes no result files.
        EXPECT_EQ(Files(), std::set<std::string>{"p.fem"});
    }
}

// Reads a CSV file of numbers and words: its rows after the header, split.
std::vector<std::vector<std::string>> CsvRows(const std::string& text, std::string& header)
{
    // The header line is handed back through the reference; the rows hold every later line.
    std::istringstream lines(text);
    std::getline(lines, header);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);)
    {
        rows.emplace_back();
        std::istringstream fields(line);
        // Fields split at each comma, with no quoting, which fits the plain numbers and words
        // these files hold.
        for (std::string field; std::getline(fields, field, ',');)
            rows.back().push_back(field);
    }
    return rows;
}

// One #Value at: lies between nodes, the others on the ends and on the point load.
TEST_F(ProgramTest, ValuesAtAnyPointOnEachSide)
{
    // A cantilever, EI = 2, q = -3 on [0, 2], P = 5 at 1: V = 3 (2 - x) - 5 [x < 1],
    // M = -1.5 (2 - x)^2 + 5 max(0, 1 - x); with m = min(x, 1),
    // EI w' = 0.5 ((2 - x)^3 - 8) + 5 (m - m^2 / 2) and
    // EI w = (16 - (2 - x)^4) / 8 - 4 x + 5 (m^2 / 2 - m^3 / 6) + 2.5 max(0, x - 1).
    Write("v.fem", "Equation (Beam)\nDomain (0, 2)\nElements (4)\nRigidity (2)\nLoad (-3)\n#Fixed value: (0, 0)\n"
                   "#Fixed slope: (0, 0)\n#Point load: (1, 5)\n#Value at: (1.3)\n#Value at: (0)\n#Value at: (1)\n"
                   "#Value at: (2)\n");
    const Outcome run = Fem1d({"v.fem"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The values file joins the two result files only because #Value at: is given.
    EXPECT_NE(run.out.find("Written:  v.csv, v-reactions.csv, v-values.csv\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Values at the #Value at: points:\n  x = 1.3        both   w = -0.406673, slope = "
                           "-0.66425, moment = -0.735, shear = 2.1\n"),
              std::string::npos)
        << run.out;
    std::string header;
    const auto rows = CsvRows(ReadFile(dir / "v-values.csv"), header);
    EXPECT_EQ(header, "x,side,w,slope,moment,shear");
    // Four points give five rows, in the order given: 1.3 both sides, 0 only its right, 1 on the
    // point load left then right, 2 only its left.
    ASSERT_EQ(rows.size(), 5u);
    const char* sides[] = {"both", "right", "left", "right", "left"};
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(rows[r].size(), 6u);
        EXPECT_EQ(rows[r][1], sides[r]);
        const double x = std::stod(rows[r][0]), m = std::min(x, 1.0);
        // At x = 1 the shear jumps by the point load 5, so the left row takes the value before the
        // jump.
        const bool before = x < 1 || (x == 1 && rows[r][1] == "left");
        // The closed forms divided by EI = 2; at x = 1.3, 3 * 0.7 = 2.1 and -1.5 * 0.49 = -0.735
        // match the report's shear and moment.
        const double w =
            ((16 - std::pow(2 - x, 4)) / 8 - 4 * x + 5 * (m * m / 2 - m * m * m / 6) + 2.5 * std::max(0.0, x - 1)) / 2;
        const double slope = (0.5 * (std::pow(2 - x, 3) - 8) + 5 * (m - m * m / 2)) / 2;
        const double moment = -1.5 * (2 - x) * (2 - x) + 5 * std::max(0.0, 1 - x);
        const double shear = 3 * (2 - x) - (before ? 5 : 0);
        // Tolerances near round-off: the values at any point are expected exact apart from
        // rounding.
        EXPECT_NEAR(std::stod(rows[r][2]), w, 1e-14) << x;
        EXPECT_NEAR(std::stod(rows[r][3]), slope, 1e-14) << x;
        EXPECT_NEAR(std::stod(rows[r][4]), moment, 1e-13) << x;
        EXPECT_NEAR(std::stod(rows[r][5]), shear, 1e-13) << x;
    }
}

TEST_F(ProgramTest, ReactionsOfSpringsAndConvectiveEndsBalanceTheLoads)
{
    // A bar held by a spring k = 3 at 0, loaded by 1 at 0.5, cooled through h = 2 into 0.5 at 1:
    // u(0) = 3/11 and u(1) = 6.5/11, so the spring exerts -9/11 and the film -2/11.
    Write("b.fem", "Equation (Diffusion)\nDomain (0, 1)\nElements (4)\nSpring (0, 3)\n#Point load: (0.5, 1)\n"
                   "Convective (1, 2, 0.5)\n");
    const Outcome run = Fem1d({"b.fem"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string header;
    // Springs and convective ends come out as reactions, each in a row of its kind, in order of x.
    const auto rows = CsvRows(ReadFile(dir / "b-reactions.csv"), header);
    EXPECT_EQ(header, "x,kind,reaction");
    ASSERT_EQ(rows.size(), 2u);
    // The x and kind columns compared as text, the reaction as a number.
    EXPECT_EQ(rows[0][0] + "," + rows[0][1], "0,spring");
    EXPECT_NEAR(std::stod(rows[0][2]), -9.0 / 11, 1e-15);
    EXPECT_EQ(rows[1][0] + "," + rows[1][1], "1,convective");
    EXPECT_NEAR(std::stod(rows[1][2]), -2.0 / 11, 1e-15);
    // -9/11 - 2/11 = -1 balances the point load 1; the sum itself is left out of the match, as it
    // holds only round-off.
    EXPECT_NE(run.out.find("Balance of the whole domain:\n"
                           "                         force\n"
                           "  Source                 0\n"
                           "  point loads            1\n"
                           "  loads                  1\n"
                           "  springs                -0.818182\n"
                           "  convective ends        -0.181818\n"
                           "  reactions              -1\n"
                           "  sum                    "),
              std::string::npos)
        << run.out;
}

TEST_F(ProgramTest, EndForcesThatDoNotBalanceAreAWarning)
{
    // Elements from 0.03 down to 3e-9: the stiffest are 1e21 times stiffer
    // than the rest, beyond what unknowns in double resolve.
    Write("g.fem", "Equation (Beam)\nDomain (0, 2)\nElements (1000)\nGrading (1e-7)\nRigidity (2.1e6)\n"
                   "Load (-3000)\n#Fixed value: (0, 0)\n#Fixed slope: (0, 0)\n");
    // The warning is not an error: status 0, and with -q it goes to standard error.
    const Outcome run = Fem1d({"-q", "g.fem"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err.rfind("fem1d: g.fem: warning: round-off: the moment and shear at element ends balance at the "
                            "nodes only to a relative ",
                            0),
              0u)
        << run.err;
}

TEST_F(ProgramTest, ReportEchoesTheDataAsRead)
{
    // "Rigidity (2,1e6)", a decimal comma, is two values: a taper the echo shows at once.
    Write("e.fem", "Equation (Beam)\nDomain (0, 2)\nElements (4)\nRigidity (2,1e6)\nRegion (1, 2)\nLoad (-3)\n"
                   "#Fixed value: (0, 0)\n#Fixed slope: (0, 0)\n");
    const Outcome run = Fem1d({"e.fem"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The echo shows each coefficient with its source: a command's line, or default when none was
    // given; the two values 2 and 1e6 make a linear taper over [0, 2].
    EXPECT_NE(run.out.find("Data:\n"
                           "  the whole domain [0, 2]:\n"
                           "    EI = 2 -> 1e+06, linear, on [0, 2]       line 4\n"
                           "    k = 0, constant                          default\n"
                           "    q = 0, constant                          default\n"
                           "  Region [1, 2], line 5:\n"
                           "    q = -3, constant                         line 6\n"
                           "Mesh:"),
              std::string::npos)
        << run.out;
}

TEST_F(ProgramTest, OutputCommandAndOptionChooseThePrefix)
{
    // Output in the problem file sets the prefix when no option is given.
    Write("p.fem", kGood + "Output (fromfile)\n");
    EXPECT_EQ(Fem1d({"-q", "p.fem"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "fromfile.csv"));
    fs::create_directory(dir / "sub");
    // The option wins over the Output command in the file, and --quiet leaves standard output
    // empty.
    const Outcome run = Fem1d({"--quiet", "--output", "sub/fromoption", "p.fem"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::exists(dir / "sub" / "fromoption.csv"));
    EXPECT_TRUE(fs::exists(dir / "sub" / "fromoption-reactions.csv"));
}

struct UsageCase
{
    const char* name;
    std::vector<std::string> args;
    int status;
    // The message must be all of standard error, not a part.
    std::string err; // the whole of standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ProgramTest, public ::testing::WithParamInterface<UsageCase>
{
};

// Each case starts with good.fem and a folder folder.fem holding a folder named x-reactions.csv,
// which Directory and OutputIsAFolder run into.
TEST_P(CommandLine, StatusAndMessage)
{
    Write("good.fem", kGood);
    fs::create_directory(dir / "folder.fem");
    fs::create_directory(dir / "folder.fem" / "x-reactions.csv");
    const Outcome run = Fem1d(GetParam().args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.out, "");
    // No case may leave a new file at the top, results included.
    EXPECT_EQ(Files(), (std::set<std::string>{"good.fem", "folder.fem"}));
    // Nothing left of a run stopped half-way through writing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "folder.fem"), fs::directory_iterator()), 1);
}

// Status 2 marks the command line and the file system, where a wrong problem file gives 1. In
// OutputNameTooLong, 250 n plus .csv is 254 bytes and fits, while plus -reactions.csv it is 264,
// so the second file fails; OutputIsAFolder fails at x-reactions.csv, and folder.fem holding one
// entry shows that x.csv did not stay.
const UsageCase kUsage[] = {
    {"NoProblem", {}, 2, "fem1d: PROBLEM is required (see fem1d --help)\n"},
    {"UnknownOption",
     {"--frobnicate", "good.fem"},
     2,
     "fem1d: The following argument was not expected: --frobnicate (see fem1d --help)\n"},
    {"TwoProblems",
     {"good.fem", "other.fem"},
     2,
     "fem1d: The following argument was not expected: other.fem (see fem1d --help)\n"},
    {"OutputWithoutValue", {"good.fem", "-o"}, 2, "fem1d: --output: 1 required TEXT missing (see fem1d --help)\n"},
    {"EmptyOutput", {"-o", "", "good.fem"}, 2, "fem1d: --output: the prefix is empty (see fem1d --help)\n"},
    {"MissingFile", {"none.fem"}, 2, "fem1d: none.fem: cannot be read: No such file or directory\n"},
    {"Directory", {"folder.fem"}, 2, "fem1d: folder.fem: cannot be read: it is a directory\n"},
    {"OutputFolderMissing",
     {"-o", "nowhere/x", "good.fem"},
     2,
     "fem1d: nowhere/x.csv: cannot be written: No such file or directory\n"},
    {"OutputNamesAFolder",
     {"-o", "folder.fem/", "good.fem"},
     2,
     "fem1d: --output: 'folder.fem/' names a folder, not a file: give a prefix such as folder/name (see fem1d "
     "--help)\n"},
    {"OutputIsTheCurrentFolder",
     {"-o", ".", "good.fem"},
     2,
     "fem1d: --output: '.' names a folder, not a file: give a prefix such as folder/name (see fem1d --help)\n"},
    {"OutputNameTooLong",
     {"-o", std::string(250, 'n'), "good.fem"},
     2,
     "fem1d: " + std::string(250, 'n') + "-reactions.csv: cannot be written: File name too long\n"},
    {"OutputIsAFolder",
     {"-o", "folder.fem/x", "good.fem"},
     2,
     "fem1d: folder.fem/x-reactions.csv: cannot be written: it is a directory\n"},
};

// Named as the cases are, for the same reason as the wrong files above.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(kUsage),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ProgramTest, HelpAndVersionOnStandardOutput)
{
    const Outcome help = Fem1d({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Each option must appear somewhere in the help.
    for (const char* option : {"PROBLEM", "-o,--output", "--plot", "-q,--quiet", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const Outcome version = Fem1d({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("fem1d ", 0), 0u);
    // The version is exactly one line, starting with the program's name.
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

TEST_F(ProgramTest, AReportToAFullDeviceIsAnError)
{
    // /dev/full fails every write with "No space left on device".
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Write("good.fem", kGood);
    // standardOutput stays set, so the --help and --version runs below write to /dev/full too.
    standardOutput = "/dev/full";
    const std::string message = "fem1d: standard output: cannot be written: No space left on device\n";
    const Outcome run = Fem1d({"good.fem"});
    // A report that cannot be written is an error of status 2, not a success.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, message);
    // The files were complete before the report was written, and stay.
    EXPECT_EQ(Files(), (std::set<std::string>{"good.fem", "good.csv", "good-reactions.csv"}));
    // Help and version, too, fail with status 2 when their text cannot be written.
    for (const char* option : {"--help", "--version"})
    {
        const Outcome told = Fem1d({option});
        EXPECT_EQ(told.status, 2) << option;
        EXPECT_EQ(told.err, message) << option;
    }
}

// ---------------------------------------------------------------------------
// The plot.

TEST_F(ProgramTest, PlotIsAnSvgBesideTheCsvFiles)
{
    // command -v through the shell looks for gnuplot on PATH; without it the test cannot check a
    // real plot.
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    // Refine (2) adds a convergence study, so p-convergence.csv joins the files.
    Write("p.fem", kGood + "Refine (2)\n");
    const Outcome run = Fem1d({"-q", "--plot", "p.fem"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string svg = ReadFile(dir / "p.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", "p.csv", "p-reactions.csv", "p-convergence.csv", "p.svg"}));
}

// The Timoshenko element has no one order: the report extrapolates with the
// order the changes show, which takes three levels, and says so.
TEST_F(ProgramTest, TimoshenkoStudiesExtrapolateOnlyWithTheOrderTheirChangesShow)
{
    // With Axial (-1) the buckling factor equals the critical compression, as the two equal
    // columns show.
    const std::string column = "Equation (Timoshenko)\nDomain (0, 3)\nElements (8)\nRigidity (2)\nShear (40)\n"
                               "Axial (-1)\n#Fixed value: (0, 0)\n#Fixed value: (3, 0)\nSolve (Buckling, 1)\n";
    // One refinement level gives two meshes, too few to show an order.
    Write("two.fem", column + "Refine (1)\n");
    const Outcome two = Fem1d({"two.fem"});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_NE(two.out.find("  mode  factor         critical compression\n  1     2.07957        2.07957\n"),
              std::string::npos)
        << two.out;
    EXPECT_NE(two.out.find("  (not extrapolated: Timoshenko elements converge as h^4 while longer than the section "
                           "is deep, as h^2\n"),
              std::string::npos)
        << two.out;
    // Three meshes let the order be read from the last change, so the extrapolated column appears.
    Write("three.fem", column + "Refine (2)\n");
    const Outcome three = Fem1d({"three.fem"});
    EXPECT_EQ(three.status, 0) << three.err;
    // Engesser's load to six figures, 2.07924, where the finest level gives 2.07932.
    EXPECT_NE(three.out.find("  mode  factor         critical compression  factor extrapolated\n"
                             "  1     2.07932        2.07932               2.07924\n"),
              std::string::npos)
        << three.out;
    EXPECT_NE(three.out.find("taken as C h^p with p\n   the order that its last change shows, where that lies from 1 "
                             "to 6 (none otherwise):\n"),
              std::string::npos)
        << three.out;
}

// The beams' plots: a Timoshenko beam's fixed rotation marked, buckled
// shapes with their factors, and the convergence of a Timoshenko column
// beside the order of elements shorter than its section is deep.
TEST_F(ProgramTest, PlotsOfTheBeamsSayWhatTheyShow)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    // A pinned unit column with EI = 1: its buckling factors lie near pi^2 = 9.87 and 4 pi^2 =
    // 39.5, whence the texts "9.87" and "39." matched below.
    const std::string column = "Domain (0, 1)\nElements (4)\nAxial (-1)\n#Fixed value: (0, 0)\n#Fixed value: (1, 0)\n";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"Equation (Timoshenko)\nDomain (0, 1)\nElements (4)\nShear (10)\nLoad (-1)\n#Fixed value: (0, 0)\n"
         "#Fixed rotation: (0, 0)\n",
         {"fixed rotation", "moment", "shear"}},
        {"Equation (Beam)\n" + column + "Solve (Buckling, 2)\n",
         {"buckled shape", "mode 1, factor 9.87", "mode 2, factor 39."}},
        {"Equation (Timoshenko)\nShear (10)\n" + column + "Solve (Buckling, 1)\nRefine (2)\n",
         {"buckled shape", "the expected order of elements shorter than the section is deep"}},
    };
    // Each case writes p.fem and p.svg afresh, so every plot is read from its own run.
    for (const auto& [problem, texts] : cases)
    {
        Write("p.fem", problem);
        const Outcome run = Fem1d({"-q", "--plot", "p.fem"});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string svg = ReadFile(dir / "p.svg");
        // Each text must appear in the SVG, such as a mode's label or a line's title.
        for (const std::string& text : texts)
            EXPECT_NE(svg.find(text), std::string::npos) << text << " in the plot of\n" << problem;
    }
}

TEST_F(ProgramTest, WithoutGnuplotTheCsvFilesAreStillWritten)
{
    Write("p.fem", kGood);
    fs::create_directory(dir / "empty");
    // PATH names only an empty folder, so gnuplot cannot be found.
    const Outcome run = Fem1d({"-q", "--plot", "p.fem"}, (dir / "empty").c_str());
    EXPECT_EQ(run.status, 0);
    // Not an error: status 0, a note on standard error, and the CSV files written.
    EXPECT_EQ(run.err, "fem1d: gnuplot is not installed, so p.svg is not written (install the Debian package "
                       "gnuplot-nox); the CSV files are\n");
    // No p.svg, and the empty folder is still listed.
    EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", "p.csv", "p-reactions.csv", "empty"}));
}

// A script named gnuplot on PATH takes the place of the program.
TEST_F(ProgramTest, AFailingPlotLeavesNoFileBehind)
{
    // gnuplot failing, and gnuplot succeeding without a plot.
    const std::pair<std::string, std::string> cases[] = {
        {"#!/bin/sh\necho 'out of ink' >&2\nexit 3\n", "fem1d: p.svg: gnuplot failed: out of ink\n"},
        {"#!/bin/sh\nexit 0\n", "fem1d: p.svg: gnuplot wrote no plot\n"},
    };
    Write("p.fem", kGood);
    fs::create_directory(dir / "bin");
    for (const auto& [script, message] : cases)
    {
        // Each case overwrites the script, and owner_all makes it executable.
        Write("bin/gnuplot", script);
        fs::permissions(dir / "bin" / "gnuplot", fs::perms::owner_all);
        const Outcome run = Fem1d({"--plot", "p.fem"}, (dir / "bin").c_str());
        // A failed plot is an error of status 2, and the whole run is undone: neither the SVG nor
        // the CSV files remain.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", "bin"}));
    }
}

// Names that a script would read as commands, quotes, escapes or another
// encoding: the plot is drawn all the same, and nothing but the output
// files appears (nor stays in the temporary directory).
TEST_F(ProgramTest, HostileNamesReachNoInterpreter)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    // Each name carries what a shell or gnuplot script might read as commands: a newline followed
    // by gnuplot commands, quotes, backslashes, semicolons, command substitutions, or bytes that
    // are not UTF-8. A file named PWNED would show that one was run, and the exact Files()
    // comparison catches it.
    const std::string names[] = {
        "a\nsystem \"touch PWNED\"\nset output \"b.fem",
        "q'uo\"te''.fem",
        "back\\slash\\\\.fem",
        "semi;colon; system('touch PWNED').fem",
        "$(touch PWNED)`touch PWNED`.fem",
        "\xff\xfe latin \xe9\x80.fem",
    };
    // TMPDIR set in the test process passes to every run forked below, so the program's temporary
    // directories land where the test can look.
    fs::create_directory(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    for (const std::string& name : names)
    {
        Write(name, kGood);
        const Outcome run = Fem1d({"-q", "--plot", name});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The results take the name without its last extension, so the name with newlines keeps
        // everything up to its final ".fem".
        const std::string stem = fs::path(name).stem().string();
        EXPECT_EQ(Files(), (std::set<std::string>{name, stem + ".csv", stem + "-reactions.csv", stem + ".svg", "tmp"}));
        const std::string svg = ReadFile(dir / (stem + ".svg"));
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
        // Nothing the plot used stays in the temporary folder.
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
        // The results are removed so that the next name's Files() comparison is exact.
        for (const std::string& file : {name, stem + ".csv", stem + "-reactions.csv", stem + ".svg"})
            fs::remove(dir / file);
    }
    // The same through the prefix of -o.
    Write("p.fem", kGood);
    // A prefix with a newline, a quote, $(id), a backslash and a byte that is not UTF-8.
    const std::string prefix = "x\nsystem 'touch PWNED' ;$(id)\\\xff";
    EXPECT_EQ(Fem1d({"-q", "--plot", "-o", prefix, "p.fem"}).status, 0);
    EXPECT_EQ(Files(),
              (std::set<std::string>{"p.fem", prefix + ".csv", prefix + "-reactions.csv", prefix + ".svg", "tmp"}));
    // Restored so later tests in this process use the usual temporary folder.
    unsetenv("TMPDIR");
}

// gnuplot runs in a directory of its own with a script of fixed text and
// numbers, and cannot start another program: a stand-in that records where
// it ran and what it read, then tries to run one.
TEST_F(ProgramTest, GnuplotRunsApartAndCannotStartPrograms)
{
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "tmp");
    const std::string d = dir.string();
    // The script copies plot.gp with shell builtins, records its working folder, writes an SVG,
    // then runs /bin/touch; if that cannot start, its failure is the script's status, and the run
    // reports gnuplot failed.
    Write("bin/gnuplot", "#!/bin/sh\npwd > '" + d + "/cwd'\n" +
                             "while IFS= read -r l; do echo \"$l\"; done < plot.gp > '" + d + "/script'\n" +
                             "echo '<svg></svg>' > plot.svg\n/bin/touch '" + d + "/forked'\n");
    fs::permissions(dir / "bin" / "gnuplot", fs::perms::owner_all);
    // A quote, a semicolon and a command substitution in the problem's name, which reaches the
    // plot's title.
    const std::string name = "it's; $(touch PWNED).fem";
    Write(name, kGood);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    const Outcome run = Fem1d({"--plot", name}, (dir / "bin").c_str());
    unsetenv("TMPDIR");
    // The failed touch makes the script end with a status other than 0, so the run fails with
    // status 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("fem1d: it's; $(touch PWNED).svg: gnuplot failed", 0), 0u) << run.err;
    // No file named forked: /bin/touch did not run.
    EXPECT_FALSE(fs::exists(dir / "forked"));
    // gnuplot ran in a folder of its own under TMPDIR, whose name starts fem1d-plot-.
    EXPECT_EQ(ReadFile(dir / "cwd").rfind((dir / "tmp" / "fem1d-plot-").string(), 0), 0u) << ReadFile(dir / "cwd");
    const std::string script = ReadFile(dir / "script");
    // The script names its output by a fixed relative name, not by the real result's path.
    EXPECT_NE(script.find("set output 'plot.svg'"), std::string::npos) << script;
    // The quote, the semicolon and the dollar sign of the name each appear as '?' in the title.
    EXPECT_NE(script.find("title 'it?s? ?(touch PWNED).fem'"), std::string::npos) << script;
    // No path of the test's folder reaches the script.
    EXPECT_EQ(script.find(dir.string()), std::string::npos) << script;
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    // After the failure only the problem, the script's folder, the empty tmp and the two records
    // remain: no result files.
    EXPECT_EQ(Files(), (std::set<std::string>{name, "bin", "tmp", "cwd", "script"}));
}

TEST_F(ProgramTest, AnEarlierResultIsReplacedWholeOrKept)
{
    Write("p.fem", kGood);
    // A first run leaves good results to compare with.
    ASSERT_EQ(Fem1d({"-q", "p.fem"}).status, 0);
    const std::string before = ReadFile(dir / "p.csv");
    // The second Source makes the file wrong, so the second run must stop before touching p.csv.
    Write("p.fem", kGood + "Source (3)\n"); // now wrong: the source is given twice
    EXPECT_EQ(Fem1d({"-q", "p.fem"}).status, 1);
    // The earlier result stays byte for byte.
    EXPECT_EQ(ReadFile(dir / "p.csv"), before);
}

// ---------------------------------------------------------------------------
// Running out of memory.

TEST_F(ProgramTest, OutOfMemoryAnywhereIsTheDocumentedMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer every limit below would fail before the program starts its work.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here allows";
#else
    // 10^6 elements need some 150 MB; under these limits the memory runs out
    // in the solve, the tables or the CSV formatted on several threads, or
    // not at all. A thread left joinable, or an exception escaping one, ended
    // the process (status 134).
    Write("big.fem", "Equation (Diffusion)\nDomain (0, 1)\nElements (1000000)\n#Fixed value: (0, 0)\n"
                     "#Fixed value: (1, 1)\nSource (1)\n");
    int outOfMemory = 0;
    // Each limit in turn; a run may pass or run out of memory, and either must end well.
    for (rlim_t megabytes : {60, 100, 140, 200})
    {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        // Megabytes to bytes: 60 << 20 is 62914560.
        const Outcome run = Fem1d({"-q", "big.fem"}, nullptr, megabytes << 20);
        if (run.status == 0)
        {
            EXPECT_EQ(run.err, "");
            // A passing run's results are removed, so a later failing run is checked against
            // big.fem alone.
            fs::remove(dir / "big.csv");
            fs::remove(dir / "big-reactions.csv");
            continue;
        }
        ++outOfMemory;
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "fem1d: big.fem: not enough memory for this problem: use fewer elements or refinement levels\n");
        // A run that ran out of memory leaves no file behind.
        EXPECT_EQ(Files(), std::set<std::string>{"big.fem"});
    }
    // At least one limit must be low enough, or the message would go untested.
    EXPECT_GT(outOfMemory, 0) << "no limit was low enough to test";
#endif
}

// ---------------------------------------------------------------------------
// The files at a prefix: one run's set, never the problem file or a
// protected file, no temporary left.

const std::string kModes = "Equation (Diffusion)\nDomain (0, 1)\nElements (8)\n#Fixed value: (0, 0)\n"
                           "Solve (Modes, 2)\n";

TEST_F(ProgramTest, ARunRemovesTheFilesAnEarlierRunLeftAtItsPrefix)
{
    Write("static.fem", kGood);
    Write("modes.fem", kModes + "Refine (1)\n");
    // Names close to the prefix that no run writes: the runs must keep them.
    Write("p-notes.txt", "mine");
    Write("p.csv.orig", "mine");
    fs::create_directory(dir / "p.svg"); // a folder is not fem1d's
    // Files no run at prefix p may touch; with adds them to the expected set.
    std::set<std::string> others{"static.fem", "modes.fem", "p-notes.txt", "p.csv.orig", "p.svg"};
    auto with = [&others](std::set<std::string> files)
    {
        files.insert(others.begin(), others.end());
        return files;
    };
    ASSERT_EQ(Fem1d({"-q", "-o", "p", "static.fem"}).status, 0);
    EXPECT_EQ(Files(), with({"p.csv", "p-reactions.csv"}));
    // A modal run with Refine replaces the reactions with mode shapes and a convergence study.
    ASSERT_EQ(Fem1d({"-q", "-o", "p", "modes.fem"}).status, 0);
    EXPECT_EQ(Files(), with({"p.csv", "p-modes.csv", "p-convergence.csv"}));
    EXPECT_EQ(ReadFile(dir / "p.csv").rfind("x,mode1,mode2\n", 0), 0u);
    // Back to the static run: the modal files go, and only the static set remains.
    ASSERT_EQ(Fem1d({"-q", "-o", "p", "static.fem"}).status, 0);
    EXPECT_EQ(Files(), with({"p.csv", "p-reactions.csv"}));
    EXPECT_EQ(ReadFile(dir / "p-notes.txt"), "mine");
    // A buckling analysis's factors go with the rest.
    Write("buckling.fem", "Equation (Beam)\nDomain (0, 1)\nElements (4)\nAxial (-1)\n#Fixed value: (0, 0)\n"
                          "#Fixed value: (1, 0)\nSolve (Buckling, 1)\n");
    others.insert("buckling.fem");
    // The buckling run leaves its factors and its shapes, and takes away the static reactions.
    ASSERT_EQ(Fem1d({"-q", "-o", "p", "buckling.fem"}).status, 0);
    EXPECT_EQ(Files(), with({"p.csv", "p-buckling.csv"}));
    EXPECT_EQ(ReadFile(dir / "p.csv").rfind("x,mode1\n", 0), 0u);
    EXPECT_EQ(ReadFile(dir / "p-buckling.csv").rfind("mode,factor\n1,9.8", 0), 0u); // pi^2 EI / L^2
    ASSERT_EQ(Fem1d({"-q", "-o", "p", "static.fem"}).status, 0);
    EXPECT_EQ(Files(), with({"p.csv", "p-reactions.csv"}));
}

TEST_F(ProgramTest, ARunWaitsForTheRunWritingAtItsPrefix)
{
    Write("p.fem", kGood);
    // Another run holds the prefix: this one must wait, writing nothing.
    const int held = open((dir / "p.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // O_CLOEXEC keeps the forked run from holding this lock through an inherited descriptor after
    // execv, so closing it here releases the lock.
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Started while the lock is held; the program is to wait for it.
    const Started waiting = Start({"-q", "p.fem"});
    // Half a second to show that the run is still waiting, not merely slow to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Running(waiting)) << "the run did not wait";
    EXPECT_FALSE(fs::exists(dir / "p.csv"));
    // Closing the last descriptor releases the lock, and the waiting run may go on.
    close(held);
    const Outcome run = Finish(waiting);
    EXPECT_EQ(run.status, 0) << run.err;
    // The lock file goes with the run that held it last.
    EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", "p.csv", "p-reactions.csv"}));
}

TEST_F(ProgramTest, ConcurrentRunsAtOnePrefixLeaveOneRunsFiles)
{
    // Static and modal runs at one prefix, started together: whichever ends
    // last, its files are the set, each of its kind. Three, so that one
    // may wait for a lock file that the run before removes.
    const std::string large = "Equation (Diffusion)\nDomain (0, 1)\nElements (20000)\n#Fixed value: (0, 0)\n";
    // 20000 elements make each run long enough to overlap with the others.
    Write("static.fem", large + "Source (1)\n");
    Write("modes.fem", large + "Solve (Modes, 2)\n");
    for (int trial = 0; trial < 6; ++trial)
    {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // The order alternates each trial, so both kinds get to end last.
        const char* first = trial % 2 == 0 ? "static.fem" : "modes.fem";
        const char* second = trial % 2 == 0 ? "modes.fem" : "static.fem";
        std::vector<Started> runs;
        // Three runs, so that one may wait for a lock file that the run before removes.
        for (const char* problem : {first, second, first})
            runs.push_back(Start({"-q", "-o", "p", problem}));
        for (const Started& run : runs)
            EXPECT_EQ(Finish(run).status, 0);
        // The header tells which kind of run ended last; the file set must then be that kind's.
        const bool modal = ReadFile(dir / "p.csv").rfind("x,mode1,mode2\n", 0) == 0;
        EXPECT_EQ(Files(), (std::set<std::string>{"static.fem", "modes.fem", "p.csv",
                                                  modal ? "p-modes.csv" : "p-reactions.csv"}));
    }
}

TEST_F(ProgramTest, SignalsWhileWritingLeaveNoTemporaries)
{
    // 4 10^5 elements: some 16 MB of CSV, written while the signal comes.
    Write("big.fem", "Equation (Diffusion)\nDomain (0, 1)\nElements (400000)\n#Fixed value: (0, 0)\n"
                     "Source (1)\n");
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        // Set once a temporary has appeared and the signal has been sent.
        bool signalled = false;
        // A run may end before its temporary is seen; up to five tries.
        for (int attempt = 0; attempt < 5 && !signalled; ++attempt)
        {
            const Started run = Start({"-q", "big.fem"});
            // The first temporary file says that the writing has begun.
            while (!signalled && Running(run))
            {
                // A name containing .tmp- means writing has begun, and the signal is sent at once.
                for (const std::string& name : Files())
                    signalled = signalled || name.find(".tmp-") != std::string::npos;
                if (signalled)
                    kill(run.pid, signal);
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const Outcome outcome = Finish(run);
            if (signalled)
            {
                // The run must end by that very signal, not exit with a status.
                EXPECT_EQ(outcome.signal, signal) << "status " << outcome.status << ": " << outcome.err;
            }
            // A run that finished before the signal leaves results; they are removed so that the
            // check below looks only for leftovers.
            for (const char* written : {"big.csv", "big-reactions.csv"})
                fs::remove(dir / written);
            // No temporary, no lock, no result of a half-written run.
            EXPECT_EQ(Files(), std::set<std::string>{"big.fem"});
        }
        // At least one of the five runs must have been caught while writing.
        EXPECT_TRUE(signalled) << "every run ended before its writing could be signalled";
    }
}

// A signal while gnuplot draws: its directory and files go with the run,
// and gnuplot with it. The stand-in spins on shell builtins, as it may not
// start programs.
TEST_F(ProgramTest, ASignalWhilePlottingLeavesNoTemporaryDirectoryNorGnuplot)
{
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "tmp");
    // $$ is the shell's own process id; the loop uses only builtins, so the script can keep
    // running without starting a program.
    Write("bin/gnuplot", "#!/bin/sh\necho $$ > '" + dir.string() + "/gnuplot.pid'\nwhile :; do :; done\n");
    fs::permissions(dir / "bin" / "gnuplot", fs::perms::owner_all);
    Write("p.fem", kGood);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    // TMPDIR is read when the run starts, so it can be unset right after.
    const Started run = Start({"-q", "--plot", "p.fem"}, (dir / "bin").c_str());
    unsetenv("TMPDIR");
    // ReadFile gives an empty string until the file exists, and the newline shows that the process
    // id was written whole.
    while (Running(run) && ReadFile(dir / "gnuplot.pid").find('\n') == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const pid_t gnuplot = std::stoi(ReadFile(dir / "gnuplot.pid"));
    // While gnuplot runs, its temporary folder exists.
    EXPECT_FALSE(fs::is_empty(dir / "tmp"));
    kill(run.pid, SIGTERM);
    EXPECT_EQ(Finish(run).signal, SIGTERM);
    // The run's ending by SIGTERM removed its temporary folder.
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    bool gone = false;
    // Up to about two seconds for gnuplot to end after the run.
    for (int wait = 0; wait < 2000 && !gone; ++wait)
    {
        // Ended, or a zombie that its new parent has yet to reap.
        const std::string stat = ReadFile("/proc/" + std::to_string(gnuplot) + "/stat");
        // The process's name lies in parentheses and may itself hold ')', so the state letter is
        // found after the last one.
        const std::size_t name = stat.rfind(')');
        // No /proc entry, or state Z: the process has ended.
        gone = name == std::string::npos || stat.compare(name, 4, ") Z ") == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(gone) << "gnuplot outlived the run";
    // A gnuplot that outlived the run is killed so that it does not keep spinning after the test.
    if (!gone)
        kill(gnuplot, SIGKILL);
}

TEST_F(ProgramTest, AReportToAReaderThatWentAwayLeavesTheFilesAndNoLock)
{
    // A pipe whose reading end is closed: the report's first write raises SIGPIPE.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // With the read end closed, any write to the pipe raises SIGPIPE.
    close(ends[0]);
    Write("p.fem", kGood);
    // The forked child opens /dev/fd/N as its standard output, which gives the write end of the
    // inherited pipe.
    standardOutput = "/dev/fd/" + std::to_string(ends[1]);
    const Outcome run = Fem1d({"p.fem"});
    // The test's own write end, closed once the run is over.
    close(ends[1]);
    EXPECT_EQ(run.signal, SIGPIPE) << run.status << ": " << run.err;
    // The files were written before the report, and no lock remains though the run ended by a
    // signal.
    EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", "p.csv", "p-reactions.csv"}));
}

TEST_F(ProgramTest, TheTemporariesOfAStoppedRunGoAtTheNextRunAtItsPrefix)
{
    Write("p.fem", kGood);
    // Names left by a stopped run at prefix p: an output's name, .tmp- and six letters or digits,
    // also nested as with the plot's script.
    const std::set<std::string> stale{"p.csv.tmp-AbC123", "p-modes.csv.tmp-x1Y2z3", "p.svg.tmp-a1b2c3.gp.tmp-QqQqQq"};
    // Names that differ in one way only: three or seven characters after .tmp-, or prefix q; the
    // run must keep them.
    const std::set<std::string> others{"p.csv.tmp-abc", "p.csv.tmp-AbC1234", "q.csv.tmp-AbC123", "p.fem"};
    // p.fem appears in others only to be expected; it is written above with the good problem.
    for (const std::set<std::string>* names : {&stale, &others})
        for (const std::string& name : *names)
            if (name != "p.fem")
                Write(name, "left");
    ASSERT_EQ(Fem1d({"-q", "p.fem"}).status, 0);
    // The stale temporaries are gone, the others are kept, and the new results joined them.
    std::set<std::string> expected = others;
    expected.insert({"p.csv", "p-reactions.csv"});
    EXPECT_EQ(Files(), expected);
}

TEST_F(ProgramTest, TheProblemFileIsNeverAnOutput)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        const char* problemFile;
        const char* alsoNamed; // a hard link to it, or null
        std::string path;      // of the output that is the problem file, as the message names it
    };
    // Each case makes one output name the problem file: by the default prefix, by another spelling
    // of the path, by a hard link to the same file, and by an earlier run's file that this run
    // would remove.
    const Case cases[] = {
        {"its own results", {"in.csv"}, "in.csv", nullptr, "in.csv"},
        {"another spelling", {"-o", "./sub/../in", "in.csv"}, "in.csv", nullptr, "./sub/../in.csv"},
        {"a hard link", {"-o", "linked", "in.fem"}, "in.fem", "linked.csv", "linked.csv"},
        {"an earlier run's file", {"-o", "p", "p-modes.csv"}, "p-modes.csv", nullptr, "p-modes.csv"},
    };
    fs::create_directory(dir / "sub");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(c.problemFile, kGood);
        // Both names refer to the same file, so only comparing the file itself, not its name,
        // finds the clash.
        if (c.alsoNamed != nullptr)
            fs::create_hard_link(dir / c.problemFile, dir / c.alsoNamed);
        const std::set<std::string> before = Files();
        const Outcome run = Fem1d(c.args);
        // Refused before anything is written: status 2, the problem intact, and the folder as it
        // was.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "fem1d: " + c.path +
                               ": is the problem file itself, and a run at this prefix replaces or removes it: "
                               "choose another prefix (-o, or Output in the file)\n");
        EXPECT_EQ(ReadFile(dir / c.problemFile), kGood);
        EXPECT_EQ(Files(), before);
        // Removed so that the next case starts without it.
        fs::remove(dir / c.problemFile);
        if (c.alsoNamed != nullptr)
            fs::remove(dir / c.alsoNamed);
    }
}

TEST_F(ProgramTest, AWriteProtectedFileAtThePrefixIsKept)
{
    Write("p.fem", kGood);
    // p.csv would be replaced and p-modes.csv removed as an earlier modal run's file; both must
    // stop the run.
    for (const char* name : {"p.csv", "p-modes.csv"}) // replaced, or removed as an earlier run's
    {
        SCOPED_TRACE(name);
        Write(name, "kept");
        // Read permission only: no one may write the file.
        fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const Outcome run = Fem1d({"-q", "p.fem"});
        // Refused with status 2, and the file keeps its "kept".
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "fem1d: " + std::string(name) +
                               ": is write-protected, and a run at this prefix would replace or remove it: make it "
                               "writable, or choose another prefix\n");
        EXPECT_EQ(ReadFile(dir / name), "kept");
        // Nothing was written beside it, and the protected file stayed.
        EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", name}));
        fs::remove(dir / name);
    }
}

TEST_F(ProgramTest, TemporaryNamesFitTheLongestFileName)
{
    // PREFIX-reactions.csv of 254 bytes: its temporary's name must stay within 255.
    const std::string prefix(240, 'n');
    Write("p.fem", kGood);
    // The .csv result is 244 bytes long; the run succeeds only if the temporaries of both files
    // could be made within the limit.
    const Outcome run = Fem1d({"-q", "-o", prefix, "p.fem"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", prefix + ".csv", prefix + "-reactions.csv"}));
}

} // namespace
