/*
 * Turns an Accuracy estimate into a warning: empty when the estimated relative error of the
 * unknowns meets the accuracy asked for, else both numbers and a reason chosen from how the
 * estimate arose.
 */
#include "results/accuracy.h"

#include <cstdio>

namespace fem1d
{

std::string AccuracyWarning(const Accuracy& estimate, double accuracy)
{
    // An estimate equal to the accuracy counts as met and gives no warning.
    if (estimate.errorEstimate <= accuracy)
        return "";
    char text[160];
    std::snprintf(text, sizeof text,
                  "round-off: the unknowns are trusted to a relative %.1e only, above the %.1e asked for",
                  estimate.errorEstimate, accuracy);
    // Double arithmetic points to extended arithmetic; in extended, the reason is either element
    // rounding or ill-conditioning beyond its reach.
    const char* why = estimate.arithmetic == Arithmetic::Double ? " (extended arithmetic would do better)"
                      : estimate.fromElementRounding
                          ? " (the element matrices of a term that does not declare the rigid motions it spares "
                            "carry their rounding into this ill-conditioned system: declare them)"
                          : " (the problem is too ill-conditioned even for extended arithmetic)";
    return std::string(text) + why;
}

} // namespace fem1d
