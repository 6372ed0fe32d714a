#ifndef FEM1D_APP_OUTPUT_OUTPUTFILES_H
#define FEM1D_APP_OUTPUT_OUTPUTFILES_H

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fem1d::app
{

class PrefixLock;

// A file that cannot be written: its path and why.
class OutputError : public std::runtime_error
{
public:
    OutputError(const std::string& path, const std::string& message) : std::runtime_error(message), path_(path) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The output files of a run, written whole or not at all: each goes first
// to a temporary file beside its target, and only Commit renames them all
// into place. Temporary files not committed are removed with the object,
// and on the signals that end a run once RemoveFilesOnSignals has run.
//
// A run's files share a prefix (claim): runs at one prefix take turns, and
// the set of files at a prefix is always that of one run.
class OutputFiles
{
public:
    // Every file a run writes at its prefix is PREFIX followed by one of
    // these. A new kind of output file belongs here, so that a run
    // replaces or removes it with the others.
    static const std::vector<std::string>& Suffixes();

    OutputFiles();
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    ~OutputFiles();

    // Makes prefix this run's, until the object goes: waits for a run
    // writing at it to end (a lock beside it), and removes the temporary
    // files that a run stopped there left. An OutputError, before anything
    // is written, where the prefix has no folder, or where a file at it is
    // the problem file or write-protected: a run replaces, or removes, every
    // file named by Suffixes.
    void claim(const std::string& prefix, const std::string& problemFile);

    // A file of the prefix claimed, or anywhere for an object that claimed
    // none.
    void write(const std::string& path, const std::string& content);
    // The same, the content given in consecutive parts.
    void write(const std::string& path, const std::vector<std::string>& parts);
    // A new empty temporary file for another program to fill, renamed to
    // path by Commit.
    std::string reserve(const std::string& path);
    // Renames the files into place, then removes those of an earlier run at
    // the prefix that this run did not write.
    void commit();
    // The targets, in the order given.
    std::vector<std::string> targets() const;

private:
    void writeParts(const std::string& path, const std::string* first, const std::string* last);
    struct Staged
    {
        std::string target;
        std::string temporary;
        int place; // in the table of files removed on a signal
    };
    std::vector<Staged> staged_;
    std::string prefix_;
    std::unique_ptr<PrefixLock> lock_;

    int createTemporary(const std::string& path);
    void checkExisting(const std::string& problemFile) const;
    void removeStaleTemporaries() const;
    void removeEarlierOutputs() const;
};

} // namespace fem1d::app

#endif
