#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "programs/update/ftp_listing.h"

namespace qorven {

// An FTP client for the updater's synchronisation, on libcurl. One control
// connection is kept from Connect to Disconnect. The credentials go to the server
// only (never into a URL, a message or a log). TLS is asked for with AUTH TLS and
// used when the server offers it, with the server's certificate checked; with
// RequireTls a server that does not offer it is refused. Calls run on the calling
// thread; the events are raised on it while a call runs.
class FtpClient {
 public:
  FtpClient();
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  std::string Hostname;  // a host name or address, optionally with ":port"
  std::string Username;
  std::string Password;
  bool RequireTls = false;
  long ConnectTimeoutSeconds = 20;
  long IdleTimeoutSeconds = 60;  // a transfer that stalls this long fails

  // Events. PercentDone: the share of the synchronisation's bytes brought over, each
  // whole percentage once, rising; ProgressInfo: what the client does ("Downloading"
  // and "Refused" with a relative path); AbortCheck: raised again and again during a
  // transfer. Setting abort to 1 stops the transfer under way.
  std::function<void(int percentDone, int& abort)> PercentDone;
  std::function<void(const std::string& name, const std::string& value)> ProgressInfo;
  std::function<void(int& abort)> AbortCheck;

  // Logs in. Returns 1 when connected, else 0 (LastErrorText tells why).
  int Connect();

  // Makes the remote folder (absolute, or relative to the current one) current.
  // Returns 1 when it exists, else 0.
  int ChangeRemoteDir(const std::string& path);

  // Brings the local tree under localRoot in line with the remote tree under the
  // current remote folder. Mode 2 (the only one): every remote file that is missing
  // locally, or newer on the server than the local file (whole seconds, UTC), is
  // downloaded, recursively, creating local folders as needed; nothing is deleted
  // or uploaded. Each file is downloaded to a temporary file beside its target,
  // given the remote time and renamed over the target when whole, so a failed or
  // stopped transfer leaves the old file as it was. A remote name that would leave
  // its folder (absolute, "..", a separator), a remote link and a local folder that
  // is a link leading out of localRoot are refused and listed in Refused(); the
  // rest goes on. A file that fails to come over keeps its old one and the others
  // still come, unless an event asked to stop. Returns 1 when every file that was
  // not refused came over, else 0.
  int SyncLocalTree(const std::string& localRoot, int mode);

  // The number of files the last SyncLocalTree downloaded.
  int DownloadCount() const { return downloadCount_; }

  // Relative paths that the last SyncLocalTree refused, with the reason.
  const std::vector<std::string>& Refused() const { return refused_; }

  // Closes the connection. Returns 1.
  int Disconnect();

  // Why the last call failed; empty after a call that succeeded.
  const std::string& LastErrorText() const { return lastError_; }

 private:
  struct Download {
    std::string remotePath;  // below the current remote folder, escaped for a URL
    std::string localPath;
    std::string relative;  // for messages
    std::optional<std::uint64_t> size;
    std::optional<std::time_t> modified;
    unsigned mode;  // the local file's permissions
  };

  bool list(const std::string& remotePath, std::vector<RemoteEntry>& entries);
  bool fillTimes(const std::string& remotePath, std::vector<RemoteEntry>& entries);
  void plan(const std::string& remotePath, const std::string& localFolder, const std::string& relative,
            int depth, std::vector<Download>& downloads);
  bool download(const Download& file);
  // Raises PercentDone for each whole percentage up to what doneBytes makes; returns
  // the abort it was given back (and stops the synchronisation when it is set).
  int reportProgress(std::uint64_t doneBytes);
  static int onTransfer(void* client, std::int64_t dltotal, std::int64_t dlnow, std::int64_t ultotal,
                        std::int64_t ulnow);
  std::string url(const std::string& remotePath, bool folder) const;
  int perform(const char* what, const std::string& target);
  void prepare(const std::string& requestUrl);
  void refuse(const std::string& relative, const std::string& reason);

  void* curl_ = nullptr;  // CURL*
  std::string remoteDir_;  // the current remote folder as a URL path: "" the login folder, "%2F/..." absolute
  std::string errorBuffer_;
  std::string lastError_;
  int downloadCount_ = 0;
  std::vector<std::string> refused_;
  bool mlsdRefused_ = false;
  std::string localRoot_;  // canonical
  bool planFailed_ = false;
  bool stopped_ = false;  // an event asked to stop
  std::uint64_t totalBytes_ = 0;
  std::uint64_t doneBytes_ = 0;  // of the files already downloaded
  int lastPercent_ = 0;
};

}  // namespace qorven
