/*
 * Opens, writes and sizes files for callers that give paths with either separator, turning system
 * failures into automation errors. Each routine normalises the path first. Reading checks the path
 * with stat before opening, so a missing file and an unusable one raise different numbers. Writing
 * hands the work to ReplaceFileAtomically and maps the errno it returns.
 */
#include "surface/support/file_access.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/registry/atomic_file.h"
#include "surface/support/automation_error.h"

namespace qorven {

std::string NormalizePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::ifstream OpenForReading(const std::string& path) {
  const std::string normalized = NormalizePath(path);
  struct stat info {};
  if (stat(normalized.c_str(), &info) != 0) {
    // ENOTDIR, a path that runs through something other than a folder, counts as not found as
    // well.
    Raise(errno == ENOENT || errno == ENOTDIR ? errFileNotFound : errPathFileAccess);
  }
  // A folder passes stat, so it is refused here as an access error.
  if (S_ISDIR(info.st_mode)) Raise(errPathFileAccess);
  std::ifstream in(normalized, std::ios::binary);
  if (!in) Raise(errPathFileAccess);
  return in;
}

void WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
  const int error = ReplaceFileAtomically(NormalizePath(path), write);
  if (error == 0) return;
  // A refusal of access is what the error's own description says; any other cause is
  // the system's to name.
  if (error == EACCES || error == EPERM || error == EROFS) Raise(errPathFileAccess);
  char reason[256];
  Raise(errPathFileAccess,
        StandardDescription(errPathFileAccess) + ": " + strerror_r(error, reason, sizeof reason));
}

std::optional<std::int64_t> FreeSpaceFor(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(NormalizePath(path)).parent_path();
  struct statvfs info {};
  // A bare file name has an empty parent, so the current folder is asked instead.
  if (statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return std::nullopt;
  // f_bavail counts blocks of f_frsize bytes; for example, 1000 blocks of 4096 bytes give 4096000.
  return static_cast<std::int64_t>(info.f_bavail * info.f_frsize);
}

}  // namespace qorven
