#include "language/problemreader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "support/numbertext.h"
#include "language/commandparser.h"
#include "language/inputerror.h"

namespace fem1d::app
{

namespace
{

// Diffusion is handled after the switch, so any value not listed also reads as "Diffusion".
const char* PhysicsName(Physics physics)
{
    switch (physics)
    {
    case Physics::Beam: return "Beam";
    case Physics::Timoshenko: return "Timoshenko";
    case Physics::Diffusion: break;
    }
    return "Diffusion";
}

// The Equation commands that a command of the scope belongs to.
const char* ScopeEquations(Scope scope)
{
    // Used only in the message of checkScope; Scope::Any falls through to "any Equation".
    switch (scope)
    {
    case Scope::Diffusion: return "Equation (Diffusion)";
    case Scope::Beam: return "Equation (Beam)";
    case Scope::AnyBeam: return "Equation (Beam) or Equation (Timoshenko)";
    case Scope::Timoshenko: return "Equation (Timoshenko)";
    case Scope::Any: break;
    }
    return "any Equation";
}

// Puts the commands together in the order given, each checked against the
// problem so far: Equation and Domain first, wherever they stand, since the
// others are checked against the physics and the domain.
class Assembly
{
public:
    // Holds references to both arguments, so the commands and the problem must outlive run(),
    // which writes its results into the problem.
    Assembly(const std::vector<Command>& commands, Problem& problem) : commands_(commands), problem_(problem) {}

    void run();

private:
    const std::vector<Command>& commands_;
    Problem& problem_;
    // Only commands passed through once() are recorded here. checkFinestMesh reads the line of
    // Refine from it.
    std::map<Keyword, int> given_;                    // line of each command given once
    // Keyed by CommandInfo::key and cleared at every Region, so a coefficient may be set once for
    // the whole domain and once again in each region.
    std::map<std::string, int> setInRegion_;          // coefficient -> line, in the current region
    // The kind is stored as an int. A Beam's FixedRotation is filed as FixedSlope, so the two
    // collide at the same x.
    std::map<std::pair<int, double>, int> positions_; // (kind, x) -> line
    // Positions are compared as exact doubles, so 0.5 and 0.50000001 count as two points.
    std::map<double, int> valuePositions_;            // #Value at: x -> line

    // Every message is prefixed with the command's display name, so the text passed in starts
    // after "Name: ".
    [[noreturn]] static void fail(const Command& command, const std::string& message)
    {
        throw InputError(command.line, std::string(command.info->display) + ": " + message);
    }
    const Command* first(Keyword keyword) const;
    void once(const Command& command);
    void checkScope(const Command& command) const;
    std::string domainText() const { return "[" + NumberText(problem_.start) + ", " + NumberText(problem_.end) + "]"; }

    void readEquation();
    void readDomain();
    void apply(const Command& command);
    void setMesh(const Command& command);
    void addRegion(const Command& command);
    void setCoefficient(const Command& command);
    void addCondition(const Command& command);
    void addValuePoint(const Command& command);
    void setAnalysis(const Command& command);
    void setTimeOption(const Command& command);
    void addHistory(const Command& command);
    void setInitial(const Command& command);
    void setOutput(const Command& command);
    void checkTime() const;
    void checkTimeCommands() const;
    void checkTimeFunctions() const;
    void checkTransient() const;

