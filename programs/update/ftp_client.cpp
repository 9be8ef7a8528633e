#include "programs/update/ftp_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <type_traits>
#include <utility>

#include "platform/registry/temporary_file.h"
#include "platform/registry/temporary_name.h"
#include "programs/common/command_line.h"

namespace qorven {

namespace {

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "the transfer callback's parameters");

// The most of the server's tree that a run takes: past any of these, a folder
// that leads back to itself where the server does not tell it so, or a tree too
// large to be the program folder, nothing is brought.
constexpr int kMaxDepth = 32;  // folders below the remote root
constexpr std::size_t kMaxFolders = 1000;
constexpr std::size_t kMaxEntries = 10000;  // the names of all the listings
constexpr std::uint64_t kMaxListingBytes = std::uint64_t{16} << 20;  // all the listings together

// The most kept of the server's answers to a listing's commands.
constexpr std::uint64_t kMaxAnswerBytes = 64 << 10;

constexpr auto kAbortCheckEvery = std::chrono::milliseconds(100);

// The longest time limit libcurl takes for a request: it counts in milliseconds
// in an int.
constexpr std::uint64_t kMostTimeLimitSeconds = INT_MAX / 1000;

// Downloaded files wait for one flush of their file system before they take their
// targets' places, this many at most.
constexpr std::size_t kSettleEvery = 256;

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

// Keeps the lines of facts (those that begin with a blank) of the server's
// answers, as long as they fit.
std::size_t keepFactLines(char* data, std::size_t size, std::size_t count, void* sink) {
  auto* out = static_cast<Sink*>(sink);
  const std::size_t length = size * count;
  if (length > 0 && data[0] == ' ' && out->written + length <= out->limit) {
    out->text.append(data, length);
    out->written += length;
  }
  return length;
}

// Whether the host setting can be put in a URL as it stands: a name or address,
// with an optional ":port", and nothing that would change what the URL names.
bool isPlainHost(const std::string& host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
  });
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

template <class Option, class Value>
void FtpClient::set(Option option, Value value) {
  const CURLcode result = curl_easy_setopt(handle(curl_), option, value);
  if (result == CURLE_OK || !refusedSetting_.empty()) return;
  const curl_easyoption* known = curl_easy_option_by_id(option);
  refusedSetting_ = std::string("libcurl refused the setting ") + (known != nullptr ? known->name : "?") + " (" +
                    curl_easy_strerror(result) + ")";
}

