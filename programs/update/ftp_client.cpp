#include "programs/update/ftp_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <type_traits>
#include <utility>

#include "programs/common/command_line.h"

namespace qorven {

namespace {

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "the transfer callback's parameters");

// Folders deeper than this below the remote root are refused: a server may list a
// folder that leads back to itself.
constexpr int kMaxDepth = 32;

// A folder listing longer than this is refused.
constexpr std::uint64_t kMaxListingBytes = std::uint64_t{16} << 20;

constexpr auto kAbortCheckEvery = std::chrono::milliseconds(100);

// Downloaded files wait for one flush of their file system before they take their
// targets' places, this many at most.
constexpr std::size_t kSettleEvery = 256;

// The temporary files of downloads: the prefix and six letters or digits.
constexpr std::string_view kTemporaryPrefix = ".qvn_update-";

CURL* handle(void* curl) { return static_cast<CURL*>(curl); }
CURLM* multiHandle(void* multi) { return static_cast<CURLM*>(multi); }

std::size_t discard(char* /*data*/, std::size_t size, std::size_t count, void* /*sink*/) { return size * count; }

// Where a listing or a download goes: a text, or the download's temporary file;
// and the most bytes it takes.
struct Sink {
  int fd = -1;  // -1: the text
  std::string text;
  std::uint64_t limit = 0;
  std::uint64_t written = 0;
  bool overflow = false;  // the server sent more than the limit
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* sink) {
  auto* out = static_cast<Sink*>(sink);
  std::size_t left = size * count;
  if (out->written + left > out->limit) {
    out->overflow = true;
    return 0;  // the transfer stops with a write error
  }
  if (out->fd < 0) {
    out->text.append(data, left);
    out->written += left;
    return left;
  }
  while (left > 0) {
    const ssize_t wrote = write(out->fd, data, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return 0;  // the transfer fails with a write error
    data += wrote;
    left -= static_cast<std::size_t>(wrote);
    out->written += static_cast<std::uint64_t>(wrote);
  }
  return size * count;
}

// Whether the host setting can be put in a URL as it stands: a name or address,
// with an optional ":port", and nothing that would change what the URL names.
bool isPlainHost(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
}

bool isTemporaryName(std::string_view name) {
  return name.size() == kTemporaryPrefix.size() + 6 && name.starts_with(kTemporaryPrefix) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kTemporaryPrefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes what an earlier run that was ended during a transfer left in the folder.
void removeLeftovers(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (isTemporaryName(entry.path().filename().string()) && !entry.is_directory(error)) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

unsigned creationMask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The permissions a downloaded file gets: the read and write bits of the file it
// replaces (or what the creation mask leaves of 0666 for a new one) and the execute
// bits the server tells (those of the replaced file when it tells none) where
// reading is allowed; never a set-id or sticky bit, never writable by all.
unsigned localMode(std::optional<unsigned> remote, std::optional<unsigned> replaced, unsigned mask) {
  const unsigned readWrite = replaced ? *replaced & 0666u : 0666u & ~mask;
  const unsigned execute = remote ? *remote & 0111u : replaced ? *replaced & 0111u : 0u;
  return (readWrite | (execute & (readWrite >> 2))) & ~0002u;
}

// Whether the existing path, links followed, lies inside the folder (canonical).
bool staysInside(const std::string& path, const std::string& folder) {
  std::error_code error;
  const std::string resolved = std::filesystem::canonical(path, error).string();
  return !error && (resolved == folder || resolved.starts_with(folder + "/"));
}

}  // namespace

FtpClient::FtpClient() : curl_(curl_easy_init()), multi_(curl_multi_init()), errorBuffer_(CURL_ERROR_SIZE, '\0') {}

FtpClient::~FtpClient() {
  curl_multi_cleanup(multiHandle(multi_));
  curl_easy_cleanup(handle(curl_));
}

void FtpClient::prepare(const std::string& requestUrl) {
  CURL* curl = handle(curl_);
  curl_easy_reset(curl);
  errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_.data());
  curl_easy_setopt(curl, CURLOPT_URL, requestUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_USERNAME, Username.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, Password.c_str());
  curl_easy_setopt(curl, CURLOPT_USE_SSL, RequireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
  if (!CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, CaFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, StallSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // What a request does not collect (the lines libcurl makes of a file's time and
  // size, for one) would otherwise go to standard output.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
}

bool FtpClient::abortAsked() {
  int abort = 0;
  if (AbortCheck) AbortCheck(abort);
  if (abort != 0) stopped_ = true;
  return stopped_;
}

int FtpClient::pollMilliseconds() const {
  CURLM* multi = multiHandle(multi_);
  long wait = -1;
  curl_multi_timeout(multi, &wait);
  fd_set reading, writing, failing;
  FD_ZERO(&reading);
  FD_ZERO(&writing);
  FD_ZERO(&failing);
  int highest = -1;
  curl_multi_fdset(multi, &reading, &writing, &failing, &highest);
  // While it sets up a data connection libcurl may watch no socket and set no
  // timer, counting on being called again soon: waiting for its sockets then would
  // hold every file for the whole wait.
  if (highest == -1) return wait == 0 ? 0 : 1;
  const long most = kAbortCheckEvery.count();
  return static_cast<int>(wait < 0 ? most : std::min(wait, most));
}

int FtpClient::perform(const char* what, const std::string& target, std::uint64_t sizeBound) {
  CURL* curl = handle(curl_);
  CURLM* multi = multiHandle(multi_);
  const std::uint64_t rate = std::max<std::uint64_t>(1, MinimumBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(StallSeconds + sizeBound / rate));
  curl_multi_add_handle(multi, curl);
  CURLcode result = CURLE_OK;
  bool multiFailed = false;
  auto nextCheck = std::chrono::steady_clock::now();
  for (;;) {
    if (std::chrono::steady_clock::now() >= nextCheck) {
      nextCheck = std::chrono::steady_clock::now() + kAbortCheckEvery;
      if (abortAsked()) break;
    }
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      multiFailed = true;
      break;
    }
    if (running == 0) {
      int queued = 0;
      while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      }
      break;
    }
    curl_multi_poll(multi, nullptr, 0, pollMilliseconds(), nullptr);
  }
  // Taking the request out of the set ends it where it stands.
  curl_multi_remove_handle(multi, curl);

  const std::string where = std::string(what) + (target.empty() ? "" : " " + target) + ": ";
  if (stopped_) {
    lastError_ = where + "stopped";
    return 0;
  }
  if (multiFailed) {
    lastError_ = where + "the transfer could not go on";
    return 0;
  }
  if (result == CURLE_OK) return 1;
  if (result == CURLE_USE_SSL_FAILED) {
    lastError_ = where + "the server does not offer TLS, and the account goes only over TLS";
  } else {
    lastError_ = where + (errorBuffer_.c_str()[0] != '\0' ? errorBuffer_.c_str() : curl_easy_strerror(result));
  }
  return 0;
}

std::string FtpClient::url(const std::string& remotePath, bool folder) const {
  std::string result = "ftp://" + Hostname + "/" + remoteDir_ + remotePath;
  if (folder && !result.ends_with("/")) result += '/';
  return result;
}

std::string FtpClient::escape(const std::string& name) const {
  char* escaped = curl_easy_escape(handle(curl_), name.c_str(), static_cast<int>(name.size()));
  std::string result = escaped;
  curl_free(escaped);
  return result;
}

int FtpClient::Connect() {
  lastError_.clear();
  stopped_ = false;
  if (!isPlainHost(Hostname)) {
    lastError_ = "connecting: the host setting is not a host name";
    return 0;
  }
  remoteDir_.clear();
  prepare(url("", true));
  curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
  return perform("connecting to", Hostname, 0);
}

int FtpClient::ChangeRemoteDir(const std::string& path) {
  lastError_.clear();
  std::string folder = path.starts_with("/") ? "%2F/" : remoteDir_;
  for (const std::string& name : SplitFields(path, '/')) {
    if (name.empty() || name == ".") continue;
    if (name == ".." || !IsSafeRemoteName(name)) {
      lastError_ = "changing to the remote folder " + path + ": not a folder below the current one";
      return 0;
    }
    folder += escape(name) + "/";
  }
  const std::string previous = std::exchange(remoteDir_, folder);
  prepare(url("", true));
  curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
  if (perform("changing to the remote folder", path, 0) != 1) {
    remoteDir_ = previous;
    return 0;
  }
  return 1;
}

bool FtpClient::list(const std::string& remotePath, const std::string& relative, std::vector<RemoteEntry>& entries) {
  CURL* curl = handle(curl_);
  const std::string shown = relative.empty() ? "/" : relative;
  const auto run = [&](const char* command) {
    Sink listing{-1, {}, kMaxListingBytes};
    prepare(url(remotePath, true));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
    curl_slist* facts = nullptr;
    if (command != nullptr) {
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
      // Ask for the permission bits too; a server that does not know the command
      // still answers the listing ("*": a failure here is ignored).
      facts = curl_slist_append(nullptr, "*OPTS MLST type;size;modify;unix.mode;");
      curl_easy_setopt(curl, CURLOPT_QUOTE, facts);
    }
    const bool listed = perform("listing", shown, kMaxListingBytes) == 1;
    curl_slist_free_all(facts);
    if (listing.overflow) {
      lastError_ = "listing " + shown + ": longer than " + std::to_string(kMaxListingBytes) + " bytes";
    }
    return listed ? std::optional<std::string>(std::move(listing.text)) : std::nullopt;
  };
  if (!mlsdRefused_) {
    if (const std::optional<std::string> text = run("MLSD")) {
      entries = ParseMlsd(*text);
      return true;
    }
    if (stopped_) return false;
  }
  // A server without MLSD: LIST, and the times with MDTM where they are needed.
  const std::optional<std::string> text = run(nullptr);
  if (!text) return false;
  mlsdRefused_ = true;
  entries = ParseUnixList(*text);
  return true;
}

std::optional<std::time_t> FtpClient::remoteTime(const std::string& remotePath, const std::string& relative) {
  CURL* curl = handle(curl_);
  prepare(url(remotePath, false));
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
  if (perform("reading the time of", relative, 0) != 1) return std::nullopt;
  curl_off_t time = -1;
  if (curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &time) != CURLE_OK || time < 0) return std::nullopt;
  return time;
}

void FtpClient::refuse(const std::string& relative, const std::string& reason) {
  refused_.push_back(relative + ": " + reason);
  if (ProgressInfo) ProgressInfo("Refused", relative);
}

void FtpClient::plan(const std::string& remotePath, const std::string& localFolder, const std::string& relative,
                     int depth, std::vector<Download>& downloads) {
  removeLeftovers(localFolder);
  std::vector<RemoteEntry> entries;
  if (!list(remotePath, relative, entries)) {
    // Without the remote root there is nothing to bring; a folder below it that
    // does not list is left out like a refused name.
    if (relative.empty() || stopped_) {
      planFailed_ = true;
    } else {
      refuse(relative, "the folder cannot be listed (" + lastError_ + ")");
    }
    return;
  }
  const unsigned mask = creationMask();
  for (const RemoteEntry& entry : entries) {
    const std::string path = relative.empty() ? entry.name : relative + "/" + entry.name;
    if (!IsSafeRemoteName(entry.name)) {
      refuse(path, "the name would leave its folder");
      continue;
    }
    if (isTemporaryName(entry.name)) {
      refuse(path, "the name has the pattern of the updater's temporary files");
      continue;
    }
    if (entry.type == RemoteEntry::Type::Link) {
      refuse(path, "a link");
      continue;
    }
    const std::string local = localFolder + "/" + entry.name;
    const std::string remote = remotePath + escape(entry.name);
    struct stat info {};
    const bool exists = lstat(local.c_str(), &info) == 0;

    if (entry.type == RemoteEntry::Type::Folder) {
      if (depth >= kMaxDepth) {
        refuse(path, "too deep");
        continue;
      }
      if (!exists && mkdir(local.c_str(), 0777) != 0) {
        lastError_ = "creating the folder " + path + ": " + std::strerror(errno);
        planFailed_ = true;
        return;
      }
      if (exists && !staysInside(local, localRoot_)) {
        refuse(path, "the local folder is a link leading out of the program folder");
        continue;
      }
      if (exists && !std::filesystem::is_directory(local)) {
        refuse(path, "a local file has the folder's name");
        continue;
      }
      plan(remote + "/", local, path, depth + 1, downloads);
      if (planFailed_) return;
    } else if (entry.type == RemoteEntry::Type::File) {
      if (exists && S_ISDIR(info.st_mode)) {
        refuse(path, "a local folder has the file's name");
        continue;
      }
      std::optional<std::time_t> modified = entry.modified;
      if (exists && !modified) {
        modified = remoteTime(remote, path);
        if (stopped_) {
          planFailed_ = true;
          return;
        }
      }
      const bool newer = modified && exists && *modified > info.st_mtime;
      if (exists && !newer) continue;
      const bool replacesFile = exists && S_ISREG(info.st_mode);
      const unsigned fileMode =
          localMode(entry.mode, replacesFile ? std::optional<unsigned>(info.st_mode) : std::nullopt, mask);
      downloads.push_back({remote, local, path, entry.size, modified, fileMode});
    }
  }
}

int FtpClient::reportProgress(std::uint64_t doneBytes) {
  const int percent = totalBytes_ == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(100, doneBytes * 100 / totalBytes_));
  int abort = 0;
  while (lastPercent_ < percent && abort == 0) {
    ++lastPercent_;
    if (PercentDone) PercentDone(lastPercent_, abort);
  }
  if (abort != 0) stopped_ = true;
  return abort;
}

