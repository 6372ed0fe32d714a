// The fem1d program as a user meets it: wrong problem files, each with its
// one-line message and exit status and no file written; the command line;
// whole-or-nothing output files; the plot with and without gnuplot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome
{
    int status;
    std::string out, err;
};

// A fresh directory of its own for each run.
class ProgramTest : public ::testing::Test
{
protected:
    fs::path dir;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = fs::path(::testing::TempDir()) / ("fem1d-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // fem1d with the arguments, in dir; PATH replaced where given.
    Outcome Fem1d(std::vector<std::string> args, const char* path = nullptr)
    {
        const fs::path out = dir / ".stdout", err = dir / ".stderr";
        const pid_t child = fork();
        if (child == 0)
        {
            if (chdir(dir.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(127);
            if (path != nullptr)
                setenv("PATH", path, 1);
            std::vector<char*> argv{const_cast<char*>(FEM1D_PROGRAM)};
            for (std::string& a : args)
                argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(FEM1D_PROGRAM, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
        fs::remove(out);
        fs::remove(err);
        return run;
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }
};

// ---------------------------------------------------------------------------
// Wrong problem files: the exact message, status 1, nothing else written.

struct WrongFile
{
    const char* name;
    std::string text;
    std::string message; // after "fem1d: bad.fem"
};

void PrintTo(const WrongFile& c, std::ostream* os) { *os << c.name; }

class WrongProblemFile : public ProgramTest, public ::testing::WithParamInterface<WrongFile>
{
};

TEST_P(WrongProblemFile, OneLineAtTheCommandAndNoFiles)
{
    Write("bad.fem", GetParam().text);
    const Outcome run = Fem1d({"bad.fem"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fem1d: bad.fem" + GetParam().message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(), std::set<std::string>{"bad.fem"});
}

const std::string kBar = "Equation (Diffusion)\nDomain (0, 1)\nElements (4)\n#Fixed value: (0, 0)\n"; // lines 1-4
const std::string kBeam = "Equation (Beam)\nDomain (0, 1)\nElements (4)\n";                           // lines 1-3

const WrongFile kWrongFiles[] = {
    // Commands and their parameters.
    {"Misspelt", kBar + "Conductivty (2)\n", ":5: unknown command 'Conductivty' (did you mean Conductivity?)"},
    {"Unknown", kBar + "Temperature (2)\n",
     ":5: unknown command 'Temperature' (the commands are Equation, Domain, Elements, Grading, Element, Region, "
     "Conductivity, Nonlinear, Convection, Reaction, Source, Capacity, Rigidity, Foundation, Load, Mass, #Fixed "
     "value:, #Fixed slope:, #Point load:, #Point moment:, Spring, Convective, #Value at:, Solve, Newton, Refine and "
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
    {"ParametersMissing", kBar + "Source\n",
     ":5: Source: the parameters go in parentheses: write Source (f) or Source (f_start, f_end)"},
    {"CoefficientThreeValues", kBar + "Source (1, 2, 3)\n",
     ":5: Source: takes 1 or 2 parameters, not 3: write Source (f) or Source (f_start, f_end)"},
    {"EmptyParameter", "Equation (Diffusion)\nDomain (, 1)\n", ":2: Domain: x0 is missing (two commas in a row?)"},
    {"WordForNumber", "Equation (Diffusion)\nDomain (0, one)\n", ":2: Domain: x1 must be a number, not 'one'"},
    {"Infinite", kBar + "Source (inf)\n", ":5: Source: f must be a finite number, not 'inf'"},
    {"BeyondDouble", "Equation (Diffusion)\nDomain (0, 1e999)\n",
     ":2: Domain: x1 = '1e999' is beyond the range of double precision"},
    {"WrongWord", "Equation (Heat)\n", ":1: Equation: the physics must be Diffusion or Beam, not 'Heat'"},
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
     ": no Equation command: add Equation (Diffusion) or Equation (Beam)"},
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
     ":5: #Point moment: belongs to Equation (Beam), but this problem is Diffusion (line 1)"},
    {"BeamCoefficientOnDiffusion", kBar + "Rigidity (2)\n",
     ":5: Rigidity: belongs to Equation (Beam), but this problem is Diffusion (line 1)"},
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
    {"MoreModesThanUnknowns",
     "Equation (Diffusion)\nDomain (0, 1)\nElements (2)\n#Fixed value: (0, 0)\nSolve (Modes, 5)\n",
     ":5: Solve: the problem has 2 free unknowns, so 1 to 2 modes can be asked for, not 5"},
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

INSTANTIATE_TEST_SUITE_P(Cases, WrongProblemFile, ::testing::ValuesIn(kWrongFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What the language accepts besides the plain form.

TEST_F(ProgramTest, NamesAndWordsInAnyCaseCommentsTabsAndCarriageReturns)
{
    Write("ok.fem", "/* a bar\n   fixed at 0 */\r\nEQUATION (diffusion)   // the physics\r\n"
                    "domain\t(0,\t1)\r\nelements (2e0)\r\n#fixed   VALUE: (0, 0)\r\n#Point load (1, +2)\r\n"
                    "solve (STATIC)\r\n");
    const Outcome run = Fem1d({"-q", "ok.fem"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(dir / "ok-reactions.csv"), "x,kind,reaction\n0,value,-2\n");
}

// ---------------------------------------------------------------------------
// The command line.

const std::string kGood = "Equation (Diffusion)\nDomain (0, 1)\nElements (2)\nSource (2)\n#Fixed value: (0, 0)\n"
                          "#Fixed value: (1, 0)\n";

TEST_F(ProgramTest, ReportOnStandardOutputFilesNamedAfterTheProblem)
{
    Write("wall.fem", kGood);
    const Outcome run = Fem1d({"wall.fem"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("fem1d wall.fem\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Written:  wall.csv, wall-reactions.csv\n"), std::string::npos) << run.out;
    // u = x (1 - x), u' = 1 - 2x and the flux -u', all exact at the nodes.
    EXPECT_EQ(ReadFile(dir / "wall.csv"), "x,u,dudx,flux\n0,0,1,-1\n0.5,0.25,0,0\n1,0,-1,1\n");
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
    for (const auto& [problem, lines] : cases)
    {
        Write("c.fem", problem);
        const Outcome run = Fem1d({"c.fem"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(lines), std::string::npos) << run.out;
    }
}

// Reads a CSV file of numbers and words: its rows after the header, split.
std::vector<std::vector<std::string>> CsvRows(const std::string& text, std::string& header)
{
    std::istringstream lines(text);
    std::getline(lines, header);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);)
    {
        rows.emplace_back();
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            rows.back().push_back(field);
    }
    return rows;
}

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
    EXPECT_NE(run.out.find("Written:  v.csv, v-reactions.csv, v-values.csv\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Values at the #Value at: points:\n  x = 1.3        both   w = -0.406673, slope = "
                           "-0.66425, moment = -0.735, shear = 2.1\n"),
              std::string::npos)
        << run.out;
    std::string header;
    const auto rows = CsvRows(ReadFile(dir / "v-values.csv"), header);
    EXPECT_EQ(header, "x,side,w,slope,moment,shear");
    ASSERT_EQ(rows.size(), 5u);
    const char* sides[] = {"both", "right", "left", "right", "left"};
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        ASSERT_EQ(rows[r].size(), 6u);
        EXPECT_EQ(rows[r][1], sides[r]);
        const double x = std::stod(rows[r][0]), m = std::min(x, 1.0);
        const bool before = x < 1 || (x == 1 && rows[r][1] == "left");
        const double w =
            ((16 - std::pow(2 - x, 4)) / 8 - 4 * x + 5 * (m * m / 2 - m * m * m / 6) + 2.5 * std::max(0.0, x - 1)) / 2;
        const double slope = (0.5 * (std::pow(2 - x, 3) - 8) + 5 * (m - m * m / 2)) / 2;
        const double moment = -1.5 * (2 - x) * (2 - x) + 5 * std::max(0.0, 1 - x);
        const double shear = 3 * (2 - x) - (before ? 5 : 0);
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
    const auto rows = CsvRows(ReadFile(dir / "b-reactions.csv"), header);
    EXPECT_EQ(header, "x,kind,reaction");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0] + "," + rows[0][1], "0,spring");
    EXPECT_NEAR(std::stod(rows[0][2]), -9.0 / 11, 1e-15);
    EXPECT_EQ(rows[1][0] + "," + rows[1][1], "1,convective");
    EXPECT_NEAR(std::stod(rows[1][2]), -2.0 / 11, 1e-15);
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
    Write("p.fem", kGood + "Output (fromfile)\n");
    EXPECT_EQ(Fem1d({"-q", "p.fem"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "fromfile.csv"));
    fs::create_directory(dir / "sub");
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
    std::string err; // the whole of standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ProgramTest, public ::testing::WithParamInterface<UsageCase>
{
};

TEST_P(CommandLine, StatusAndMessage)
{
    Write("good.fem", kGood);
    fs::create_directory(dir / "folder.fem");
    fs::create_directory(dir / "folder.fem" / "x-reactions.csv");
    const Outcome run = Fem1d(GetParam().args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Files(), (std::set<std::string>{"good.fem", "folder.fem"}));
    // Nothing left of a run stopped half-way through writing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "folder.fem"), fs::directory_iterator()), 1);
}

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
    {"OutputIsAFolder",
     {"-o", "folder.fem/x", "good.fem"},
     2,
     "fem1d: folder.fem/x-reactions.csv: cannot be written: it is a directory\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(kUsage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, HelpAndVersionOnStandardOutput)
{
    const Outcome help = Fem1d({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* option : {"PROBLEM", "-o,--output", "--plot", "-q,--quiet", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const Outcome version = Fem1d({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("fem1d ", 0), 0u);
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

// ---------------------------------------------------------------------------
// The plot.

TEST_F(ProgramTest, PlotIsAnSvgBesideTheCsvFiles)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gnuplot is not installed";
    Write("p.fem", kGood + "Refine (2)\n");
    const Outcome run = Fem1d({"-q", "--plot", "p.fem"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string svg = ReadFile(dir / "p.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", "p.csv", "p-reactions.csv", "p-convergence.csv", "p.svg"}));
}

TEST_F(ProgramTest, WithoutGnuplotTheCsvFilesAreStillWritten)
{
    Write("p.fem", kGood);
    fs::create_directory(dir / "empty");
    const Outcome run = Fem1d({"-q", "--plot", "p.fem"}, (dir / "empty").c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "fem1d: gnuplot is not installed, so p.svg is not written (install the Debian package "
                       "gnuplot-nox); the CSV files are\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"p.fem", "p.csv", "p-reactions.csv", "empty"}));
}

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
        Write("bin/gnuplot", script);
        fs::permissions(dir / "bin" / "gnuplot", fs::perms::owner_all);
        const Outcome run = Fem1d({"--plot", "p.fem"}, (dir / "bin").c_str());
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
    const std::string names[] = {
        "a\nsystem \"touch PWNED\"\nset output \"b.fem",
        "q'uo\"te''.fem",
        "back\\slash\\\\.fem",
        "semi;colon; system('touch PWNED').fem",
        "$(touch PWNED)`touch PWNED`.fem",
        "\xff\xfe latin \xe9\x80.fem",
    };
    fs::create_directory(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    for (const std::string& name : names)
    {
        Write(name, kGood);
        const Outcome run = Fem1d({"-q", "--plot", name});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string stem = fs::path(name).stem().string();
        EXPECT_EQ(Files(), (std::set<std::string>{name, stem + ".csv", stem + "-reactions.csv", stem + ".svg", "tmp"}));
        const std::string svg = ReadFile(dir / (stem + ".svg"));
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
        for (const std::string& file : {name, stem + ".csv", stem + "-reactions.csv", stem + ".svg"})
            fs::remove(dir / file);
    }
    // The same through the prefix of -o.
    Write("p.fem", kGood);
    const std::string prefix = "x\nsystem 'touch PWNED' ;$(id)\\\xff";
    EXPECT_EQ(Fem1d({"-q", "--plot", "-o", prefix, "p.fem"}).status, 0);
    EXPECT_EQ(Files(),
              (std::set<std::string>{"p.fem", prefix + ".csv", prefix + "-reactions.csv", prefix + ".svg", "tmp"}));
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
    Write("bin/gnuplot", "#!/bin/sh\npwd > '" + d + "/cwd'\n" +
                             "while IFS= read -r l; do echo \"$l\"; done < plot.gp > '" + d + "/script'\n" +
                             "echo '<svg></svg>' > plot.svg\n/bin/touch '" + d + "/forked'\n");
    fs::permissions(dir / "bin" / "gnuplot", fs::perms::owner_all);
    const std::string name = "it's; $(touch PWNED).fem";
    Write(name, kGood);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    const Outcome run = Fem1d({"--plot", name}, (dir / "bin").c_str());
    unsetenv("TMPDIR");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("fem1d: it's; $(touch PWNED).svg: gnuplot failed", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(dir / "forked"));
    EXPECT_EQ(ReadFile(dir / "cwd").rfind((dir / "tmp" / "fem1d-plot-").string(), 0), 0u) << ReadFile(dir / "cwd");
    const std::string script = ReadFile(dir / "script");
    EXPECT_NE(script.find("set output 'plot.svg'"), std::string::npos) << script;
    EXPECT_NE(script.find("title 'it?s? ?(touch PWNED).fem'"), std::string::npos) << script;
    EXPECT_EQ(script.find(dir.string()), std::string::npos) << script;
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_EQ(Files(), (std::set<std::string>{name, "bin", "tmp", "cwd", "script"}));
}

TEST_F(ProgramTest, AnEarlierResultIsReplacedWholeOrKept)
{
    Write("p.fem", kGood);
    ASSERT_EQ(Fem1d({"-q", "p.fem"}).status, 0);
    const std::string before = ReadFile(dir / "p.csv");
    Write("p.fem", kGood + "Source (3)\n"); // now wrong: the source is given twice
    EXPECT_EQ(Fem1d({"-q", "p.fem"}).status, 1);
    EXPECT_EQ(ReadFile(dir / "p.csv"), before);
}

} // namespace