void FtpClient::prepare(const std::string& requestUrl) {
  CURL* curl = handle(curl_);
  curl_easy_reset(curl);
  refusedSetting_.clear();
  errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
  set(CURLOPT_ERRORBUFFER, errorBuffer_.data());
  set(CURLOPT_URL, requestUrl.c_str());
  set(CURLOPT_PROTOCOLS_STR, "ftp");
  set(CURLOPT_USERNAME, Username.c_str());
  set(CURLOPT_PASSWORD, Password.c_str());
  set(CURLOPT_USE_SSL, static_cast<long>(RequireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  if (!CaFile.empty()) set(CURLOPT_CAINFO, CaFile.c_str());
  set(CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
  set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(CURLOPT_LOW_SPEED_TIME, StallSeconds);
  set(CURLOPT_NOSIGNAL, 1L);
  // What a request does not collect (the lines libcurl makes of a file's time and
  // size, for one) would otherwise go to standard output.
  set(CURLOPT_WRITEFUNCTION, discard);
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
  const std::uint64_t seconds =
      std::min(sizeBound / rate, kMostTimeLimitSeconds) + static_cast<std::uint64_t>(std::max(0L, StallSeconds));
  set(CURLOPT_TIMEOUT, static_cast<long>(std::min(seconds, kMostTimeLimitSeconds)));
  const std::string where = std::string(what) + (target.empty() ? "" : " " + target) + ": ";
  if (!refusedSetting_.empty()) {
    lastError_ = where + refusedSetting_;
    return 0;
  }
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

std::string FtpClient::url(const std::string& relative, bool folder) const {
  std::string result = "ftp://" + Hostname + "/" + remoteDir_;
  if (!relative.empty()) {
    const std::vector<std::string> names = SplitFields(relative, '/');
    for (std::size_t i = 0; i < names.size(); ++i) result += (i == 0 ? "" : "/") + escape(names[i]);
  }
  if (folder && !result.ends_with("/")) result += '/';
  return result;
}

std::string FtpClient::escape(const std::string& name) const {
  char* escaped = curl_easy_escape(handle(curl_), name.c_str(), static_cast<int>(name.size()));
  std::string result = escaped;
  curl_free(escaped);
  return result;
}

std::string FtpClient::localPath(const std::string& relative) const {
  return relative.empty() ? localRoot_ : localRoot_ + "/" + relative;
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
  set(CURLOPT_NOBODY, 1L);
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
  set(CURLOPT_NOBODY, 1L);
  if (perform("changing to the remote folder", path, 0) != 1) {
    remoteDir_ = previous;
    return 0;
  }
  return 1;
}

bool FtpClient::list(const std::string& relative, std::vector<RemoteEntry>& entries) {
  const std::string shown = relative.empty() ? "/" : relative;
  const auto run = [&](const char* command) {
    Sink listing{-1, {}, kMaxListingBytes - listedBytes_};
    Sink answers{-1, {}, kMaxAnswerBytes};
    prepare(url(relative, true));
    set(CURLOPT_WRITEFUNCTION, receive);
    set(CURLOPT_WRITEDATA, &listing);
    curl_slist* facts = nullptr;
    curl_slist* root = nullptr;
    if (command != nullptr) {
      set(CURLOPT_CUSTOMREQUEST, command);
      // Ask for the permission bits and the unique fact too; a server that does not
      // know the command still answers the listing ("*": a failure here is ignored).
      facts = curl_slist_append(nullptr, "*OPTS MLST type;size;modify;unix.mode;unique;");
      set(CURLOPT_QUOTE, facts);
      // The root's own unique fact, from MLST in the folder just listed; the other
      // folders' come with their parents' listings.
      if (relative.empty()) {
        root = curl_slist_append(nullptr, "*MLST");
        set(CURLOPT_POSTQUOTE, root);
        set(CURLOPT_HEADERFUNCTION, keepFactLines);
        set(CURLOPT_HEADERDATA, &answers);
      }
    }
    const bool listed = perform(command != nullptr ? "MLSD of" : "listing", shown, listing.limit) == 1;
    curl_slist_free_all(facts);
    curl_slist_free_all(root);
    // Past what the run's listings may take the plan ends, whichever command listed:
    // an MLSD cut short is no refusal of MLSD.
    if (listing.overflow) overrun(relative, "takes more than " + std::to_string(kMaxListingBytes) + " bytes to list");
    if (listed) listedBytes_ += listing.written;
    if (listed && relative.empty()) {
      if (const std::optional<std::string> unique = ParseMlstUnique(answers.text)) listedFolders_.insert(*unique);
    }
    return listed ? std::optional<std::string>(std::move(listing.text)) : std::nullopt;
  };
  std::string mlsdError;
  if (!mlsdRefused_) {
    if (const std::optional<std::string> text = run("MLSD")) {
      entries = ParseMlsd(*text);
      return true;
    }
    if (stopped_ || planFailed_) return false;
    mlsdError = lastError_;
  }
  // A server without MLSD: LIST, and the times with MDTM where they are needed.
  const std::optional<std::string> text = run(nullptr);
  if (!text) return false;
  if (!mlsdRefused_) {
    mlsdRefused_ = true;
    warnings_.push_back(mlsdError + "; the folders are listed with LIST");
  }
  entries = ParseUnixList(*text);
  return true;
}

std::optional<std::time_t> FtpClient::remoteTime(const std::string& relative) {
  CURL* curl = handle(curl_);
  prepare(url(relative, false));
  set(CURLOPT_NOBODY, 1L);
  set(CURLOPT_FILETIME, 1L);
  if (perform("reading the time of", relative, 0) != 1) return std::nullopt;
  curl_off_t time = -1;
  // libcurl goes on without a time when MDTM is refused or answers no time.
  if (curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &time) != CURLE_OK || time < 0) {
    lastError_ = "reading the time of " + relative + ": the server does not tell it";
    return std::nullopt;
  }
  return time;
}

void FtpClient::refuse(const std::string& relative, const std::string& reason) {
  refused_.push_back(relative + ": " + reason);
  leftOut_.push_back(relative);
  if (ProgressInfo) ProgressInfo("Refused", relative);
}

void FtpClient::fail(const std::string& relative, const std::string& message) {
  failed_.push_back(message);
  leftOut_.push_back(relative);
}

void FtpClient::overrun(const std::string& relative, const std::string& what) {
  lastError_ = "listing " + (relative.empty() ? std::string("/") : relative) + ": the server's tree " + what +
               "; nothing was brought";
  planFailed_ = true;
}

void FtpClient::plan(const std::string& relative, int depth, std::vector<Download>& downloads) {
  RemoveTemporaryLeftovers(localPath(relative));
  std::vector<RemoteEntry> entries;
  if (!list(relative, entries)) {
    // Without the remote root there is nothing to bring; a folder below it that
    // does not list is left out like a refused name.
    if (relative.empty() || stopped_ || planFailed_) {
      planFailed_ = true;
    } else {
      refuse(relative, "the folder cannot be listed (" + lastError_ + ")");
    }
    return;
  }
  entriesSeen_ += entries.size();
  foldersSeen_ += static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const RemoteEntry& entry) {
    return entry.type == RemoteEntry::Type::Folder;
  }));
  if (entriesSeen_ > kMaxEntries || foldersSeen_ > kMaxFolders) {
    overrun(relative, entriesSeen_ > kMaxEntries ? "has more than " + std::to_string(kMaxEntries) + " entries"
                                                 : "has more than " + std::to_string(kMaxFolders) + " folders");
    return;
  }

  const unsigned mask = creationMask();
  std::set<std::string> names;
  for (const RemoteEntry& entry : entries) {
    const std::string path = relative.empty() ? entry.name : relative + "/" + entry.name;
    const std::string local = localPath(path);
    // No local file can have a longer path; the message shows its beginning.
    if (local.size() >= PATH_MAX) {
      refuse(path.substr(0, 255) + "...", "the path is longer than " + std::to_string(PATH_MAX - 1) + " bytes");
      continue;
    }
    if (!IsSafeRemoteName(entry.name)) {
      refuse(path, "not a plain file name");
      continue;
    }
    if (IsTemporaryName(entry.name)) {
      refuse(path, "the name has the form of the suite's temporary files");
      continue;
    }
    if (!names.insert(entry.name).second) {
      refuse(path, "listed twice");
      continue;
    }
    if (entry.type == RemoteEntry::Type::Link) {
      refuse(path, "a link");
      continue;
    }
    struct stat info {};
    const bool exists = lstat(local.c_str(), &info) == 0;

    if (entry.type == RemoteEntry::Type::Folder) {
      if (entry.unique && !listedFolders_.insert(*entry.unique).second) {
        refuse(path, "the same folder as one listed already");
        continue;
      }
      if (depth >= kMaxDepth) {
        overrun(path, "goes deeper than " + std::to_string(kMaxDepth) + " folders");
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
      if (!exists) newFolders_.push_back(path);
      plan(path, depth + 1, downloads);
      if (planFailed_) return;
    } else if (entry.type == RemoteEntry::Type::File) {
      if (exists && S_ISDIR(info.st_mode)) {
        refuse(path, "a local folder has the file's name");
        continue;
      }
      std::optional<std::time_t> modified = entry.modified;
      if (exists && !modified) {
        modified = remoteTime(path);
        if (stopped_) {
          planFailed_ = true;
          return;
        }
        if (!modified) {
          fail(path, lastError_ + "; without it the local file cannot be told older, so it stays");
          continue;
        }
      }
      if (exists && *modified <= info.st_mtime) continue;
      const bool replacesFile = exists && S_ISREG(info.st_mode);
      const unsigned fileMode =
          localMode(entry.mode, replacesFile ? std::optional<unsigned>(info.st_mode) : std::nullopt, mask);
      downloads.push_back({path, entry.size, modified, fileMode});
    } else {
      refuse(path, "neither a file nor a folder in the listing");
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
  const std::string where = "downloading " + file.relative + ": ";
  if (file.size && *file.size > MaxFileBytes) {
    lastError_ = where + "listed at " + std::to_string(*file.size) + " bytes, more than the " +
                 std::to_string(MaxFileBytes) + " bytes a file may have";
    return false;
  }
  std::string temporary;
  // Locked until settle() has renamed it or the download is given up: no sweep of
  // another run takes it meanwhile, however old the remote time it is given.
  Sink sink{CreateTemporaryFile(localPath(file.relative), &temporary), {}, file.size.value_or(MaxFileBytes)};
  if (sink.fd < 0) {
    lastError_ = where + "cannot create a file beside it: " + std::strerror(errno);
    return false;
  }
  CURL* curl = handle(curl_);
  prepare(url(file.relative, false));
  set(CURLOPT_WRITEFUNCTION, receive);
  set(CURLOPT_WRITEDATA, &sink);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::uint64_t>(
                                     sink.limit, std::numeric_limits<curl_off_t>::max())));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, onTransfer);
  set(CURLOPT_XFERINFODATA, this);
  if (!file.modified) set(CURLOPT_FILETIME, 1L);
  bool whole = perform("downloading", file.relative, sink.limit) == 1;
  const std::string expected = std::to_string(sink.limit) + " bytes";
  if (sink.overflow) {
    const std::string most =
        file.size ? "the " + expected + " of its listing" : expected + ", the most a file may have";
    lastError_ = where + "the server sent more than " + most;
    whole = false;
  } else if (whole && file.size && sink.written != *file.size) {
    lastError_ = where + std::to_string(sink.written) + " of " + expected + " came over";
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
    if (!whole) lastError_ = where + std::strerror(errno);
  }
  if (!whole) {
    unlink(temporary.c_str());
    close(sink.fd);
    return false;
  }
  settling_.push_back({temporary, file.relative, sink.fd});
  return true;
}

