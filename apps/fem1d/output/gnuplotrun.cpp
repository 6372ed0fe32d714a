/*
 * Runs gnuplot as a child process in a private temporary directory and returns the plot it wrote.
 * A GnuplotRun makes the directory when constructed and registers it, and each file added, for
 * removal on a signal; the destructor removes the files, then the directory, then the
 * registrations. run forks; the child ties its life to the parent, redirects its standard streams,
 * enters the directory, installs a seccomp filter against process creation where the kernel
 * allows, and execs gnuplot. The parent waits, reports the log's first line on failure, and reads
 * the output file.
 */
#include "output/gnuplotrun.h"

#include "output/signalcleanup.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fem1d::app
{

namespace
{

#if defined(__x86_64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#else
// With a zero architecture run passes no filter at all, so this program is never installed.
constexpr unsigned kAuditArch = 0; // no filter on other machines
#endif

// A seccomp program that refuses, with EPERM, every system call that makes a
// process (and any call of another ABI, by which those could be reached):
// system(), popen() and backquotes then fail inside gnuplot. Threads are
// refused too; gnuplot's SVG terminal needs none.
std::vector<sock_filter> NoNewProcesses()
{
    const long denied[] = {
        SYS_clone,
#ifdef SYS_clone3
        SYS_clone3,
#endif
#ifdef SYS_fork
        SYS_fork,
#endif
#ifdef SYS_vfork
        SYS_vfork,
#endif
    };
    // The errno value sits in the action's data bits, so a refused call returns -1 with EPERM
    // instead of killing gnuplot.
    const __u32 refuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
    // The architecture is checked before the call number is loaded, since the same number means
    // different calls under different ABIs; a mismatch jumps to nothing and is refused.
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, refuse),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
#if defined(__x86_64__)
    // The x32 ABI's numbers carry bit 30.
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
#endif
    for (long call : denied)
    {
        // When equal, the jump falls through to the refusal just after it; otherwise it skips that
        // refusal. A call matching no entry reaches the final allow.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

// In the child between fork and exec: system calls only.
[[noreturn]] void ExecGnuplot(const char* gnuplot, char* const* arguments, const char* directory, const char* log,
                              const sock_fprog* filter, pid_t parent)
{
    // gnuplot ends with the run: a signal that stops fem1d leaves no
    // gnuplot behind, working in the directory that the run removes.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
        _exit(126);
    // Exit 126 marks a failure before exec and 127 a failed exec. Standard input reads nothing;
    // output and errors both go to the log, created readable by the user only.
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (chdir(directory) != 0 || input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 ||
        dup2(output, 2) < 0)
        _exit(126);
    // Where the kernel refuses the filter gnuplot still runs: its script
    // holds nothing of the user's.
    if (filter != nullptr && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, filter);
    // environ hands gnuplot the parent's environment as it is.
    execve(gnuplot, arguments, environ);
    _exit(127);
}

// Skips lines of only spaces, tabs and carriage returns and returns the first other line without
// its leading blanks. A missing or blank file gives an empty string, because a failed getline
// leaves the line empty.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            break;
    const std::size_t start = line.find_first_not_of(" \t\r");
    return start == std::string::npos ? "" : line.substr(start);
}

std::string TemporaryRoot()
{
    // TMPDIR counts only when it is absolute and names an existing directory.
    const char* root = std::getenv("TMPDIR");
    struct stat status;
    if (root != nullptr && root[0] == '/' && stat(root, &status) == 0 && S_ISDIR(status.st_mode))
        return root;
    return "/tmp";
}

} // namespace

std::string FindGnuplot()
{
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':'))
    {
        // An empty PATH entry stands for the current directory. The first regular, executable file
        // named gnuplot wins, and an unset PATH gives an empty result.
        const std::string candidate = (directory.empty() ? "." : directory) + "/gnuplot";
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

GnuplotRun::GnuplotRun()
{
    std::string pattern = TemporaryRoot() + "/fem1d-plot-XXXXXX";
    // The guard spans both mkdtemp and the registration, so that no signal falls between making
    // the directory and recording it.
    const SignalsHeld held;
    if (mkdtemp(&pattern[0]) == nullptr)
        throw RunError("no private temporary directory for the plot could be made");
    directory_ = pattern;
    places_.push_back(RegisterForRemoval(directory_));
}

GnuplotRun::~GnuplotRun()
{
    // Files go first, since rmdir removes only an empty directory; the registrations go last.
    for (const std::string& name : files_)
        std::remove(pathOf(name).c_str());
    rmdir(directory_.c_str());
    for (int place : places_)
        UnregisterForRemoval(place);
}

// A signal while the plot is made removes the file with the directory.
void GnuplotRun::add(const std::string& name)
{
    const SignalsHeld held;
    files_.push_back(name);
    places_.push_back(RegisterForRemoval(pathOf(name)));
}

void GnuplotRun::write(const std::string& name, const std::string& content)
{
    // Registered before it is created, so a signal during the write still finds the file.
    add(name);
    std::ofstream file(pathOf(name), std::ios::binary);
    file << content;
    if (!file.flush())
        throw RunError("the plot's " + name + " cannot be written in the temporary directory");
}

std::string GnuplotRun::run(const std::string& gnuplot, const std::string& script, const std::string& output)
{
    add(output);
    add("gnuplot.log");
    const std::string log = pathOf("gnuplot.log");
    std::string program = gnuplot, defaults = "-d", scriptName = script;
    // execve takes non-const pointers, so the arguments are copied into local strings that stay
    // alive across the fork.
    char* arguments[] = {&program[0], &defaults[0], &scriptName[0], nullptr};
    // Built before fork, so the child only receives a pointer and allocates nothing.
    const std::vector<sock_filter> instructions = NoNewProcesses();
    const sock_fprog filter{static_cast<unsigned short>(instructions.size()),
                            const_cast<sock_filter*>(instructions.data())};
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        throw RunError("gnuplot (" + gnuplot + ") cannot be started");
    if (child == 0)
        ExecGnuplot(gnuplot.c_str(), arguments, directory_.c_str(), log.c_str(), kAuditArch != 0 ? &filter : nullptr,
                    parent);
    int status = 0;
    // A wait interrupted by a signal is retried; any other error gives up.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            throw RunError("gnuplot could not be waited for");
    // Death by a signal or any nonzero exit is a failure, including the child's own 126 and 127.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        const std::string said = FirstLine(log);
        throw RunError("gnuplot failed" + (said.empty() ? std::string() : ": " + said));
    }
    std::ifstream file(pathOf(output), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    // An empty output file counts as no plot, the same as a missing one.
    if (!file || content.str().empty())
        throw RunError("gnuplot wrote no plot");
    return content.str();
}

} // namespace fem1d::app
