#include "results/accuracy.h"

#include <cstdio>

namespace fem1d
{

std::string AccuracyWarning(const Accuracy& trust, double accuracy)
{
    if (trust.errorEstimate <= accuracy)
        return "";
    char text[160];
    std::snprintf(text, sizeof text,
                  "round-off: the unknowns are trusted to a relative %.1e only, above the %.1e asked for",
                  trust.errorEstimate, accuracy);
    return std::string(text) + (trust.arithmetic == Arithmetic::Double
                                    ? " (extended arithmetic would do better)"
                                    : " (the problem is too ill-conditioned even for extended arithmetic)");
}

} // namespace fem1d