void FtpClient::settle() {
  // Every file must be whole on disk before it replaces its target, so that a
  // crash leaves the old file or the new one; one flush of each file system
  // serves all the files waiting, which were written before it.
  std::vector<std::pair<dev_t, int>> flushed;  // a file system, and the error of its flush (0: none)
  const auto flush = [&](int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return errno;
    const auto known = std::find_if(flushed.begin(), flushed.end(), [&](const auto& done) {
      return done.first == info.st_dev;
    });
    if (known != flushed.end()) return known->second;
    const int error = syncfs(fd) == 0 ? 0 : errno;
    flushed.emplace_back(info.st_dev, error);
    return error;
  };
  // Each file takes its place or is named, whatever became of the others.
  for (const Settling& file : settling_) {
    std::string failure;
    if (const int error = flush(file.fd); error != 0) {
      failure = "writing " + file.relative + ": " + std::strerror(error);
    } else if (rename(file.temporary.c_str(), localPath(file.relative).c_str()) != 0) {
      failure = "replacing " + file.relative + ": " + std::strerror(errno);
    }
    if (failure.empty()) {
      ++downloadCount_;
    } else {
      unlink(file.temporary.c_str());
      fail(file.relative, failure);
    }
    close(file.fd);
  }
  settling_.clear();
}

