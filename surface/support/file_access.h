#pragma once

#include <fstream>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace qorven {

// A path as callers give it, with "\" or "/" as separators, in the form the system
// opens: every "\" becomes "/".
std::string NormalizePath(std::string path);

// Opens an existing file for binary reading; never creates one. Raises File not
// found (53) when it does not exist and Path/File access error (75) when it cannot
// be opened.
std::ifstream OpenForReading(const std::string& path);

// Writes a whole file through a temporary file in the same folder that is renamed
// over the target once complete, so a failure leaves the old file as it was, and
// clears the folder of what killed writes left (ReplaceFileAtomically). The new
// file keeps the old one's permissions. Raises Path/File access error (75) when
// the file cannot be created, written or renamed: a refusal of access (a read-only
// folder or file system) is described so, any other cause with the system's reason
// after it ("Path/File access error: No space left on device"). Errors that `write`
// raises pass through once the temporary file is gone.
void WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);

// The bytes that the file system holding the folder of `path` can still take from
// this process (statvfs: the blocks free to an unprivileged writer); nothing when
// the folder cannot be read.
std::optional<std::int64_t> FreeSpaceFor(const std::string& path);

}  // namespace qorven
