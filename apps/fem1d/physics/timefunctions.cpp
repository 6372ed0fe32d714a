/*
 * Converts a parsed time shape into the library's TimeFunction and tells whether two shapes
 * coincide, so that loads can be grouped by shape.
 */
#include "physics/timefunctions.h"

namespace fem1d::app
{

TimeFunction MakeTimeFunction(const TimeShape& shape)
{
    const std::vector<double>& v = shape.numbers;
    switch (shape.kind)
    {
    case TimeShape::Kind::Step: return TimeFunction::Step();
    case TimeShape::Kind::Ramp: return TimeFunction::Ramp(v[0]);
    // The second number is used when given, and 0.0 otherwise.
    case TimeShape::Kind::Sine: return TimeFunction::Sine(v[0], v.size() > 1 ? v[1] : 0.0);
    case TimeShape::Kind::Cosine: return TimeFunction::Cosine(v[0], v.size() > 1 ? v[1] : 0.0);
    case TimeShape::Kind::Pulse: return TimeFunction::Pulse(v[0], v[1]);
    case TimeShape::Kind::Table:
    {
        std::vector<std::pair<double, double>> points;
        // Numbers are read as (time, value) pairs, and an odd last number is dropped: {0, 0, 1, 2,
        // 3} gives (0, 0) and (1, 2).
        for (std::size_t i = 0; i + 1 < v.size(); i += 2)
            points.emplace_back(v[i], v[i + 1]);
        return TimeFunction::Table(std::move(points));
    }
    }
    // Reached only for a kind outside the cases above.
    return TimeFunction::Step();
}

// Exact comparison of kind and every number, so 1 and 1.0 match but 1 and 1.0000001 do not.
bool SameShape(const TimeShape& a, const TimeShape& b) { return a.kind == b.kind && a.numbers == b.numbers; }

} // namespace fem1d::app
