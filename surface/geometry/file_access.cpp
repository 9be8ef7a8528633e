/*
 * Opens files for reading and replaces files whole, with backslashes turned into slashes and
 * failures raised as error codes. WriteFileAtomically writes into a fresh temporary file beside
 * the target, gives it the target's permissions, syncs it to disk and renames it over the target.
 */
#include "surface/geometry/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "surface/geometry/automation_error.h"

namespace qorven {

std::string NormalizePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::ifstream OpenForReading(const std::string& path) {
  const std::string normalized = NormalizePath(path);
  struct stat info {};
  if (stat(normalized.c_str(), &info) != 0) {
    // Only a missing path or missing directory counts as not found; any other stat failure is an
    // access error.
    Raise(errno == ENOENT || errno == ENOTDIR ? errFileNotFound : errPathFileAccess);
  }
  if (S_ISDIR(info.st_mode)) Raise(errPathFileAccess);
  std::ifstream in(normalized, std::ios::binary);
  if (!in) Raise(errPathFileAccess);
  return in;
}

namespace {

// The permissions a new file gets: the old file's, else 0666 less the umask.
mode_t permissionsFor(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and restored at once.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Flushes the file's contents to the disk before the rename makes it visible.
bool syncFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write) {
  const std::string target = NormalizePath(path);
  std::vector<char> pattern(target.begin(), target.end());
  const char suffix[] = ".tmp-XXXXXX";
  // sizeof counts the terminating NUL, so mkstemp gets a proper C string.
  pattern.insert(pattern.end(), suffix, suffix + sizeof suffix);
  const int fd = mkstemp(pattern.data());
  if (fd < 0) Raise(errPathFileAccess);
  const std::string temporary(pattern.data());
  const bool permitted = fchmod(fd, permissionsFor(target)) == 0;
  close(fd);

  try {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // A failed fchmod is raised here rather than earlier, so the catch below removes the temporary
    // file.
    if (!permitted || !out) Raise(errPathFileAccess);
    write(out);
    out.close();
    // Closing first flushes the buffer, so late write failures show in fail().
    if (out.fail() || !syncFile(temporary)) Raise(errPathFileAccess);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) Raise(errPathFileAccess);
  } catch (...) {
    // Any failure, including an exception from write, removes the temporary file and rethrows.
    std::remove(temporary.c_str());
    throw;
  }
}

}  // namespace qorven
