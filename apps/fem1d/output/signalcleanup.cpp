#include "output/signalcleanup.h"

#include <atomic>
#include <climits>
#include <cstring>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fem1d::app
{

namespace
{

// SIGPIPE too: a report to a reader that went away ends the run holding its lock.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A run registers at most its output files, the plot's scratch files and
// its lock: far fewer than the places.
struct Place
{
    std::atomic<bool> used{false};
    int lockDescriptor = -1;
    char path[PATH_MAX];
};
Place g_places[32];

static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");

// Only async-signal-safe calls: unlink, rmdir, fstat, raise. The files go
// first, then the directories they emptied (rmdir removes only those).
extern "C" void RemoveAndEnd(int signal)
{
    for (Place& place : g_places)
    {
        if (!place.used.load(std::memory_order_acquire))
            continue;
        struct stat status;
        if (place.lockDescriptor < 0 || (fstat(place.lockDescriptor, &status) == 0 && status.st_size == 0))
            unlink(place.path);
    }
    for (Place& place : g_places)
        if (place.used.load(std::memory_order_acquire) && place.lockDescriptor < 0)
            rmdir(place.path);
    // The handler was installed to run once: the signal now ends the process.
    raise(signal);
}

sigset_t Signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void RemoveFilesOnSignals()
{
    for (int signal : kSignals)
    {
        struct sigaction before;
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = RemoveAndEnd;
        action.sa_mask = Signals();
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

SignalsHeld::SignalsHeld()
{
    const sigset_t signals = Signals();
    pthread_sigmask(SIG_BLOCK, &signals, &before_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int RegisterForRemoval(const std::string& path, int lockDescriptor)
{
    if (path.size() >= PATH_MAX)
        return -1;
    const SignalsHeld held;
    for (int i = 0; i < static_cast<int>(sizeof g_places / sizeof g_places[0]); ++i)
    {
        Place& place = g_places[i];
        if (place.used.load(std::memory_order_relaxed))
            continue;
        std::memcpy(place.path, path.c_str(), path.size() + 1);
        place.lockDescriptor = lockDescriptor;
        place.used.store(true, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnregisterForRemoval(int place)
{
    if (place >= 0)
        g_places[place].used.store(false, std::memory_order_release);
}

} // namespace fem1d::app
