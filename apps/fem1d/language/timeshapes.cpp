/*
 * Reads a time function from a command's parameters. TimeFunctionStart finds where its name
 * stands. ReadTimeShape then picks the shape from that word and checks how many numbers follow it.
 * It reads each number under a name for the messages, then checks their ranges. Usage and
 * TimeShapeName supply the wording of those messages.
 */
#include "language/timeshapes.h"

#include "support/numbertext.h"

namespace fem1d::app
{

namespace
{

// How each shape is written after the numbers, for the messages.
const char* Usage(TimeShape::Kind kind)
{
    switch (kind)
    {
    case TimeShape::Kind::Step: return "Step";
    case TimeShape::Kind::Ramp: return "Ramp, t1";
    case TimeShape::Kind::Sine: return "Sine, omega) or (..., Sine, omega, phase";
    case TimeShape::Kind::Cosine: return "Cosine, omega) or (..., Cosine, omega, phase";
    case TimeShape::Kind::Pulse: return "Pulse, t1, t2";
    case TimeShape::Kind::Table: return "Table, t1, f1, t2, f2, ...";
    }
    // Reached only for a value that is none of the listed kinds.
    return "";
}

// Fails unless the shape has a count of numbers it takes.
void RequireNumbers(const Parameters& p, TimeShape::Kind kind, std::size_t count, const std::string& written)
{
    bool fits = false;
    std::string takes;
    switch (kind)
    {
    case TimeShape::Kind::Step: fits = count == 0, takes = "no number"; break;
    case TimeShape::Kind::Ramp: fits = count == 1, takes = "one number, t1"; break;
    case TimeShape::Kind::Sine:
    case TimeShape::Kind::Cosine: fits = count == 1 || count == 2, takes = "omega and optionally a phase"; break;
    case TimeShape::Kind::Pulse: fits = count == 2, takes = "two numbers, t1 and t2"; break;
    // A table takes pairs, at least two of them: six numbers are three pairs, while five or two
    // are refused.
    case TimeShape::Kind::Table: fits = count >= 4 && count % 2 == 0, takes = "pairs t, f, at least two"; break;
    }
    // With Ramp, two numbers and written "Source (f", this reads "Ramp takes one number, t1, not 2
    // numbers: write Source (f, Ramp, t1)".
    if (!fits)
        p.fail(std::string(TimeShapeName(kind)) + " takes " + takes + ", not " + std::to_string(count) +
               (count == 1 ? " number" : " numbers") + ": write " + written + ", " + Usage(kind) + ")");
}

void CheckRanges(const Parameters& p, const TimeShape& shape)
{
    const std::vector<double>& v = shape.numbers;
    // The negated comparisons refuse NaN as well. Indexing v relies on RequireNumbers having
    // accepted the count.
    if (shape.kind == TimeShape::Kind::Ramp && !(v[0] > 0.0))
        p.fail("the ramp's time t1 must be positive, not " + NumberText(v[0]));
    if (shape.kind == TimeShape::Kind::Pulse && !(v[0] < v[1]))
        p.fail("the pulse must start before it ends: t1 = " + NumberText(v[0]) +
               " is not below t2 = " + NumberText(v[1]));
    // Times stand at the even places. In (0, 1, 2, 5, 2, 7) the third time, 2, does not exceed the
    // second, 2, and is refused.
    if (shape.kind == TimeShape::Kind::Table)
        for (std::size_t i = 2; i < v.size(); i += 2)
            if (!(v[i - 2] < v[i]))
                p.fail("the table's times must ascend strictly: t = " + NumberText(v[i]) +
                       " follows t = " + NumberText(v[i - 2]));
}

} // namespace

const char* TimeShapeName(TimeShape::Kind kind)
{
    switch (kind)
    {
    case TimeShape::Kind::Step: return "Step";
    case TimeShape::Kind::Ramp: return "Ramp";
    case TimeShape::Kind::Sine: return "Sine";
    case TimeShape::Kind::Cosine: return "Cosine";
    case TimeShape::Kind::Pulse: return "Pulse";
    case TimeShape::Kind::Table: return "Table";
    }
    return "";
}

namespace
{

// Words that read as numbers that are not finite, which the numbers'
// own message refuses.
bool NotFinite(const std::string& word)
{
    // Compared in lower case, so "Inf" and "NaN" count too.
    const std::string lower = LowerCase(word);
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

} // namespace

std::size_t TimeFunctionStart(const Parameters& p)
{
    for (std::size_t i = 0; i < p.count(); ++i)
    {
        const std::string& text = p.raw(i);
        // Only an ASCII letter starts a name: a number begins with a digit, a sign or a point, or
        // is one of the words NotFinite refuses.
        const bool letter = !text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
        if (letter && !NotFinite(text))
            return i;
    }
    return p.count();
}

TimeShape ReadTimeShape(const Parameters& p, std::size_t first, const std::string& written, int line)
{
    TimeShape shape;
    shape.line = line;
    // The chosen word is cast to TimeShape::Kind, so the list's order must follow the
    // enumeration's.
    shape.kind = static_cast<TimeShape::Kind>(
        p.word(first, "the time function", {"Step", "Ramp", "Sine", "Cosine", "Pulse", "Table"}));
    // The count is the parameters after the name.
    RequireNumbers(p, shape.kind, p.count() - first - 1, written);
    const bool table = shape.kind == TimeShape::Kind::Table;
    for (std::size_t i = first + 1; i < p.count(); ++i)
    {
        const std::size_t k = i - first - 1;
        // A table's numbers are named t1, f1, t2, f2 and so on. A ramp's or pulse's are named t1
        // and t2. A sine's or cosine's are omega, then the phase.
        std::string name = table ? (k % 2 == 0 ? "t" : "f") + std::to_string(k / 2 + 1)
                                 : (shape.kind == TimeShape::Kind::Ramp || shape.kind == TimeShape::Kind::Pulse
                                        ? "t" + std::to_string(k + 1)
                                        : (k == 0 ? "omega" : "the phase"));
        shape.numbers.push_back(p.number(i, name.c_str()));
    }
    CheckRanges(p, shape);
    return shape;
}

} // namespace fem1d::app
