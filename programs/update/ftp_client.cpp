#include "programs/update/ftp_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <utility>

#include "programs/common/command_line.h"

namespace qorven {

namespace {

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "the transfer callback's parameters");

// Folders deeper than this below the remote root are refused: a server may list a
// folder that leads back to itself.
constexpr int kMaxDepth = 32;

CURL* handle(void* curl) { return static_cast<CURL*>(curl); }

std::size_t appendText(char* data, std::size_t size, std::size_t count, void* text) {
  static_cast<std::string*>(text)->append(data, size * count);
  return size * count;
}

// Where a download writes: the temporary file and how much it holds.
struct Sink {
  int fd;
  std::uint64_t written = 0;
};

std::size_t writeFile(char* data, std::size_t size, std::size_t count, void* sink) {
  auto* out = static_cast<Sink*>(sink);
  std::size_t left = size * count;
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

unsigned creationMask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Whether the existing path, links followed, lies inside the folder (canonical).
bool staysInside(const std::string& path, const std::string& folder) {
  std::error_code error;
  const std::string resolved = std::filesystem::canonical(path, error).string();
  return !error && (resolved == folder || resolved.starts_with(folder + "/"));
}

}  // namespace

FtpClient::FtpClient() : curl_(curl_easy_init()), errorBuffer_(CURL_ERROR_SIZE, '\0') {}

FtpClient::~FtpClient() { curl_easy_cleanup(handle(curl_)); }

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
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, IdleTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

int FtpClient::perform(const char* what, const std::string& target) {
  const CURLcode result = curl_easy_perform(handle(curl_));
  if (result == CURLE_OK) return 1;
  const std::string why = errorBuffer_.c_str()[0] != '\0' ? errorBuffer_.c_str() : curl_easy_strerror(result);
  lastError_ = std::string(what) + (target.empty() ? "" : " " + target) + ": " + why;
  return 0;
}

std::string FtpClient::url(const std::string& remotePath, bool folder) const {
  std::string result = "ftp://" + Hostname + "/" + remoteDir_ + remotePath;
  if (folder && !result.ends_with("/")) result += '/';
  return result;
}

int FtpClient::Connect() {
  lastError_.clear();
  if (!isPlainHost(Hostname)) {
    lastError_ = "connecting: the host setting is not a host name";
    return 0;
  }
  remoteDir_.clear();
  prepare(url("", true));
  curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
  return perform("connecting to", Hostname);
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
    char* escaped = curl_easy_escape(handle(curl_), name.c_str(), static_cast<int>(name.size()));
    folder += std::string(escaped) + "/";
    curl_free(escaped);
  }
  const std::string previous = std::exchange(remoteDir_, folder);
  prepare(url("", true));
  curl_easy_setopt(handle(curl_), CURLOPT_NOBODY, 1L);
  if (perform("changing to the remote folder", path) != 1) {
    remoteDir_ = previous;
    return 0;
  }
  return 1;
}

bool FtpClient::list(const std::string& remotePath, std::vector<RemoteEntry>& entries) {
  CURL* curl = handle(curl_);
  std::string text;
  if (!mlsdRefused_) {
    prepare(url(remotePath, true));
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    // Ask for the permission bits too; a server that does not know the command
    // still answers the listing ("*": a failure here is ignored).
    curl_slist* facts = curl_slist_append(nullptr, "*OPTS MLST type;size;modify;unix.mode;");
    curl_easy_setopt(curl, CURLOPT_QUOTE, facts);
    const int listed = perform("listing", remotePath);
    curl_slist_free_all(facts);
    if (listed == 1) {
      entries = ParseMlsd(text);
      return true;
    }
  }
  // A server without MLSD: LIST, and the times with MDTM.
  text.clear();
  prepare(url(remotePath, true));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendText);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
  if (perform("listing", remotePath) != 1) return false;
  mlsdRefused_ = true;
  entries = ParseUnixList(text);
  return fillTimes(remotePath, entries);
}

bool FtpClient::fillTimes(const std::string& remotePath, std::vector<RemoteEntry>& entries) {
  CURL* curl = handle(curl_);
  for (RemoteEntry& entry : entries) {
    if (entry.type != RemoteEntry::Type::File || !IsSafeRemoteName(entry.name)) continue;
    char* escaped = curl_easy_escape(curl, entry.name.c_str(), static_cast<int>(entry.name.size()));
    prepare(url(remotePath + escaped, false));
    curl_free(escaped);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
    if (perform("reading the time of", entry.name) != 1) return false;
    curl_off_t time = -1;
    if (curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &time) == CURLE_OK && time >= 0) entry.modified = time;
  }
  lastError_.clear();
  return true;
}

