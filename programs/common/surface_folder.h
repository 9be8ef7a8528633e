#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qorven {

// A file-name list as the folder routines return it: element 0 stays empty and the
// bare names (no folder) are at 1 to n, so size() - 1 is the number of names.
using FileNameList = std::vector<std::string>;

// Whether a file name matches a pattern whose "*" stands for any run of characters
// and "?" for one character, without regard to case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The regular files (or links to them) of the folder of `pattern` whose names match
// its last component, sorted by name without regard to case. The pattern's folder
// may be separated by "/" or "\"; without one it is the current folder. Only the
// last component may hold wildcards. `attributes` is 0 for every caller (normal
// files only). A folder that does not exist lists nothing; one that cannot be read
// raises Path/File access error (75).
FileNameList ListFiles(std::string_view pattern, int attributes = 0);

// The folder with "/" as its separators and a trailing "/".
std::string WithTrailingSeparator(std::string_view folder);

// Lists folder + "*." + extension and hands each file's full path (with "/" as
// separators) to `loader`, in listing order. With no match nothing is loaded.
void LoadSurfaceFolder(std::string_view folder, std::string_view extension,
                       const std::function<void(const std::string& path)>& loader);

// The name of a path without its folder ("/" or "\") and without its extension.
std::string FileTitle(std::string_view path);

}  // namespace qorven
