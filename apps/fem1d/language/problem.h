#ifndef FEM1D_APP_LANGUAGE_PROBLEM_H
#define FEM1D_APP_LANGUAGE_PROBLEM_H

#include <string>
#include <vector>

namespace fem1d::app
{

// A problem as the problem file describes it, checked for consistency but
// not yet discretised. Every item keeps the line it came from, so that a
// failure found later (by the mesh or a solver) can still name its command.

enum class Physics
{
    Diffusion,
    Beam,      // Euler-Bernoulli: the deflection w
    Timoshenko // shear-deformable: the deflection w and the sections' rotation theta
};

// Either beam theory.
inline bool IsBeam(Physics physics) { return physics != Physics::Diffusion; }

// A coefficient over an interval: constant, or linear from its value at
// start to its value at end.
struct LinearFunction
{
    double start = 0.0, end = 1.0;
    double startValue = 0.0, endValue = 0.0;
    int line = 0; // where it was set; 0 for a default

    static LinearFunction constant(double value, int line = 0) { return {0.0, 1.0, value, value, line}; }
    bool isConstant() const { return startValue == endValue; }
    double slope() const { return isConstant() ? 0.0 : (endValue - startValue) / (end - start); }
    double operator()(double x) const
    {
        if (isConstant())
            return startValue;
        const double t = (x - start) / (end - start);
        return startValue + (endValue - startValue) * t;
    }
    // The smallest and largest value on the function's own interval.
    double minimum() const { return startValue < endValue ? startValue : endValue; }
    double maximum() const { return startValue < endValue ? endValue : startValue; }
};

// A time function written after a command's numbers: the value at time t
// is the numbers times it. None given is Step, 1 at every t.
struct TimeShape
{
    enum class Kind
    {
        Step,
        Ramp,   // t1
        Sine,   // omega[, phase]
        Cosine, // omega[, phase]
        Pulse,  // t1, t2
        Table   // t1, f1, t2, f2, ...
    };
    Kind kind = Kind::Step;
    std::vector<double> numbers;
    int line = 0; // where it was given; 0 for none

