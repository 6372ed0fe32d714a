#include "output/prefixlock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/filenames.h"
#include "output/outputfiles.h"
#include "output/signalcleanup.h"

namespace fem1d::app
{

namespace
{

// Locks the file at path, once it is there; -1 with errno set where it
// cannot be opened or locked.
int OpenAndLock(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0)
        return -1;
    int locked;
    while ((locked = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR)
    {
    }
    if (locked != 0)
    {
        const int reason = errno;
        close(descriptor);
        errno = reason;
        return -1;
    }
    return descriptor;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

PrefixLock::PrefixLock(const std::string& prefix) : path_(SiblingName(prefix, ".lock"))
{
    // The run before may have removed the file it locked while this one
    // waited for it: then the lock to take is that of the file now there.
    for (;;)
    {
        // Signals stay free while this run waits, so that it can be stopped.
        descriptor_ = OpenAndLock(path_);
        if (descriptor_ < 0)
            throw OutputError(path_,
                              std::string("cannot be made to keep runs at this prefix apart: ") + std::strerror(errno));
        const SignalsHeld held;
        struct stat locked, named;
        if (fstat(descriptor_, &locked) == 0 && lstat(path_.c_str(), &named) == 0 && SameFile(locked, named))
        {
            place_ = RegisterForRemoval(path_, descriptor_);
            return;
        }
        close(descriptor_);
    }
}

PrefixLock::~PrefixLock()
{
    const SignalsHeld held;
    struct stat status;
    if (fstat(descriptor_, &status) == 0 && status.st_size == 0)
        unlink(path_.c_str());
    UnregisterForRemoval(place_);
    close(descriptor_);
}

} // namespace fem1d::app
