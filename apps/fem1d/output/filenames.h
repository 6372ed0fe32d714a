#ifndef FEM1D_APP_OUTPUT_FILENAMES_H
#define FEM1D_APP_OUTPUT_FILENAMES_H

#include <string>

namespace fem1d::app
{

// A path split at its last "/": the folder with its "/" (empty for the
// current one), and the file name after it.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// Whether a prefix ends in a file name: not "dir/", "." or "..", whose
// files would be hidden files named by their suffixes alone.
bool NamesAFile(const std::string& prefix);

// path followed by suffix, as the name of a file beside it that fem1d makes
// (a temporary file, a lock). Where that name would exceed the 255 bytes a
// file name may have, the name of path is shortened and a hash of it added,
// so that the names of different paths stay apart.
std::string SiblingName(const std::string& path, const std::string& suffix);

} // namespace fem1d::app

#endif
