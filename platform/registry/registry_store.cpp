/*
 * Implements the file-backed store. Read loads the file's text and, under a process-wide mutex,
 * parses it again only when it differs from the text cached for that path, sharing one immutable
 * RegistryData between snapshots. Update takes an exclusive flock on "<path>.lock", rereads and
 * parses the file, refuses a malformed one, runs the caller's change and writes the new text
 * through ReplaceFileAtomically while still locked; Write, CreateKey, Delete and DeleteKey are
 * each one such update. Errno values become the header's codes.
 */
#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/registry/atomic_file.h"
#include "platform/registry/printable_text.h"

namespace qorven {

namespace {

int codeForErrno(int error) {
  // Missing path components map to not found, permission and read-only problems to denied, full
  // disks and quotas to disk full; any other errno is a generic I/O failure.
  switch (error) {
    case 0: return RegistrySuccess;
    case ENOENT:
    case ENOTDIR: return RegistryNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return RegistryAccessDenied;
    case ENOSPC:
    case EDQUOT: return RegistryDiskFull;
    default: return RegistryIoFailed;
  }
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }

 private:
  int fd_;
};

std::string homeFolder() {
  // An empty HOME is ignored; then the password database is asked, and "." is the last resort.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->pw_dir;
  return ".";
}

// Creates the folders of the path that leads to `file`, each 0700.
int createFolderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0) return RegistrySuccess;
  const std::string folder = file.substr(0, slash);
  // The search starts at 1 so a leading "/" is not a folder of its own: "/a/b/c.reg" creates "/a"
  // and then "/a/b"; a folder that already exists is passed over.
  for (std::size_t next = folder.find('/', 1);; next = folder.find('/', next + 1)) {
    const std::string part = folder.substr(0, next);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return codeForErrno(errno);
    if (next == std::string::npos) return RegistrySuccess;
  }
}

// Reads the whole of an open file into `text`; returns 0 or an errno.
int readAll(int fd, std::string& text) {
  char block[65536];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    // A read interrupted by a signal is retried rather than reported.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    text.append(block, static_cast<std::size_t>(got));
  }
}

// Reads the store's file; a missing file reads as empty text.
int readStoreText(const std::string& path, std::string& text) {
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // A missing file or folder is an empty store, not an error.
  if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? RegistrySuccess : codeForErrno(errno);
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return codeForErrno(errno);
  // Opening a directory read-only succeeds, so it is caught here.
  if (S_ISDIR(info.st_mode)) return RegistryAccessDenied;
  return codeForErrno(readAll(fd.get(), text));
}

std::mutex& storeMutex() {
  static std::mutex mutex;
  return mutex;
}

// Reports a malformed store on standard error, once per path, line and problem.
// Call with storeMutex() held.
void reportProblem(const std::string& path, const RegistryParse& parse) {
  // Deduplicating on the whole message keeps a store that is read repeatedly from printing the
  // same problem each time, while a new line or problem is still reported.
  static std::set<std::string> reported;
  const std::string message = "registry store " + PrintableText(path) + ", line " + std::to_string(parse.badLine) + ": " +
                              parse.problem +
                              "; reading stops there, and nothing is written to the store until it is repaired";
  if (reported.insert(message).second) std::cerr << "qorven: " << message << '\n';
}

// The last text read from a store's file and what it holds.
struct CachedStore {
  std::string text;
  std::shared_ptr<const RegistryData> data;
};

}  // namespace

std::string RegistryFilePath() {
  if (const char* path = std::getenv("QORVEN_REGISTRY"); path != nullptr && *path != '\0') return path;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the home folder's .config
  // is used.
  const std::string folder = config != nullptr && config[0] == '/' ? std::string(config) : homeFolder() + "/.config";
  return folder + "/talmera/registry.reg";
}

RegistrySnapshot RegistryStore::Read() const {
  // Failed reads share this one empty data, so a snapshot's data is never null.
  static const auto empty = std::make_shared<const RegistryData>();
  static std::map<std::string, CachedStore> cache;

  std::string text;
  if (const int code = readStoreText(path_, text); code != RegistrySuccess) return {code, empty};

  // Reading the file is cheap; parsing it for each of a program's many values is
  // not. The text itself tells whether it changed (file times are too coarse).
  const std::lock_guard lock(storeMutex());
  CachedStore& cached = cache[path_];
  // Comparing the full text reparses on any change of content, even when the file's time stayed
  // the same; a malformed file is cached with the part that parsed.
  if (cached.data == nullptr || cached.text != text) {
    RegistryParse parse = ParseRegistryText(text);
    if (parse.badLine != 0) reportProblem(path_, parse);
    cached.data = std::make_shared<const RegistryData>(std::move(parse.data));
    cached.text = std::move(text);
  }
  return {RegistrySuccess, cached.data};
}

int RegistryStore::Update(const std::function<int(RegistryData&)>& change) const {
  if (const int code = createFolderOf(path_); code != RegistrySuccess) return code;
  // The descriptor's destructor closes the lock file on every return, which releases the lock only
  // after ReplaceFileAtomically has returned.
  const FileDescriptor lock(open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.get() < 0) return codeForErrno(errno);
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return codeForErrno(errno);
  }

  // Read afresh under the lock: a value that another writer set after this
  // process last read the file must survive this write.
  std::string text;
  if (const int code = readStoreText(path_, text); code != RegistrySuccess) return code;
  RegistryParse parse = ParseRegistryText(text);
  if (parse.badLine != 0) {
    const std::lock_guard guard(storeMutex());
    reportProblem(path_, parse);
    return RegistryCorrupt;
  }
  // A change that fails leaves the parsed data discarded and the file untouched.
  if (const int code = change(parse.data); code != RegistrySuccess) return code;
  const std::string updated = RegistryText(parse.data);
  return codeForErrno(ReplaceFileAtomically(
      path_, [&](std::ostream& out) { out << updated; }, 0600));
}

int RegistryStore::Write(std::string_view key, std::string_view name, RegistryValue value) const {
  // Checking here means Set inside the update cannot fail on the path, and an invalid path never
  // takes the lock.
  if (!IsValidKeyPath(key)) return RegistryInvalidParameter;
  return Update([&](RegistryData& data) {
    data.Set(key, name, std::move(value));
    return RegistrySuccess;
  });
}

int RegistryStore::CreateKey(std::string_view key) const {
  if (!IsValidKeyPath(key)) return RegistryInvalidParameter;
  return Update([&](RegistryData& data) {
    data.CreateKey(key);
    return RegistrySuccess;
  });
}

int RegistryStore::Delete(std::string_view key, std::string_view name) const {
  return Update([&](RegistryData& data) { return data.Remove(key, name) ? RegistrySuccess : RegistryNotFound; });
}

int RegistryStore::DeleteKey(std::string_view key) const {
  return Update([&](RegistryData& data) { return data.RemoveKey(key) ? RegistrySuccess : RegistryNotFound; });
}

}  // namespace qorven