    std::string physicsText() const
    {
        return std::string(PhysicsName(problem_.physics)) + " (line " + std::to_string(problem_.equationLine) + ")";
    }
    void checkShear() const;
    void checkAnalysis() const;
    void checkBuckling() const;
    void checkHeld(const char* command, int line) const;
    void checkFinestMesh() const;
    void checkRecorded() const;
};

// A linear scan in file order. readEquation and readDomain take the first match; any later
// duplicate fails when apply() passes it to once().
const Command* Assembly::first(Keyword keyword) const
{
    for (const Command& command : commands_)
        if (command.info->keyword == keyword)
            return &command;
    return nullptr;
}

// The first occurrence records its line. Any second occurrence fails and names that line.
void Assembly::once(const Command& command)
{
    const auto found = given_.find(command.info->keyword);
    if (found != given_.end())
        fail(command, "given twice (first at line " + std::to_string(found->second) + ")");
    given_[command.info->keyword] = command.line;
}

// FixedSlope in a Timoshenko problem gets its own message, pointing to #Fixed rotation, before the
// general out-of-scope message.
void Assembly::checkScope(const Command& command) const
{
    const Scope scope = command.info->scope;
    if (InScope(scope, problem_.physics))
        return;
    if (command.info->condition == ConditionKind::FixedSlope && problem_.physics == Physics::Timoshenko)
        fail(command, "the sections of a Timoshenko beam (line " + std::to_string(problem_.equationLine) +
                          ") turn apart from its slope w', which is no unknown of it: fix the rotation with "
                          "#Fixed rotation: (x, theta)");
    fail(command, std::string("belongs to ") + ScopeEquations(scope) + ", but this problem is " + physicsText());
}

void Assembly::run()
{
    readEquation();
    readDomain();
    problem_.regions.push_back({problem_.start, problem_.end, 0, Coefficients()});
    for (const Command& command : commands_)
        apply(command);

    if (given_.count(Keyword::Elements) == 0)
        throw InputError(0, "no Elements command: add Elements (n)");
    checkShear();
    checkAnalysis();
    checkTime();
    // Only static and buckling solves must be held against rigid motion. An Initial (Static) also
    // needs a held static solve, so it is checked under its own name.
    if (problem_.analysis == Analysis::Static || problem_.analysis == Analysis::Buckling)
        checkHeld(problem_.solveOrEquation(), problem_.solveOrEquationLine());
    if (problem_.initialStatic)
        checkHeld("Initial", problem_.initialLine);
    // The size limits run last, after every count and step number is known.
    checkFinestMesh();
    checkRecorded();
}

void Assembly::readEquation()
{
    const Command* equation = first(Keyword::Equation);
    if (equation == nullptr)
        throw InputError(0, std::string("no Equation command: add ") + FindCommand("equation")->usage);
    // The Equation word indexes this array: 0 Diffusion, 1 Beam, 2 Timoshenko.
    const Physics physics[] = {Physics::Diffusion, Physics::Beam, Physics::Timoshenko};
    problem_.physics = physics[equation->word];
    problem_.equationLine = equation->line;
    // Beam defaults to Hermite elements. Both beam theories start at order 3, Diffusion at 1,
    // until an Element command changes it.
    problem_.hermite = problem_.physics == Physics::Beam;
    problem_.order = IsBeam(problem_.physics) ? 3 : 1;
}

void Assembly::readDomain()
{
    const Command* domain = first(Keyword::Domain);
    if (domain == nullptr)
        throw InputError(0, "no Domain command: add Domain (x0, x1)");
    // The two numbers are taken as given; their order is not checked here.
    problem_.start = domain->numbers[0];
    problem_.end = domain->numbers[1];
    problem_.domainLine = domain->line;
}

void Assembly::apply(const Command& command)
{
    switch (command.info->keyword)
    {
    case Keyword::Equation:
    // Both were applied by readEquation/readDomain; here they only go through once() to catch
    // duplicates.
    case Keyword::Domain: once(command); break; // read already
    case Keyword::Elements:
    case Keyword::Grading:
    case Keyword::Element: setMesh(command); break;
    case Keyword::Region: addRegion(command); break;
    case Keyword::Coefficient:
    case Keyword::Nonlinear: setCoefficient(command); break;
    case Keyword::Condition: addCondition(command); break;
    case Keyword::ValueAt: addValuePoint(command); break;
    case Keyword::Solve:
    case Keyword::Newton:
    case Keyword::Refine: setAnalysis(command); break;
    case Keyword::Scheme:
    case Keyword::Damping:
    case Keyword::History:
    case Keyword::Snapshots: setTimeOption(command); break;
    case Keyword::Initial: setInitial(command); break;
    case Keyword::Output: setOutput(command); break;
    }
}

// Elements, Grading and Element.
void Assembly::setMesh(const Command& command)
{
    // Elements, Grading and Element each have their own keyword, so each may appear at most once.
    once(command);
    const std::vector<double>& v = command.numbers;
    const Keyword keyword = command.info->keyword;
    if (keyword == Keyword::Elements)
    {
        // The number is truncated to int; any range check on it is outside this method.
        problem_.elements = static_cast<int>(v[0]);
        problem_.elementsLine = command.line;
    }
    else if (keyword == Keyword::Grading)
    {
        problem_.grading = v[0];
        problem_.gradingLine = command.line;
    }
    else
    {
        // The messages show word 0 as Lagrange and word 1 as Hermite. Beam accepts only Hermite,
        // Timoshenko accepts no Element at all, and Diffusion accepts only Lagrange. hermite is
        // left as readEquation set it.
        if (problem_.physics == Physics::Beam && command.word == 0)
            fail(command, "Equation (Beam) takes only Element (Hermite, 3)");
        if (problem_.physics == Physics::Timoshenko)
            fail(command, "Equation (Timoshenko) has an element of its own (w cubic and theta quadratic, tied "
                          "through the shear stiffness): leave Element out");
        if (problem_.physics == Physics::Diffusion && command.word == 1)
            fail(command, "Equation (Diffusion) takes Lagrange elements: Element (Lagrange, p), p = 1, 2 or 3");
        problem_.order = static_cast<int>(v[0]);
    }
}

// A region starts with the whole domain's coefficients; the coefficients
// that follow it are its own.
void Assembly::addRegion(const Command& command)
{
    const std::vector<double>& v = command.numbers;
    // Only the bounds against the domain are checked; the region's ends are stored as given.
    if (v[0] < problem_.start || v[1] > problem_.end)
        fail(command,
             "[" + NumberText(v[0]) + ", " + NumberText(v[1]) + "] must lie within the domain " + domainText());
    // Copies region 0's coefficients, not those of the previous Region, together with their lines
    // and their domain-wide intervals. An inherited linear coefficient therefore keeps its values
    // along the whole domain's coordinates.
    problem_.regions.push_back({v[0], v[1], command.line, problem_.regions.front().coefficients});
    // A new region starts with no coefficient set of its own, so each may be given once more.
    setInRegion_.clear();
}

void Assembly::setCoefficient(const Command& command)
{
    // Scope is checked before the duplicate check, so a coefficient of the wrong physics fails as
    // out of scope even when it is repeated.
    checkScope(command);
    const CommandInfo& info = *command.info;
    const auto found = setInRegion_.find(info.key);
    if (found != setInRegion_.end())
        fail(command, std::string("given twice for ") +
                          (problem_.regions.size() == 1 ? "the whole domain" : "this region") + " (first at line " +
                          std::to_string(found->second) + ")");
    setInRegion_[info.key] = command.line;

    // Coefficients always go to the latest region: region 0 before any Region command.
    Region& region = problem_.regions.back();
    const std::vector<double>& v = command.numbers;
    // Nonlinear sets only beta and its line; no LinearFunction is touched.
    if (info.keyword == Keyword::Nonlinear)
    {
        region.coefficients.beta = v[0];
        region.coefficients.betaLine = command.line;
        return;
    }
    // One number gives a constant, since front equals back; two give a line across this region.
    // Example: numbers (1, 3) in region [2, 4] give t = (3 - 2) / 2 = 0.5 at x = 3, so 1 + 2 * 0.5
    // = 2.
    region.coefficients.*info.coefficient = {region.start, region.end, v.front(), v.back(), command.line};
    // A source or load set here has this command's time function (Step where none).
    if (info.coefficient == &Coefficients::f)
        region.coefficients.fTime = command.time;
    if (info.coefficient == &Coefficients::q)
        region.coefficients.qTime = command.time;
}

// Initial and Velocity: by the region rules of a coefficient; Initial
// (Static) for the whole problem.
void Assembly::setInitial(const Command& command)
{
    // Initial and Velocity share this method; the target coefficient u0 tells them apart.
    const bool initial = command.info->coefficient == &Coefficients::u0;
    // A reference to the problem's line field for this command, so writing first records that
    // line.
    int& first = initial ? problem_.initialLine : problem_.velocityLine;
    // Word 0 is the Static form. It must be the first Initial, and any Initial with a field after
    // it is refused.
    if (command.word == 0)
    {
        if (problem_.initialLine != 0)
            fail(command, "Static is the field of the whole domain and cannot follow another Initial (line " +
                              std::to_string(problem_.initialLine) + ")");
        problem_.initialStatic = true;
    }
    else if (initial && problem_.initialStatic)
        fail(command,
             "the initial field is already the static solution (line " + std::to_string(problem_.initialLine) + ")");
    // Only the first line is kept. checkTimeCommands uses it to report where these commands first
    // appear.
    if (first == 0)
        first = command.line;
    // Static sets no coefficient: the field comes from the static solution.
    if (command.word != 0)
        setCoefficient(command);
}

void Assembly::addCondition(const Command& command)
{
    checkScope(command);
    const CommandInfo& info = *command.info;
    const std::vector<double>& v = command.numbers;
    // The layout is x, value, and an optional third number (ambient, for Convective) that defaults
    // to 0.
    const double x = v[0];
    if (x < problem_.start || x > problem_.end)
        fail(command, "x = " + NumberText(x) + " lies outside the domain " + domainText());
    // Exact comparison with the domain ends: a Convective condition must use x0 or x1 exactly as
    // Domain wrote them.
    if (info.condition == ConditionKind::Convective && x != problem_.start && x != problem_.end)
        fail(command, "x = " + NumberText(x) + " is not an end of the domain " + domainText() +
                          ": a convective condition acts through x0 or x1");
    // A Beam's rotation is its slope: one unknown that both would fix.
    const bool slope = problem_.physics == Physics::Beam && info.condition == ConditionKind::FixedRotation;
    // Example: in a Beam, #Fixed slope at x = 0 and then #Fixed rotation at x = 0 share the key
    // (FixedSlope, 0) and clash.
    const std::pair<int, double> kindAndX{static_cast<int>(slope ? ConditionKind::FixedSlope : info.condition), x};
    const auto found = positions_.find(kindAndX);
    if (found != positions_.end())
    {
        // Finds the earlier condition by its line, to tell a slope/rotation clash from a plain
        // repeat of the same kind.
        const Condition* first = nullptr;
        for (const Condition& c : problem_.conditions)
            first = c.line == found->second ? &c : first;
        if (first != nullptr && first->kind != info.condition)
            fail(command, "the slope at x = " + NumberText(x) + " is fixed already (" +
                              ConditionCommand(first->kind).display + ": at line " + std::to_string(found->second) +
                              "), since the rotation of an Euler-Bernoulli beam is its slope: give one of them");
        fail(command, std::string(info.conditionName) + " at x = " + NumberText(x) + " is given twice (first at line " +
                          std::to_string(found->second) + ")");
    }
    positions_[kindAndX] = command.line;
    // The condition takes the command's time function, which checkTimeFunctions rejects outside
    // time-dependent analyses.
    problem_.conditions.push_back({info.condition, x, v[1], v.size() > 2 ? v[2] : 0.0, command.line, command.time});
}

// A point of the field to report: it becomes a node.
void Assembly::addValuePoint(const Command& command)
{
    // Unlike History, a value point is one position per command, and the command may be repeated.
    const double x = command.numbers[0];
    if (x < problem_.start || x > problem_.end)
        fail(command, "x = " + NumberText(x) + " lies outside the domain " + domainText());
    const auto found = valuePositions_.find(x);
    if (found != valuePositions_.end())
        fail(command, "x = " + NumberText(x) + " is given twice (first at line " + std::to_string(found->second) + ")");
    valuePositions_[x] = command.line;
    problem_.valuePoints.push_back({x, command.line});
}

// Solve, Newton and Refine.
void Assembly::setAnalysis(const Command& command)
{
    once(command);
    const std::vector<double>& v = command.numbers;
    const Keyword keyword = command.info->keyword;
    if (keyword == Keyword::Solve)
    {
        // The Solve word indexes the analyses. Only Modes (1) and Buckling (2) read a mode count
        // from v[0].
        const Analysis analyses[] = {Analysis::Static, Analysis::Modes, Analysis::Buckling, Analysis::Transient,
                                     Analysis::Dynamic};
        problem_.analysis = analyses[command.word];
        problem_.modeCount = command.word == 1 || command.word == 2 ? static_cast<int>(v[0]) : 0;
        problem_.solveLine = command.line;
        // Transient and Dynamic give the end time, the step, and the number of steps as v[0], v[1]
        // and v[2]; steps is truncated to an integer.
        if (command.word >= 3)
        {
            problem_.endTime = v[0];
            problem_.step = v[1];
            problem_.steps = static_cast<long long>(v[2]);
        }
    }
    else if (keyword == Keyword::Newton)
    {
        problem_.newtonTolerance = v[0];
        // The iteration count is truncated to int.
        problem_.newtonIterations = static_cast<int>(v[1]);
        problem_.newtonLine = command.line;
    }
    else
    {
        problem_.refineLevels = static_cast<int>(v[0]);
        problem_.refineLine = command.line;
    }
}

// Scheme, Damping, History and Snapshots.
void Assembly::setTimeOption(const Command& command)
{
    // Each of Scheme, Damping, History and Snapshots may appear once; History collects all its
    // positions from that one command.
    once(command);
    const std::vector<double>& v = command.numbers;
    switch (command.info->keyword)
    {
    case Keyword::Scheme:
    {
        SchemeChoice& s = problem_.scheme;
        // Word 0 is Theta, 1 Newmark, anything else Adaptive. Parameters of the other schemes keep
        // their defaults; tolerance is reset to 0 except for Adaptive.
        s.kind = command.word == 0 ? SchemeChoice::Kind::Theta
                                   : (command.word == 1 ? SchemeChoice::Kind::Newmark : SchemeChoice::Kind::Adaptive);
        s.theta = command.word == 0 ? v[0] : s.theta;
        s.beta = command.word == 1 ? v[0] : s.beta;
        s.gamma = command.word == 1 ? v[1] : s.gamma;
        s.tolerance = command.word == 2 ? v[0] : 0.0;
        s.line = command.line;
        break;
    }
    case Keyword::Damping:
        problem_.dampingAlpha = v[0];
        problem_.dampingBeta = v[1];
        problem_.dampingLine = command.line;
        break;
    case Keyword::History: addHistory(command); break;
    default:
        // Snapshots is the only keyword left for the default case, as apply() routes just these
        // four here.
        problem_.snapshots = static_cast<int>(v[0]);
        problem_.snapshotsLine = command.line;
        break;
    }
}

// Each History position lies in the domain, once; it becomes a node.
void Assembly::addHistory(const Command& command)
{
    for (double x : command.numbers)
    {
        if (x < problem_.start || x > problem_.end)
            fail(command, "x = " + NumberText(x) + " lies outside the domain " + domainText());
        // A linear search with exact equality against the positions taken so far.
        if (std::find(problem_.histories.begin(), problem_.histories.end(), x) != problem_.histories.end())
            fail(command, "x = " + NumberText(x) + " is given twice");
        problem_.histories.push_back(x);
    }
    problem_.historyLine = command.line;
}

void Assembly::setOutput(const Command& command)
{
    // The text is stored as given; ReadProblem replaces an empty output with the default prefix.
    once(command);
    problem_.output = command.text;
    problem_.outputLine = command.line;
}

// A Timoshenko beam has no shear stiffness by default: its rotation and
// deflection are tied through it everywhere.
void Assembly::checkShear() const
{
    // Only region 0's kGA counts. Shear given inside a Region alone still fails here, which is why
    // the message asks for it before the first Region.
    if (problem_.physics != Physics::Timoshenko || problem_.regions.front().coefficients.kGA.line != 0)
        return;
    throw InputError(
        problem_.equationLine,
        "Equation: a Timoshenko beam needs the shear stiffness kGA of its sections: add Shear (kGA)" +
            std::string(problem_.regions.size() > 1 ? " before the first Region, for the whole domain" : ""));
}

void Assembly::checkAnalysis() const
{
    // Buckling has its own checks; Modes then needs every region free of beta and of b.
    if (problem_.analysis == Analysis::Buckling)
        checkBuckling();
    if (problem_.analysis != Analysis::Modes)
        return;
    const std::string where = "Solve: Modes needs a linear, symmetric problem, but ";
    for (const Region& region : problem_.regions)
    {
        const Coefficients& coefficients = region.coefficients;
        if (coefficients.beta != 0.0)
            throw InputError(problem_.solveLine,
                             where + "Nonlinear is set at line " + std::to_string(coefficients.betaLine));
        // Both ends are tested, so a linear b that is zero at one end and nonzero at the other
        // still counts as convection.
        if (coefficients.b.startValue != 0.0 || coefficients.b.endValue != 0.0)
            throw InputError(problem_.solveLine,
                             where + "Convection is set at line " + std::to_string(coefficients.b.line));
    }
}

// Buckling scales the axial force of a beam, compressed somewhere.
void Assembly::checkBuckling() const
{
    const std::string buckling = "Solve: Buckling ";
    if (!IsBeam(problem_.physics))
        throw InputError(problem_.solveLine, buckling +
                                                 "needs a beam, Equation (Beam) or Equation (Timoshenko), but "
                                                 "this problem is " +
                                                 physicsText());
    // Regions copy region 0's N along with its line, so an Axial before the first Region counts in
    // every region. compressed tests only the smaller end value of each region.
    bool given = false, compressed = false;
    for (const Region& region : problem_.regions)
    {
        given = given || region.coefficients.N.line != 0;
        compressed = compressed || region.coefficients.N.minimum() < 0.0;
    }
    if (!given)
        throw InputError(problem_.solveLine, buckling + "finds the factor of the axial force at which the beam "
                                                        "buckles, but no Axial is given: add Axial (N), negative "
                                                        "where the beam is compressed");
    if (!compressed)
        throw InputError(problem_.solveLine, buckling + "needs compression, but Axial is nowhere negative (tension "
                                                        "is positive): give Axial a negative value where the beam "
                                                        "is compressed");
}

// What the mesh and the solvers would find later, in the language's own
// terms: nothing holds a rigid motion of the whole domain.
void Assembly::checkHeld(const char* command, int line) const
{
    const Problem& p = problem_;
    const bool beam = IsBeam(p.physics);
    // Foundation k for beams, reaction c for diffusion, positive at either end of any region; such
    // a coefficient resists every rigid motion, so no supports are needed.
    bool resisting = false; // a coefficient that resists every motion
    for (const Region& region : p.regions)
        resisting = resisting || (beam ? region.coefficients.k.maximum() > 0.0 : region.coefficients.c.maximum() > 0.0);
    if (resisting)
        return;
    // Only FixedValue and Spring hold the value; slopes and rotations only stop turning.
    std::vector<double> supports; // positions that hold the value
    bool slope = false, convective = false;
    for (const Condition& condition : p.conditions)
    {
        if (condition.kind == ConditionKind::FixedValue || condition.kind == ConditionKind::Spring)
            supports.push_back(condition.x);
        slope = slope || condition.kind == ConditionKind::FixedSlope || condition.kind == ConditionKind::FixedRotation;
        convective = convective || condition.kind == ConditionKind::Convective;
    }
    const std::string notHeld = std::string(command) + ": the problem is not held: ";
    // Diffusion is held by any support or by a Convective condition.
    if (!beam && supports.empty() && !convective)
        throw InputError(line, notHeld + "nothing stops a uniform shift of u; add a #Fixed value:, a "
                                         "Spring, a Convective condition or a positive Reaction");
    if (beam && supports.empty())
        throw InputError(line, notHeld + "nothing stops the beam from moving up or down; add a #Fixed "
                                         "value:, a Spring or a positive Foundation");
    // Two supports at different x stop a beam from turning. Two conditions at the same x count as
    // one.
    bool twoSupports = false;
    for (double x : supports)
        twoSupports = twoSupports || x != supports.front();
    const std::string turnStopper = p.physics == Physics::Timoshenko ? "#Fixed rotation:" : "#Fixed slope:";
    // Example: a cantilever with #Fixed value and #Fixed slope at x = 0 passes, while a single
    // #Fixed value with nothing else fails here.
    if (beam && !slope && !twoSupports)
        throw InputError(line, notHeld + "the beam can turn about x = " + NumberText(supports.front()) + "; add a " +
                                   turnStopper + " or a second support");
}

namespace
{

// A command given at a line (0: not given).
struct Given
{
    const char* display;
    int line;
};

// The first, by line, of the commands given; null where none is.
const Given* FirstGiven(const std::vector<Given>& given)
{
    const Given* first = nullptr;
    for (const Given& g : given)
        if (g.line != 0 && (first == nullptr || g.line < first->line))
            first = &g;
    return first;
}

// Phrases that complete "this problem is ..." in the time messages.
const char* AnalysisName(Analysis analysis)
{
    switch (analysis)
    {
    case Analysis::Modes: return "modal";
    case Analysis::Buckling: return "a buckling analysis";
    case Analysis::Transient: return "Transient";
    case Analysis::Dynamic: return "Dynamic";
    case Analysis::Static: break;
    }
    return "static";
}

} // namespace

void Assembly::checkTime() const
{
    // Time functions are checked first, so a stray time function is reported before a stray time
    // command.
    checkTimeFunctions();
    checkTimeCommands();
}

// A time function in a problem that is not time-dependent.
void Assembly::checkTimeFunctions() const
{
    if (problem_.isTimeDependent())
        return;
    std::vector<Given> given;
    for (const Region& region : problem_.regions)
    {
        // Inherited copies repeat region 0's line; only the smallest line matters, so the repeats
        // do no harm.
        given.push_back({"Source", region.coefficients.fTime.line});
        given.push_back({"Load", region.coefficients.qTime.line});
    }
    for (const Condition& c : problem_.conditions)
        given.push_back({ConditionCommand(c.kind).display, c.time.line});
    if (const Given* first = FirstGiven(given))
        throw InputError(first->line, std::string(first->display) +
                                          ": a time function belongs to a time-dependent analysis, Solve (Transient, "
                                          "t_end, dt) or Solve (Dynamic, t_end, dt), but this problem is " +
                                          AnalysisName(problem_.analysis));
}

// The commands of time-dependent analyses where the analysis or its order
// does not take them.
void Assembly::checkTimeCommands() const
{
    const Problem& p = problem_;
    const std::vector<Given> options = {{"Scheme", p.scheme.line},    {"Initial", p.initialLine},
                                        {"Velocity", p.velocityLine}, {"Damping", p.dampingLine},
                                        {"History", p.historyLine},   {"Snapshots", p.snapshotsLine}};
    // An empty suffix when Solve is missing and the analysis is the default Static.
    const std::string solve = p.solveLine != 0 ? " (line " + std::to_string(p.solveLine) + ")" : "";
    if (!p.isTimeDependent())
    {
        if (const Given* first = FirstGiven(options))
            throw InputError(first->line, std::string(first->display) +
                                              ": belongs to a time-dependent analysis, Solve (Transient, t_end, dt) "
                                              "or Solve (Dynamic, t_end, dt), but this problem is " +
                                              AnalysisName(p.analysis) + solve);
        return;
    }
    // Transient with a beam, Timoshenko included, fails in checkTransient before the general
    // Timoshenko message below.
    if (p.analysis == Analysis::Transient)
        checkTransient();
    if (p.physics == Physics::Timoshenko)
        throw InputError(p.solveLine, "Solve: the time-dependent analyses take Equation (Diffusion) or Equation "
                                      "(Beam); a Timoshenko beam's sections' rotation has no initial field in this "
                                      "language: use Equation (Beam)");
    if (p.analysis == Analysis::Dynamic && p.scheme.kind == SchemeChoice::Kind::Theta)
        throw InputError(p.scheme.line, "Scheme: Theta is for first-order problems, Solve (Transient, t_end, dt); "
                                        "this problem is Dynamic" +
                                            solve +
                                            ": write Scheme (Newmark, beta, gamma) or "
                                            "Scheme (Adaptive, tol)");
    // Uses the steps of Solve, not those of the finest level. Example: 100 steps with Snapshots
    // (7) fails, while Snapshots (20) passes.
    if (p.snapshots != 0 && p.steps % p.snapshots != 0)
        throw InputError(p.snapshotsLine, "Snapshots: k = " + std::to_string(p.snapshots) + " does not divide the " +
                                              std::to_string(p.steps) + " steps of t_end / dt" + solve +
                                              ": choose a divisor of the number of steps");
}

// What a first-order problem does not take: a beam, a velocity, damping, Newmark.
void Assembly::checkTransient() const
{
    const Problem& p = problem_;
    // Shared ending for Velocity and Damping, which need a second-order analysis.
    const std::string dynamic = " belongs to Solve (Dynamic, t_end, dt), second order in time; Transient (line " +
                                std::to_string(p.solveLine) + ") is first order";
    if (IsBeam(p.physics))
        throw InputError(p.solveLine, "Solve: Transient is first order in time, for Equation (Diffusion) only: a "
                                      "beam moves by Solve (Dynamic, t_end, dt)");
    const std::vector<Given> secondOrder = {{"Velocity", p.velocityLine}, {"Damping", p.dampingLine}};
    // The earlier of Velocity and Damping is the one blamed.
    const Given* first = FirstGiven(secondOrder);
    if (first != nullptr)
        throw InputError(first->line, std::string(first->display) + ":" + dynamic);
    if (p.scheme.kind == SchemeChoice::Kind::Newmark)
        throw InputError(p.scheme.line, "Scheme: Newmark is for second-order problems, Solve (Dynamic, t_end, dt); "
                                        "this problem is Transient (line " +
                                            std::to_string(p.solveLine) +
                                            "): write Scheme (Theta, theta) or Scheme (Adaptive, tol)");
}

// Each level of a convergence study doubles the elements.
void Assembly::checkFinestMesh() const
{
    // refineLevels is nonzero only after a Refine command, so given_.at below finds its line.
    if (problem_.refineLevels == 0)
        return;
    // Example: 1000 elements with 17 levels give 1000 << 17 = 131072000, above 100000000, so the
    // solve is refused.
    const long long finest = problem_.finestElements();
    if (finest > kMostElements)
        throw InputError(given_.at(Keyword::Refine),
                         "Refine: " + std::to_string(problem_.refineLevels) + " levels from " +
                             std::to_string(problem_.elements) + " elements need " + std::to_string(finest) +
                             " on the finest mesh, above the limit of " + std::to_string(kMostElements));
    const long long steps = problem_.finestSteps();
    if (steps > kMostSteps)
        throw InputError(given_.at(Keyword::Refine),
                         "Refine: " + std::to_string(problem_.refineLevels) + " levels from " +
                             std::to_string(problem_.steps) + " steps need " + std::to_string(steps) +
                             " on the finest level, above the limit of " + std::to_string(kMostSteps));
}

// The snapshots and histories are held until the end: their values at
// the finest level must fit what a machine holds (as many as the largest
// static table), or a slip in Snapshots or History would fill the memory.
void Assembly::checkRecorded() const
{
    const Problem& p = problem_;
    if (!p.isTimeDependent())
        return;
    const long long elements = p.finestElements();
    // Hermite elements have one node at each element end; Lagrange elements of order p have p per
    // element plus one. Example: 1000 elements of order 2 give 2001 nodes.
    const long long nodes = p.hermite ? elements + 1 : elements * p.order + 1;
    const long long steps = p.finestSteps();
    // The default count follows the finest level: 10 where it divides its steps, else 1.
    const long long snapshots = p.snapshots != 0 ? p.snapshots : (steps % 10 == 0 ? 10 : 1);
    // One more snapshot than asked for, the field at t = 0 included.
    const long long inSnapshots = nodes * (snapshots + 1);
    // Each history position records a value at every step time, t = 0 included.
    const long long inHistories = (steps + 1) * static_cast<long long>(p.histories.size());
    if (inSnapshots + inHistories <= kMostRecorded)
        return;
    const std::string limit = ", above the limit of " + std::to_string(kMostRecorded) + " values held";
    // The larger of the two parts is blamed, at its own command.
    if (inHistories > inSnapshots)
        throw InputError(p.historyLine, "History: " + std::to_string(p.histories.size()) + " positions over " +
                                            std::to_string(steps + 1) + " step times make " +
                                            std::to_string(inHistories) + " values" + limit +
                                            ": record fewer positions, or take fewer steps");
    // With no Snapshots command, the default count is blamed on Solve.
    throw InputError(p.snapshotsLine != 0 ? p.snapshotsLine : p.solveLine,
                     std::string(p.snapshotsLine != 0 ? "Snapshots" : "Solve") + ": " + std::to_string(snapshots + 1) +
                         " snapshots of " + std::to_string(nodes) + " nodes make " + std::to_string(inSnapshots) +
                         " values" + limit + ": ask for fewer snapshots, Snapshots (k)");
}

std::vector<Command> ParseAll(const std::vector<Statement>& statements)
{
    std::vector<Command> commands;
    // One Command per statement, in file order, since Assembly reads file order as the order
    // given.
    commands.reserve(statements.size());
    for (const Statement& statement : statements)
        commands.push_back(ParseCommand(statement));
    return commands;
}

} // namespace

Problem ReadProblem(std::istream& input, const std::string& name, const std::string& defaultOutput)
{
    const std::vector<Command> commands = ParseAll(ReadStatements(input));
    Problem problem;
    problem.name = name;
    Assembly(commands, problem).run();
    // The default prefix is used when no Output is given, or when its text is empty.
    if (problem.output.empty())
        problem.output = defaultOutput;
    return problem;
}

} // namespace fem1d::app
