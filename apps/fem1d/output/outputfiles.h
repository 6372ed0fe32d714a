#ifndef FEM1D_APP_OUTPUT_OUTPUTFILES_H
#define FEM1D_APP_OUTPUT_OUTPUTFILES_H

#include <stdexcept>
#include <string>
#include <vector>

namespace fem1d::app
{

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
// into place. Temporary files not committed are removed with the object.
class OutputFiles
{
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    ~OutputFiles();

    void write(const std::string& path, const std::string& content);
    // A new empty temporary file for another program to fill, renamed to
    // path by Commit.
    std::string reserve(const std::string& path);
    void commit();
    // The targets, in the order given.
    std::vector<std::string> targets() const;

private:
    struct Staged
    {
        std::string target;
        std::string temporary;
    };
    std::vector<Staged> staged_;

    int createTemporary(const std::string& path);
};

} // namespace fem1d::app

#endif
