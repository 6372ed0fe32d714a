/*
 * Formats the report's sections on natural frequencies, buckling factors and the convergence study
 * from a Results, each empty where the results lack that part. Rows are padded to printf widths
 * through Format and then trimmed, so an empty last column leaves no trailing blanks. Extrapolates
 * decides, from the number of levels and whether an expected order exists, whether each mode's row
 * gains an extrapolated column. ExtrapolationNote then explains which order was used, or why none
 * was possible.
 */
#include "output/modelines.h"

#include <cmath>

#include "output/reportformat.h"
#include "study/richardson.h"

namespace fem1d::app
{

namespace
{

// Whether the report has a column of extrapolated values: two levels for
// an expected order, three where the order is the one observed.
bool Extrapolates(const Results& r) { return r.levels.size() >= (ExpectedModeOrder(*r.problem) > 0 ? 2u : 3u); }

// Each mode's value extrapolated, as a column of its line.
std::string Extrapolated(const Results& r, int mode)
{
    // ExtrapolatedMode is reached only once Extrapolates holds; otherwise the row gains nothing.
    return Extrapolates(r) ? " " + G(ExtrapolatedMode(r, mode).value) : "";
}

// How the extrapolated values were found, of omega or of each factor, or
// why there are none.
std::string ExtrapolationNote(const Results& r, const char* what)
{
    // A single level is no refinement: there is neither an extrapolation nor a note about one.
    if (r.levels.size() < 2)
        return "";
    const std::string why = "Timoshenko elements converge as h^4 while longer than the section is deep, as h^2";
    // Reached with exactly two levels and no positive expected order, where the observed order
    // still needs a third level.
    if (!Extrapolates(r))
        return "  (not extrapolated: " + why +
               "\n   once shorter, so the order to extrapolate with is the one the changes show, which takes three "
               "levels)\n";
    const std::string start =
        std::string("  (Richardson's extrapolation from the last two levels, the error in ") + what + " taken as C h^";
    const int order = ExpectedModeOrder(*r.problem);
    // With an expected order of 4 the note ends "taken as C h^4)".
    if (order > 0)
        return start + std::to_string(order) + ")\n";
    return start +
           Format("p with p\n   the order that its last change shows, where that lies from %g to %g (none "
                  "otherwise):\n   ",
                  kLowestObservedOrder, kHighestObservedOrder) +
           why + " once shorter)\n";
}

} // namespace

std::string ModeLines(const Results& r)
{
    if (!r.modalSolution)
        return "";
    const ModalSolution& m = *r.modalSolution;
    const bool extrapolated = Extrapolates(r);
    std::string lines = "Natural frequencies:\n";
    lines += Format("  %-5s %-14s %-14s %-14s%s\n", "mode", "eigenvalue", "omega (rad/s)", "frequency (Hz)",
                    extrapolated ? " omega extrapolated" : "");
    for (int k = 0; k < m.modeCount(); ++k)
    {
        const std::string line = Format("  %-5d %-14s %-14s %-14s", k + 1, G(m.eigenvalue(k)).c_str(),
                                        G(m.omega(k)).c_str(), G(m.omega(k) / 6.283185307179586).c_str());
        lines += Trimmed(line + Extrapolated(r, k)) + "\n";
    }
    return lines + ExtrapolationNote(r, "omega");
}

std::string BucklingLines(const Results& r)
{
    if (!r.bucklingSolution)
        return "";
    const BucklingSolution& b = *r.bucklingSolution;
    // Compression is a negative force, so -force prints it as positive. The critical compression
    // of factor f is -f times that force: f = 2.5 with force -4 gives 10.
    const Compression& largest = b.largestCompression();
    const bool extrapolated = Extrapolates(r);
    std::string lines = "Buckling factors (the beam buckles under the factor times N(x); the largest compression, "
                        "-N = " +
                        G(-largest.force) + ", is at x = " + G(largest.x) + "):\n";
    // The header is trimmed like the rows because, without the extrapolated column, its last field
    // ends in padding.
    lines += Trimmed(Format("  %-5s %-14s %-21s%s", "mode", "factor", "critical compression",
                            extrapolated ? " factor extrapolated" : "")) +
             "\n";
    for (int k = 0; k < b.modeCount(); ++k)
    {
        const std::string line =
            Format("  %-5d %-14s %-21s", k + 1, G(b.factor(k)).c_str(), G(-b.factor(k) * largest.force).c_str());
        lines += Trimmed(line + Extrapolated(r, k)) + "\n";
    }
    return lines + ExtrapolationNote(r, "each factor");
}

std::string ConvergenceLines(const Results& r)
{
    // Changes and orders need a previous level, so one level gives no section.
    if (r.levels.size() < 2)
        return "";
    const bool modes = r.hasShapes(), timed = r.transient != nullptr;
    // Buckling is checked first, so a buckling result is titled by factors even where hasShapes
    // also holds.
    std::string lines = r.bucklingSolution ? "Convergence (change: |factor - previous factor|):\n"
                        : modes            ? "Convergence (change: |omega - previous omega|):\n"
                        : timed            ? "Convergence (h and dt halved; change: L2 norm of the field at t_end "
                                             "minus the previous level's):\n"
                                : "Convergence (change: L2 norm of the solution minus the previous level's):\n";
    lines += Format("  %-6s %-10s %-10s %s%-14s %s\n", "level", "elements", "unknowns",
                    modes ? "mode  " : (timed ? "steps      " : ""), "change", "order");
    for (std::size_t l = 0; l < r.levels.size(); ++l)
    {
        const LevelSummary& s = r.levels[l];
        // A modal study gives one row per mode on each level; the others give one row per level.
        const std::size_t rows = modes ? s.modeValues.size() : 1;
        for (std::size_t k = 0; k < rows; ++k)
        {
            const double change = modes ? s.modeChanges[k] : s.change;
            const double order = modes ? s.modeOrders[k] : s.order;
            // The middle column holds the mode number for modes, the step count for time-dependent
            // runs, and nothing for static ones.
            const std::string middle = modes   ? Format("%-5zu ", k + 1)
                                       : timed ? Format("%-10lld ", s.steps)
                                               : std::string();
            // A NaN change or order leaves its field blank rather than printing "nan".
            lines += Trimmed(Format("  %-6zu %-10d %-10d %s%-14s %s", l, s.elements, s.unknowns, middle.c_str(),
                                    std::isnan(change) ? "" : Format("%.3e", change).c_str(),
                                    std::isnan(order) ? "" : Format("%.2f", order).c_str())) +
                     "\n";
        }
    }
    return lines;
}

} // namespace fem1d::app
