/*
 * Splits paths at their last slash and names files beside a path. SiblingName keeps each such name
 * within NAME_MAX by cutting it and adding the hash below of the whole name, so cut names of
 * different paths stay apart.
 */
#include "output/filenames.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace fem1d::app
{

namespace
{

// FNV-1a: a short, stable hash; the names it separates are few.
std::uint32_t Hash(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool NamesAFile(const std::string& prefix)
{
    const std::string name = FileNameOf(prefix);
    return !name.empty() && name != "." && name != "..";
}

std::string SiblingName(const std::string& path, const std::string& suffix)
{
    const std::string name = FileNameOf(path);
    if (name.size() + suffix.size() <= NAME_MAX)
        return path + suffix;
    char hash[16];
    std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(Hash(name)));
    // The kept part leaves room for the suffix and the nine characters of "~" and eight hex
    // digits: with NAME_MAX 255 and ".tmp-XXXXXX" (11), 235 bytes of the name stay.
    const std::size_t kept = NAME_MAX - suffix.size() - (sizeof "~01234567" - 1);
    return FolderOf(path) + name.substr(0, kept) + hash + suffix;
}

} // namespace fem1d::app
