#include "output/outputfiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/filenames.h"
#include "output/prefixlock.h"
#include "output/signalcleanup.h"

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

// mkstemp's pattern: a target's temporary is its name, this, and six letters or digits.
const std::string kTemporary = ".tmp-XXXXXX";

// Whether name is a temporary of the target whose pattern has the file name
// stem + "XXXXXX": six letters or digits, then nothing or (a scratch file
// named after the temporary) a ".".
bool IsTemporaryOf(const std::string& name, const std::string& stem)
{
    if (name.size() < stem.size() + 6 || name.compare(0, stem.size(), stem) != 0)
        return false;
    for (std::size_t i = stem.size(); i < stem.size() + 6; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return name.size() == stem.size() + 6 || name[stem.size() + 6] == '.';
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

const std::vector<std::string>& OutputFiles::Suffixes()
{
    static const std::vector<std::string> kSuffixes = {
        ".csv",         "-reactions.csv", "-values.csv", "-modes.csv", "-buckling.csv", "-convergence.csv",
        "-history.csv", "-snapshots.csv", "-energy.csv", ".svg"};
    return kSuffixes;
}

OutputFiles::OutputFiles() = default;

OutputFiles::~OutputFiles()
{
    for (const Staged& file : staged_)
        if (!file.temporary.empty())
        {
            unlink(file.temporary.c_str());
            UnregisterForRemoval(file.place);
        }
}

void OutputFiles::claim(const std::string& prefix, const std::string& problemFile)
{
    // Without its folder, the lock could not be made: say so of the results.
    const std::string folder = FolderOf(prefix);
    struct stat status;
    if (stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        throw OutputError(prefix + Suffixes().front(), "cannot be written: " + Reason());
    if (!S_ISDIR(status.st_mode))
        throw OutputError(prefix + Suffixes().front(), "cannot be written: " + std::string(std::strerror(ENOTDIR)));
    lock_ = std::make_unique<PrefixLock>(prefix);
    prefix_ = prefix;
    checkExisting(problemFile);
    removeStaleTemporaries();
}

// Every file at the prefix is replaced or removed by this run: none may be
// the problem file (whatever its name: a link, another spelling of the
// path), and none write-protected, which the user meant to keep.
void OutputFiles::checkExisting(const std::string& problemFile) const
{
    struct stat input;
    const bool inputFound = stat(problemFile.c_str(), &input) == 0;
    for (const std::string& suffix : Suffixes())
    {
        const std::string path = prefix_ + suffix;
        struct stat status;
        if (inputFound && stat(path.c_str(), &status) == 0 && SameFile(status, input))
            throw OutputError(path, "is the problem file itself, and a run at this prefix replaces or removes it: "
                                    "choose another prefix (-o, or Output in the file)");
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ((status.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0))
            throw OutputError(path, "is write-protected, and a run at this prefix would replace or remove it: make "
                                    "it writable, or choose another prefix");
    }
}

// A run ended by a signal before its handler was in place, or by SIGKILL,
// leaves its temporaries; the lock says that no run is writing them now.
void OutputFiles::removeStaleTemporaries() const
{
    const std::string folder = FolderOf(prefix_);
    std::vector<std::string> stems;
    for (const std::string& suffix : Suffixes())
    {
        const std::string pattern = FileNameOf(SiblingName(prefix_ + suffix, kTemporary));
        stems.push_back(pattern.substr(0, pattern.size() - 6));
    }
    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (std::any_of(stems.begin(), stems.end(), [&name](const std::string& s) { return IsTemporaryOf(name, s); }))
            unlink((folder + name).c_str());
    }
    closedir(directory);
}

int OutputFiles::createTemporary(const std::string& path)
{
    if (!prefix_.empty())
    {
        const std::vector<std::string>& suffixes = Suffixes();
        if (std::none_of(suffixes.begin(), suffixes.end(),
                         [&](const std::string& suffix) { return path == prefix_ + suffix; }))
            throw std::logic_error(path + " is not among the output files of prefix " + prefix_);
    }
    // A rename onto a directory, or to a name too long, would fail only at
    // Commit, after others took their place.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw OutputError(path, "cannot be written: it is a directory");
    if (FileNameOf(path).size() > NAME_MAX)
        throw OutputError(path, "cannot be written: " + std::string(std::strerror(ENAMETOOLONG)));
    std::string temporary = SiblingName(path, kTemporary);
    staged_.reserve(staged_.size() + 1);
    const SignalsHeld held;
    const int descriptor = mkostemp(&temporary[0], O_CLOEXEC);
    if (descriptor < 0)
        throw OutputError(path, "cannot be written: " + Reason());
    staged_.push_back({path, temporary, RegisterForRemoval(temporary)});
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
    writeParts(path, &content, &content + 1);
}

void OutputFiles::write(const std::string& path, const std::vector<std::string>& parts)
{
    writeParts(path, parts.data(), parts.data() + parts.size());
}

void OutputFiles::writeParts(const std::string& path, const std::string* first, const std::string* last)
{
    const int descriptor = createTemporary(path);
    for (const std::string* part = first; part != last; ++part)
    {
        const char* data = part->data();
        std::size_t left = part->size();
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
        UnregisterForRemoval(file.place);
        file.temporary.clear();
    }
    if (!prefix_.empty())
        removeEarlierOutputs();
}

// The other files of the prefix are an earlier run's, and would mislead
// beside these: a -modes.csv beside a static solution. Folders are not
// fem1d's, and stay.
void OutputFiles::removeEarlierOutputs() const
{
    for (const std::string& suffix : Suffixes())
    {
        const std::string path = prefix_ + suffix;
        const bool written =
            std::any_of(staged_.begin(), staged_.end(), [&path](const Staged& file) { return file.target == path; });
        struct stat status;
        if (written || lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            throw OutputError(path, "cannot be removed, and is left from an earlier run: " + Reason());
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