int FtpClient::onTransfer(void* client, std::int64_t /*dltotal*/, std::int64_t dlnow, std::int64_t /*ultotal*/,
                          std::int64_t /*ulnow*/) {
  auto* self = static_cast<FtpClient*>(client);
  const auto now = static_cast<std::uint64_t>(std::max<std::int64_t>(0, dlnow));
  return self->reportProgress(self->doneBytes_ + now) != 0 ? 1 : 0;
}

bool FtpClient::download(const Download& file) {
  if (ProgressInfo) ProgressInfo("Downloading", file.relative);
  const std::string folder = file.localPath.substr(0, file.localPath.rfind('/'));
  std::string temporary = folder + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
  Sink sink{mkostemp(temporary.data(), O_CLOEXEC), {}, file.size.value_or(MaxUnlistedFileBytes)};
  if (sink.fd < 0) {
    lastError_ = "downloading " + file.relative + ": cannot create a file beside it: " + std::strerror(errno);
    return false;
  }
  CURL* curl = handle(curl_);
  prepare(url(file.remotePath, false));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  if (!file.modified) curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
  bool whole = perform("downloading", file.relative, sink.limit) == 1;
  const std::string expected = std::to_string(sink.limit) + " bytes";
  if (sink.overflow) {
    const std::string most =
        file.size ? "the " + expected + " of its listing" : expected + ", the most for a file of no listed size";
    lastError_ = "downloading " + file.relative + ": the server sent more than " + most;
    whole = false;
  } else if (whole && file.size && sink.written != *file.size) {
    lastError_ = "downloading " + file.relative + ": " + std::to_string(sink.written) + " of " + expected +
                 " came over";
    whole = false;
  }
  if (whole) {
    std::optional<std::time_t> modified = file.modified;
    curl_off_t served = -1;
    if (!modified && curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &served) == CURLE_OK && served >= 0) {
      modified = served;
    }
    timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    if (modified) times[1] = {*modified, 0};
    whole = fchmod(sink.fd, file.mode) == 0 && futimens(sink.fd, times) == 0;
    if (!whole) lastError_ = "downloading " + file.relative + ": " + std::strerror(errno);
  }
  if (close(sink.fd) != 0 && whole) {
    lastError_ = "downloading " + file.relative + ": " + std::strerror(errno);
    whole = false;
  }
  if (!whole) {
    unlink(temporary.c_str());
    return false;
  }
  settling_.push_back({temporary, file.localPath, file.relative});
  return true;
}