    bool given() const { return line != 0; }
};

// The coefficients of both physics; each problem reads its own.
struct Coefficients
{
    // Diffusion: -(a (1 + beta u) u')' + b u' + c u = f, capacity m.
    LinearFunction a = LinearFunction::constant(1.0);
    LinearFunction b = LinearFunction::constant(0.0);
    LinearFunction c = LinearFunction::constant(0.0);
    LinearFunction f = LinearFunction::constant(0.0);
    LinearFunction m = LinearFunction::constant(1.0);
    double beta = 0.0;
    int betaLine = 0;
    TimeShape fTime; // of the source
    // Beam: (EI w'')'' - (N w')' + k w = q, mass per length rhoA; the
    // axial force N is tension positive. Timoshenko too, with the shear
    // stiffness kGA (no default: the problem must give it) and the sections'
    // rotary inertia rhoI.
    LinearFunction EI = LinearFunction::constant(1.0);
    LinearFunction k = LinearFunction::constant(0.0);
    LinearFunction q = LinearFunction::constant(0.0);
    LinearFunction rhoA = LinearFunction::constant(1.0);
    LinearFunction N = LinearFunction::constant(0.0);
    LinearFunction kGA = LinearFunction::constant(0.0);
    LinearFunction rhoI = LinearFunction::constant(0.0);
    TimeShape qTime; // of the load
    // Transient and Dynamic: the field at t = 0 and the velocity.
    LinearFunction u0 = LinearFunction::constant(0.0);
    LinearFunction v0 = LinearFunction::constant(0.0);
};

// Region 0 is the whole domain; the others are the problem's Region
// commands in order, the last one holding where several overlap.
struct Region
{
    double start, end;
    int line;
    Coefficients coefficients;
};

enum class ConditionKind
{
    FixedValue,
    FixedSlope,
    FixedRotation, // Beam: the slope w'; Timoshenko: theta
    PointLoad,
    PointMoment,
    Spring,
    Convective
};

struct Condition
{
    ConditionKind kind;
    double x;
    double value;   // v, s, theta, P, M, k or h
    double ambient; // Convective: uinf
    int line;
    TimeShape time; // of the value, or of uinf
};

// A point where the report and PREFIX-values.csv give the field (#Value at:).
struct ValuePoint
{
    double x;
    int line;
};

enum class Analysis
{
    Static,
    Modes,
    Buckling,  // the factors of the axial force at which a beam buckles
    Transient, // first order in time
    Dynamic    // second order in time
};

// Scheme (...): how a time-dependent problem is stepped.
struct SchemeChoice
{
    enum class Kind
    {
        Default, // Theta 0.5 (Transient), Newmark 0.25, 0.5 (Dynamic)
        Theta,
        Newmark,
        Adaptive
    };
    Kind kind = Kind::Default;
    double theta = 0.5, beta = 0.25, gamma = 0.5, tolerance = 0.0;
    int line = 0;
};

// The largest number of History positions.
constexpr int kMostHistories = 20;

// The largest meshes a problem may ask for (the finest level of a study included).
constexpr int kMostElements = 100000000;
// The most time steps (the finest level of a study included).
constexpr long long kMostSteps = 100000000;
// The most values of snapshots and histories held (as many as the table
// of the largest mesh).
constexpr long long kMostRecorded = 500000000;

struct Problem
{
    std::string name; // the problem file as the user named it
    Physics physics = Physics::Diffusion;
    int equationLine = 0;
    double start = 0.0, end = 1.0;
    int domainLine = 0;
    int elements = 1;
    int elementsLine = 0;
    double grading = 1.0;
    int gradingLine = 0;
    bool hermite = false; // the Beam's cubic Hermite elements
    int order = 1;        // Lagrange order; 3 for Hermite and Timoshenko
    std::vector<Region> regions;
    std::vector<Condition> conditions;
    std::vector<ValuePoint> valuePoints;
    Analysis analysis = Analysis::Static;
    int modeCount = 0; // Modes and Buckling
    int solveLine = 0;
    // Transient and Dynamic: the end time, the step and the number of
    // steps N (the step of the finest level of a study is dt / 2^levels).
    double endTime = 0.0, step = 0.0;
    long long steps = 0;
    SchemeChoice scheme;
    bool initialStatic = false;
    int initialLine = 0, velocityLine = 0; // the first Initial, Velocity
    double dampingAlpha = 0.0, dampingBeta = 0.0;
    int dampingLine = 0;
    std::vector<double> histories;
    int historyLine = 0;
    int snapshots = 0; // 0: the default, 10 where it divides N, else 1
    int snapshotsLine = 0;
    double newtonTolerance = 1e-10;
    int newtonIterations = 25;
    int newtonLine = 0;
    int refineLevels = 0;
    int refineLine = 0;
    std::string output; // prefix of the output files
    int outputLine = 0;

    bool isTimeDependent() const { return analysis == Analysis::Transient || analysis == Analysis::Dynamic; }
    // The elements and time steps of the finest level (each level halves both).
    long long finestElements() const { return static_cast<long long>(elements) << refineLevels; }
    long long finestSteps() const { return steps << refineLevels; }
    bool isNonlinear() const
    {
        for (const Region& region : regions)
            if (region.coefficients.beta != 0.0)
                return true;
        return false;
    }
    // The command that failures of the whole solve are reported at, Solve
    // where it is given, else Equation, and its line.
    const char* solveOrEquation() const { return solveLine != 0 ? "Solve" : "Equation"; }
    int solveOrEquationLine() const { return solveLine != 0 ? solveLine : equationLine; }
};

// Whether an output prefix ends in a file name: not "folder/", "." or "..",
// whose files would be hidden files named by their suffixes alone.
inline bool NamesAFile(const std::string& prefix)
{
    const std::size_t slash = prefix.rfind('/');
    const std::string name = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

} // namespace fem1d::app

#endif
