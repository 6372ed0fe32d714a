#ifndef FEM1D_APP_OUTPUT_PREFIXLOCK_H
#define FEM1D_APP_OUTPUT_PREFIXLOCK_H

#include <string>

namespace fem1d::app
{

// An advisory lock on an output prefix, so that runs writing at the same
// prefix take their turns: an exclusive flock on PREFIX.lock, created empty
// where it is not there. The constructor waits for the lock; the destructor
// removes the file (where it is still empty: a file of that name with
// content is not fem1d's) and releases it. An OutputError names the lock
// file where it cannot be made.
class PrefixLock
{
public:
    explicit PrefixLock(const std::string& prefix);
    ~PrefixLock();
    PrefixLock(const PrefixLock&) = delete;
    PrefixLock& operator=(const PrefixLock&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int descriptor_ = -1;
    int place_ = -1; // in the table of files removed on a signal
};

} // namespace fem1d::app

#endif
