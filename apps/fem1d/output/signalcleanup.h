#ifndef FEM1D_APP_OUTPUT_SIGNALCLEANUP_H
#define FEM1D_APP_OUTPUT_SIGNALCLEANUP_H

#include <csignal>
#include <string>

namespace fem1d::app
{

// Files that SIGINT, SIGTERM, SIGHUP or SIGPIPE must not leave behind: a
// run's temporary files and its lock. Once RemoveFilesOnSignals has run, such a
// signal removes every file registered, then ends the process as the
// signal would have (a signal that was ignored stays ignored). The names
// are kept in a table made beforehand, since a handler may not allocate.
void RemoveFilesOnSignals();

// The signals held back while a file is created and registered, so that
// none comes between the two.
class SignalsHeld
{
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// Registers path (a file, or a directory that is empty once the files
// registered are gone), to be removed on a signal, and returns its place in the
// table (-1 where the table is full or the path too long for it, which no
// run of fem1d reaches). A lock's descriptor makes the removal conditional
// as the lock's own is: only while the file is empty.
int RegisterForRemoval(const std::string& path, int lockDescriptor = -1);
// The file at place is no longer removed on a signal; -1 is ignored.
void UnregisterForRemoval(int place);

} // namespace fem1d::app

#endif