int FtpClient::SyncLocalTree(const std::string& localRoot, int mode) {
  lastError_.clear();
  refused_.clear();
  failed_.clear();
  leftOut_.clear();
  warnings_.clear();
  newFolders_.clear();
  listedFolders_.clear();
  foldersSeen_ = 1;  // the root
  entriesSeen_ = 0;
  listedBytes_ = 0;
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

  // The whole tree is listed before anything is written.
  std::vector<Download> downloads;
  plan("", 0, downloads);
  if (planFailed_) {
    leftOut_.clear();  // nothing came: not only what was refused on the way
    return 0;
  }
  for (const std::string& folder : newFolders_) {
    if (mkdir(localPath(folder).c_str(), 0777) != 0) {
      fail(folder, "creating the folder " + folder + ": " + std::strerror(errno));
    }
  }

  // The bytes a file counts for in the progress: its listed size, as far as a file may have.
  const auto counted = [this](const Download& file) { return std::min(file.size.value_or(0), MaxFileBytes); };
  totalBytes_ = 0;
  for (const Download& file : downloads) totalBytes_ += counted(file);
  doneBytes_ = 0;
  lastPercent_ = 0;
  // A file that fails leaves its old one in place; the others still come, and
  // those that came before a stop stay.
  for (const Download& file : downloads) {
    if (!download(file) && !stopped_) fail(file.relative, lastError_);
    if (settling_.size() >= kSettleEvery) settle();
    doneBytes_ += counted(file);
    if (!stopped_) reportProgress(doneBytes_);
    if (stopped_) break;
  }
  settle();
  lastError_ = stopped_ ? "synchronising: stopped" : failed_.empty() ? "" : failed_.front();
  return lastError_.empty() ? 1 : 0;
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
