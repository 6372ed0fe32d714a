/*
 * Holds the command table of the problem language and the lookups over it. Commands builds the
 * table once, on first call, and the other functions walk it in order: FindCommand matches a key
 * that CommandKey has normalized, ConditionCommand finds the entry giving a condition kind, and
 * InScope tells whether an entry's scope fits the chosen physics. Table order is the order
 * messages list commands, and it decides which entry wins where a search could match more than
 * one.
 */
#include "language/commands.h"

#include <stdexcept>

#include "language/parameters.h"

namespace fem1d::app
{

namespace
{

// The kind of a command that gives no condition: never read.
constexpr ConditionKind kNone = ConditionKind::FixedValue;

} // namespace

// Returns the same table on every call; a function-local static is built once, on first use, and
// thread-safely by the language's rules.
const std::vector<CommandInfo>& Commands()
{
    // FindCommand returns the first entry with a key, so each key must appear once. Coefficients
    // share one keyword and differ by their member pointer; entries that are not conditions carry
    // kNone and a null condition name. timed is true for Source, Load and every condition entry
    // except Spring.
    static const std::vector<CommandInfo> kCommands = {
        {Keyword::Equation, "equation", "Equation", "Equation (Diffusion), Equation (Beam) or Equation (Timoshenko)",
         Scope::Any, nullptr, Range::Any, "", kNone, nullptr, false},
        {Keyword::Domain, "domain", "Domain", "Domain (x0, x1)", Scope::Any, nullptr, Range::Any, "", kNone, nullptr,
         false},
        {Keyword::Elements, "elements", "Elements", "Elements (n)", Scope::Any, nullptr, Range::Any, "", kNone, nullptr,
         false},
        {Keyword::Grading, "grading", "Grading", "Grading (r)", Scope::Any, nullptr, Range::Any, "", kNone, nullptr,
         false},
        {Keyword::Element, "element", "Element", "Element (Lagrange, p) or Element (Hermite, 3)", Scope::Any, nullptr,
         Range::Any, "", kNone, nullptr, false},
        {Keyword::Region, "region", "Region", "Region (a, b)", Scope::Any, nullptr, Range::Any, "", kNone, nullptr,
         false},
        {Keyword::Coefficient, "conductivity", "Conductivity", "Conductivity (a) or Conductivity (a_start, a_end)",
         Scope::Diffusion, &Coefficients::a, Range::Positive, "a", kNone, nullptr, false},
        {Keyword::Nonlinear, "nonlinear", "Nonlinear", "Nonlinear (beta)", Scope::Diffusion, nullptr, Range::Any,
         "beta", kNone, nullptr, false},
        {Keyword::Coefficient, "convection", "Convection", "Convection (b) or Convection (b_start, b_end)",
         Scope::Diffusion, &Coefficients::b, Range::Any, "b", kNone, nullptr, false},
        {Keyword::Coefficient, "reaction", "Reaction", "Reaction (c) or Reaction (c_start, c_end)", Scope::Diffusion,
         &Coefficients::c, Range::NotNegative, "c", kNone, nullptr, false},
        {Keyword::Coefficient, "source", "Source", "Source (f) or Source (f_start, f_end)", Scope::Diffusion,
         &Coefficients::f, Range::Any, "f", kNone, nullptr, true},
        {Keyword::Coefficient, "capacity", "Capacity", "Capacity (m) or Capacity (m_start, m_end)", Scope::Diffusion,
         &Coefficients::m, Range::Positive, "m", kNone, nullptr, false},
        {Keyword::Coefficient, "rigidity", "Rigidity", "Rigidity (EI) or Rigidity (EI_start, EI_end)", Scope::AnyBeam,
         &Coefficients::EI, Range::Positive, "EI", kNone, nullptr, false},
        {Keyword::Coefficient, "shear", "Shear", "Shear (kGA) or Shear (kGA_start, kGA_end)", Scope::Timoshenko,
         &Coefficients::kGA, Range::Positive, "kGA", kNone, nullptr, false},
        {Keyword::Coefficient, "foundation", "Foundation", "Foundation (k) or Foundation (k_start, k_end)",
         Scope::AnyBeam, &Coefficients::k, Range::NotNegative, "k", kNone, nullptr, false},
        {Keyword::Coefficient, "axial", "Axial", "Axial (N) or Axial (N_start, N_end)", Scope::AnyBeam,
         &Coefficients::N, Range::Any, "N", kNone, nullptr, false},
        {Keyword::Coefficient, "load", "Load", "Load (q) or Load (q_start, q_end)", Scope::AnyBeam, &Coefficients::q,
         Range::Any, "q", kNone, nullptr, true},
        {Keyword::Coefficient, "mass", "Mass", "Mass (rhoA) or Mass (rhoA_start, rhoA_end)", Scope::AnyBeam,
         &Coefficients::rhoA, Range::Positive, "rhoA", kNone, nullptr, false},
        {Keyword::Coefficient, "inertia", "Inertia", "Inertia (rhoI) or Inertia (rhoI_start, rhoI_end)",
         Scope::Timoshenko, &Coefficients::rhoI, Range::NotNegative, "rhoI", kNone, nullptr, false},
        {Keyword::Condition, "fixed_value", "#Fixed value", "#Fixed value: (x, v)", Scope::Any, nullptr, Range::Any,
         "v", ConditionKind::FixedValue, "a fixed value", true},
        {Keyword::Condition, "fixed_slope", "#Fixed slope", "#Fixed slope: (x, s)", Scope::Beam, nullptr, Range::Any,
         "s", ConditionKind::FixedSlope, "a fixed slope", true},
        {Keyword::Condition, "fixed_rotation", "#Fixed rotation", "#Fixed rotation: (x, theta)", Scope::AnyBeam,
         nullptr, Range::Any, "theta", ConditionKind::FixedRotation, "a fixed rotation", true},
        {Keyword::Condition, "point_load", "#Point load", "#Point load: (x, P)", Scope::Any, nullptr, Range::Any, "P",
         ConditionKind::PointLoad, "a point load", true},
        {Keyword::Condition, "point_moment", "#Point moment", "#Point moment: (x, M)", Scope::AnyBeam, nullptr,
         Range::Any, "M", ConditionKind::PointMoment, "a point moment", true},
        {Keyword::Condition, "spring", "Spring", "Spring (x, k)", Scope::Any, nullptr, Range::Positive, "k",
         ConditionKind::Spring, "a spring", false},
        {Keyword::Condition, "convective", "Convective", "Convective (x, h, uinf)", Scope::Diffusion, nullptr,
         Range::Positive, "h", ConditionKind::Convective, "a convective condition", true},
        {Keyword::ValueAt, "value_at", "#Value at", "#Value at: (x)", Scope::Any, nullptr, Range::Any, "", kNone,
         nullptr, false},
        {Keyword::Solve, "solve", "Solve",
         "Solve (Static), Solve (Modes, k), Solve (Buckling, k), Solve (Transient, t_end, dt) or Solve (Dynamic, "
         "t_end, dt)",
         Scope::Any, nullptr, Range::Any, "", kNone, nullptr, false},
        {Keyword::Scheme, "scheme", "Scheme",
         "Scheme (Theta, theta), Scheme (Newmark, beta, gamma) or Scheme (Adaptive, tol)", Scope::Any, nullptr,
         Range::Any, "", kNone, nullptr, false},
        {Keyword::Initial, "initial", "Initial", "Initial (u0), Initial (u0_start, u0_end) or Initial (Static)",
         Scope::Any, &Coefficients::u0, Range::Any, "u0", kNone, nullptr, false},
        {Keyword::Initial, "velocity", "Velocity", "Velocity (v0) or Velocity (v0_start, v0_end)", Scope::Any,
         &Coefficients::v0, Range::Any, "v0", kNone, nullptr, false},
        {Keyword::Damping, "damping", "Damping", "Damping (alpha, beta)", Scope::Any, nullptr, Range::Any, "", kNone,
         nullptr, false},
        {Keyword::History, "history", "History", "History (x1, x2, ...)", Scope::Any, nullptr, Range::Any, "", kNone,
         nullptr, false},
        {Keyword::Snapshots, "snapshots", "Snapshots", "Snapshots (k)", Scope::Any, nullptr, Range::Any, "", kNone,
         nullptr, false},
        {Keyword::Newton, "newton", "Newton", "Newton (tol, maxit)", Scope::Any, nullptr, Range::Any, "", kNone,
         nullptr, false},
        {Keyword::Refine, "refine", "Refine", "Refine (levels)", Scope::Any, nullptr, Range::Any, "", kNone, nullptr,
         false},
        {Keyword::Output, "output", "Output", "Output (name)", Scope::Any, nullptr, Range::Any, "", kNone, nullptr,
         false},
    };
    return kCommands;
}

bool InScope(Scope scope, Physics physics)
{
    switch (scope)
    {
    // Beam admits only Physics::Beam while AnyBeam admits whatever IsBeam accepts, so Fixed slope
    // is refused for Timoshenko.
    case Scope::Diffusion: return physics == Physics::Diffusion;
    case Scope::Beam: return physics == Physics::Beam;
    case Scope::AnyBeam: return IsBeam(physics);
    case Scope::Timoshenko: return physics == Physics::Timoshenko;
    case Scope::Any: break;
    }
    // Scope::Any, and any value outside those listed, falls through to true.
    return true;
}

std::string CommandKey(const std::string& name)
{
    std::string key;
    // Builds the key from the lower-cased name, skipping each underscore that would lead the key
    // or follow another.
    for (char c : LowerCase(name))
    {
        if (c == '_' && (key.empty() || key.back() == '_'))
            continue;
        key += c;
    }
    // After the loop one trailing underscore can remain; removing it gives "__Fixed___Value_" the
    // key "fixed_value".
    while (!key.empty() && key.back() == '_')
        key.pop_back();
    // An empty or all-underscore name gives an empty key, which matches no entry.
    return key;
}

const CommandInfo* FindCommand(const std::string& key)
{
    // Linear search in table order; the comparison is exact and case-sensitive, so key must come
    // from CommandKey.
    for (const CommandInfo& info : Commands())
        if (key == info.key)
            return &info;
    return nullptr;
}

const CommandInfo& ConditionCommand(ConditionKind kind)
{
    // The keyword test is needed: every entry that is not a condition carries kNone, which equals
    // FixedValue, so without it FixedValue would find Equation, the first entry.
    for (const CommandInfo& info : Commands())
        if (info.keyword == Keyword::Condition && info.condition == kind)
            return info;
    // Reaching here throws std::logic_error rather than an InputError, with the kind as its number
    // in the message.
    throw std::logic_error("no command gives condition " + std::to_string(static_cast<int>(kind)));
}

} // namespace fem1d::app