bool FtpClient::settle() {
  // Every file must be whole on disk before it replaces its target, so that a
  // crash leaves the old file or the new one; one flush of each file system
  // serves all the files waiting.
  std::string firstError;
  std::vector<dev_t> flushed;
  for (const Settling& file : settling_) {
    const std::string folder = file.temporary.substr(0, file.temporary.rfind('/'));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    bool whole = fd >= 0 && fstat(fd, &info) == 0;
    if (whole && std::find(flushed.begin(), flushed.end(), info.st_dev) == flushed.end()) {
      whole = syncfs(fd) == 0;
      if (whole) flushed.push_back(info.st_dev);
    }
    if (!whole && firstError.empty()) firstError = "writing " + file.relative + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
  }
  for (const Settling& file : settling_) {
    const bool whole = firstError.empty() && rename(file.temporary.c_str(), file.target.c_str()) == 0;
    if (whole) {
      ++downloadCount_;
      continue;
    }
    if (firstError.empty()) firstError = "replacing " + file.relative + ": " + std::strerror(errno);
    unlink(file.temporary.c_str());
  }
  settling_.clear();
  if (!firstError.empty()) lastError_ = firstError;
  return firstError.empty();
}

int FtpClient::SyncLocalTree(const std::string& localRoot, int mode) {
  lastError_.clear();
  refused_.clear();
  downloadCount_ = 0;
  planFailed_ = false;
  stopped_ = false;
  if (mode != 2) {
    lastError_ = "synchronising: mode " + std::to_string(mode) + " is not supported";
    return 0;
  }
  std::error_code error;
  localRoot_ = std::filesystem::canonical(localRoot, error).string();
  if (error || !std::filesystem::is_directory(localRoot_)) {
    lastError_ = "synchronising: " + localRoot + " is not a folder";
    return 0;
  }

  std::vector<Download> downloads;
  plan("", localRoot_, "", 0, downloads);
  if (planFailed_) return 0;

  totalBytes_ = 0;
  for (const Download& file : downloads) totalBytes_ += file.size.value_or(0);
  doneBytes_ = 0;
  lastPercent_ = 0;
  // A file that fails leaves its old one in place; the others still come, and
  // those that came before a stop stay.
  std::string firstError;
  const auto failed = [&] {
    if (firstError.empty()) firstError = lastError_;
  };
  for (const Download& file : downloads) {
    if (!download(file)) failed();
    if (settling_.size() >= kSettleEvery && !settle()) failed();
    doneBytes_ += file.size.value_or(0);
    if (!stopped_) reportProgress(doneBytes_);
    if (stopped_) {
      firstError = "synchronising: stopped";
      break;
    }
  }
  if (!settle()) failed();
  lastError_ = firstError;
  return firstError.empty() ? 1 : 0;
}

int FtpClient::Disconnect() {
  curl_multi_cleanup(multiHandle(multi_));
  curl_easy_cleanup(handle(curl_));
  curl_ = curl_easy_init();
  multi_ = curl_multi_init();
  remoteDir_.clear();
  return 1;
}

}  // namespace qorven
