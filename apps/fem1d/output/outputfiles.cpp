#include "output/outputfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fem1d::app
{

namespace
{

std::string Reason() { return std::strerror(errno); }

// The permissions a newly created file gets, as open(2) would give them.
mode_t CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFiles::~OutputFiles()
{
    for (const Staged& file : staged_)
        if (!file.temporary.empty())
            std::remove(file.temporary.c_str());
}

int OutputFiles::createTemporary(const std::string& path)
{
    // A rename onto a directory would fail only at Commit, after others took their place.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw OutputError(path, "cannot be written: it is a directory");
    std::string pattern = path + ".tmp-XXXXXX";
    const int descriptor = mkstemp(&pattern[0]);
    if (descriptor < 0)
        throw OutputError(path, "cannot be written: " + Reason());
    staged_.push_back({path, pattern});
    if (fchmod(descriptor, CreationMode()) != 0)
    {
        const std::string reason = Reason();
        close(descriptor);
        throw OutputError(path, "cannot be written: " + reason);
    }
    return descriptor;
}

void OutputFiles::write(const std::string& path, const std::string& content)
{
    const int descriptor = createTemporary(path);
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0)
    {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            const std::string reason = Reason();
            close(descriptor);
            throw OutputError(path, "cannot be written: " + reason);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (close(descriptor) != 0)
        throw OutputError(path, "cannot be written: " + Reason());
}

std::string OutputFiles::reserve(const std::string& path)
{
    const int descriptor = createTemporary(path);
    close(descriptor);
    return staged_.back().temporary;
}

void OutputFiles::commit()
{
    for (Staged& file : staged_)
    {
        if (std::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            throw OutputError(file.target, "cannot be written: " + Reason());
        file.temporary.clear();
    }
}

std::vector<std::string> OutputFiles::targets() const
{
    std::vector<std::string> targets;
    for (const Staged& file : staged_)
        targets.push_back(file.target);
    return targets;
}

} // namespace fem1d::app
