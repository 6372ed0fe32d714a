#include "output/csvwriter.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace fem1d::app
{

namespace
{

// Rows [first, end) of the table, appended to text.
void AppendRows(const Table& table, std::size_t first, std::size_t end, std::string& text)
{
    // Formatting straight into the text: no stream, no allocation a number.
    constexpr std::size_t kWidest = 32; // "-2.2250738585072014e-308" and more
    const std::size_t columns = table.columns.size();
    std::size_t used = text.size();
    text.resize(used + (end - first) * columns * kWidest / 2 + 64);
    for (std::size_t r = first; r < end; ++r)
    {
        for (std::size_t c = 0; c < columns; ++c)
        {
            const Column& column = table[c];
            const bool isText = !column.text.empty();
            // A separator, the field, and the row's line feed.
            const std::size_t needed = 2 + (isText ? column.text[r].size() : kWidest);
            if (text.size() - used < needed)
                text.resize(2 * text.size() + needed);
            char* out = &text[used];
            if (c > 0)
                *out++ = ',';
            if (isText)
                out += column.text[r].copy(out, column.text[r].size());
            else if (!std::isnan(column.values[r]))
                out = std::to_chars(out, out + kWidest, column.values[r]).ptr;
            used = static_cast<std::size_t>(out - text.data());
        }
        text[used++] = '\n';
    }
    text.resize(used);
}

// Threads that format parts of a table, each joined before the parts are
// read or the stack unwinds past them: a thread still joinable when
// destroyed ends the process. Where no thread can be had (memory, a limit
// on processes), the part is formatted on the calling thread instead.
class Helpers
{
public:
    explicit Helpers(std::size_t most) { threads_.reserve(most); }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers()
    {
        for (std::thread& thread : threads_)
            thread.join();
    }

    // work must not throw.
    template <class Work> void run(const Work& work)
    {
        try
        {
            threads_.emplace_back(work);
            return;
        }
        catch (const std::system_error&)
        {
        }
        catch (const std::bad_alloc&)
        {
        }
        work();
    }

private:
    std::vector<std::thread> threads_;
};

} // namespace

std::vector<std::string> CsvParts(const Table& table)
{
    // Shortest round-trip formatting costs some 50 ns a number: a large
    // table is formatted in parts on the machine's cores.
    const std::size_t rows = table.rows();
    constexpr std::size_t kRowsForAThread = 100000;
    const std::size_t partCount =
        std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, 1 + rows / kRowsForAThread});
    std::vector<std::string> parts(partCount);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        parts[0] += (c == 0 ? "" : ",") + table[c].name;
    parts[0] += '\n';
    std::vector<std::exception_ptr> failures(partCount);
    {
        Helpers helpers(partCount);
        for (std::size_t p = 1; p < partCount; ++p)
            helpers.run(
                [&table, &parts, &failures, p, rows, partCount]()
                {
                    try
                    {
                        AppendRows(table, rows * p / partCount, rows * (p + 1) / partCount, parts[p]);
                    }
                    catch (...)
                    {
                        failures[p] = std::current_exception();
                    }
                });
        AppendRows(table, 0, rows / partCount, parts[0]);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return parts;
}

std::string CsvText(const Table& table)
{
    std::vector<std::string> parts = CsvParts(table);
    std::size_t size = 0;
    for (const std::string& part : parts)
        size += part.size();
    std::string text = std::move(parts[0]);
    text.reserve(size);
    for (std::size_t p = 1; p < parts.size(); ++p)
        text += parts[p];
    return text;
}

} // namespace fem1d::app