void FtpClient::refuse(const std::string& relative, const std::string& reason) {
  refused_.push_back(relative + ": " + reason);
  if (ProgressInfo) ProgressInfo("Refused", relative);
}

void FtpClient::plan(const std::string& remotePath, const std::string& localFolder, const std::string& relative,
                     int depth, std::vector<Download>& downloads) {
  std::vector<RemoteEntry> entries;
  if (!list(remotePath, entries)) {
    planFailed_ = true;
    return;
  }
  const unsigned mask = creationMask();
  for (const RemoteEntry& entry : entries) {
    const std::string path = relative.empty() ? entry.name : relative + "/" + entry.name;
    if (!IsSafeRemoteName(entry.name)) {
      refuse(path, "the name would leave its folder");
      continue;
    }
    if (entry.type == RemoteEntry::Type::Link) {
      refuse(path, "a link");
      continue;
    }
    const std::string local = localFolder + "/" + entry.name;
    char* escapedName = curl_easy_escape(handle(curl_), entry.name.c_str(), static_cast<int>(entry.name.size()));
    const std::string remote = remotePath + escapedName;
    curl_free(escapedName);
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
      const bool newer = entry.modified && exists && *entry.modified > info.st_mtime;
      if (exists && !newer) continue;
      unsigned mode = (entry.mode ? *entry.mode & 0777u : 0666u) & ~mask;
      if (exists && S_ISREG(info.st_mode)) mode = info.st_mode & 07777u;
      downloads.push_back({remote, local, path, entry.size, entry.modified, mode});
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
  int abort = 0;
  if (self->AbortCheck) self->AbortCheck(abort);
  if (abort != 0) self->stopped_ = true;
  if (abort == 0) abort = self->reportProgress(self->doneBytes_ + static_cast<std::uint64_t>(std::max<std::int64_t>(0, dlnow)));
  return abort != 0 ? 1 : 0;
}

bool FtpClient::download(const Download& file) {
  if (ProgressInfo) ProgressInfo("Downloading", file.relative);
  const std::string folder = file.localPath.substr(0, file.localPath.rfind('/'));
  std::string temporary = folder + "/.qvn_update-XXXXXX";
  Sink sink{mkostemp(temporary.data(), O_CLOEXEC)};
  if (sink.fd < 0) {
    lastError_ = "downloading " + file.relative + ": cannot create a file beside it: " + std::strerror(errno);
    return false;
  }
  CURL* curl = handle(curl_);
  prepare(url(file.remotePath, false));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  bool whole = perform("downloading", file.relative) == 1;
  if (whole && file.size && sink.written != *file.size) {
    lastError_ = "downloading " + file.relative + ": " + std::to_string(sink.written) + " of " +
                 std::to_string(*file.size) + " bytes came over";
    whole = false;
  }
  if (whole) {
    timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    if (file.modified) times[1] = {*file.modified, 0};
    whole = fchmod(sink.fd, file.mode) == 0 && futimens(sink.fd, times) == 0 && fsync(sink.fd) == 0;
    if (!whole) lastError_ = "downloading " + file.relative + ": " + std::strerror(errno);
  }
  whole = close(sink.fd) == 0 && whole;
  if (whole && rename(temporary.c_str(), file.localPath.c_str()) != 0) {
    lastError_ = "replacing " + file.relative + ": " + std::strerror(errno);
    whole = false;
  }
  if (!whole) unlink(temporary.c_str());
  return whole;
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
  // A file that fails leaves its old one in place; the others still come.
  std::string firstError;
  for (const Download& file : downloads) {
    if (download(file)) {
      ++downloadCount_;
    } else if (firstError.empty()) {
      firstError = lastError_;
    }
    doneBytes_ += file.size.value_or(0);
    if (!stopped_) reportProgress(doneBytes_);
    if (stopped_) {
      firstError = "synchronising: stopped";
      break;
    }
  }
  lastError_ = firstError;
  return firstError.empty() ? 1 : 0;
}

int FtpClient::Disconnect() {
  curl_easy_cleanup(handle(curl_));
  curl_ = curl_easy_init();
  remoteDir_.clear();
  return 1;
}

}  // namespace qorven
