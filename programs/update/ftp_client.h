#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "programs/update/ftp_listing.h"

namespace qorven {

// An FTP client for the updater's synchronisation, on libcurl. One control
// connection serves every call from Connect to Disconnect (a new one is opened
// only after a transfer that failed or was stopped). The credentials go to the
// server only (never into a URL, a message or a log); nothing of libcurl's is
// written to standard output or error. Calls run on the calling thread; the
// events are raised on it while a call runs.
class FtpClient {
 public:
  FtpClient();
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  std::string Hostname;  // a host name or address, optionally with ":port"
  std::string Username;
  std::string Password;
  // true: TLS is asked for with AUTH TLS and the account goes only over it, with
  // the server's certificate checked; a server that does not offer TLS is refused
  // before the account is sent. false: TLS when the server offers it (the
  // certificate checked all the same), else the account goes in clear.
  bool RequireTls = true;
  // A PEM file of the certificates that vouch for the server; empty: the system's.
  std::string CaFile;
  // The time limits, in seconds, go to libcurl, which takes up to 2,147,483 s: a
  // request with a limit that libcurl refuses fails, and is not run without it.
  long ConnectTimeoutSeconds = 20;
  // A transfer that moves less than a byte a second for this long fails, and so
  // does one that takes this long more than its size takes at MinimumBytesPerSecond
  // (or 2,147,483 s, when that is less).
  long StallSeconds = 60;
  std::uint64_t MinimumBytesPerSecond = 8192;
  // The most a file may have: one listed larger is not fetched, and a download
  // stops, and fails, as soon as it brings more than this or than its listed size.
  std::uint64_t MaxFileBytes = std::uint64_t{1} << 30;

  // Events. PercentDone: the share of the synchronisation's bytes brought over, each
  // whole percentage once, rising; ProgressInfo: what the client does ("Downloading"
  // and "Refused" with a relative path); AbortCheck: raised at the start of every
  // request and every tenth of a second while one runs. Setting abort to 1 stops
  // the request under way and the synchronisation.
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
  // downloaded, recursively, creating local folders as needed; nothing is deleted or
  // uploaded. The whole tree is listed first, one listing per folder (MLSD, or LIST
  // with MDTM for the times of files that exist locally), each remote folder once: a
  // folder that MLSD's unique fact shows to be one listed already (a link leading
  // back) and a name listed twice are refused. A tree deeper than 32 folders, with
  // more than 1,000 folders or 10,000 entries, or that takes more than 16 MiB to
  // list, is refused whole before anything is written. Each file is downloaded to a
  // temporary file beside its target (CreateTemporaryFile: the suite's temporary
  // form, locked until it is renamed or removed; RemoveTemporaryLeftovers clears
  // each folder visited first of what killed writes left), given the remote time and
  // its permissions, and renamed over the target once whole and flushed to disk, so
  // a failed or stopped transfer, or a crash, leaves the old file as it was. The permissions are the local file's, or read and write as the
  // creation mask allows for a new one, with the execute bits the server tells (the
  // local file's when it tells none) where reading is allowed; never a set-id or
  // sticky bit, never writable by all. A remote name that is not plain (absolute,
  // "..", a separator, a control character), a path longer than the system takes
  // (PATH_MAX) or a name of the suite's temporary form, a remote link, a remote
  // folder that cannot be listed and a local folder that is a link leading out of
  // localRoot are refused and listed in Refused(), and so is an entry that the
  // listing gives as neither a file nor a folder (or gives no type); the rest goes
  // on. A file or folder that fails to come over or to take its place keeps its old
  // one and is listed in Failed(), and so is a file whose remote time cannot be read
  // (MDTM failing or telling none) while a local one exists, which then cannot be
  // told older; the others still come, unless an event asked to stop. Returns 1
  // when every file that was not refused came over, else 0.
  int SyncLocalTree(const std::string& localRoot, int mode);

  // The number of files the last SyncLocalTree downloaded.
  int DownloadCount() const { return downloadCount_; }

  // Relative paths that the last SyncLocalTree refused, with the reason.
  const std::vector<std::string>& Refused() const { return refused_; }

  // What the last SyncLocalTree could not bring: each file or folder, with why.
  const std::vector<std::string>& Failed() const { return failed_; }

  // The relative path of each file or folder listed that the last SyncLocalTree
  // did not bring over, refused or failed, in the order met (a name listed twice
  // counts once for each listing left out). Empty when the tree could not be
  // listed, or was more than a run takes, and nothing came (LastErrorText tells).
  const std::vector<std::string>& LeftOut() const { return leftOut_; }

  // What else the last SyncLocalTree has to tell: that the server refused MLSD and
  // the folders were listed with LIST.
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // Closes the connection. Returns 1.
  int Disconnect();

  // Why the last call failed; empty after a call that succeeded.
  const std::string& LastErrorText() const { return lastError_; }

 private:
  struct Download {
    std::string relative;  // below the remote folder and localRoot
    std::optional<std::uint64_t> size;
    std::optional<std::time_t> modified;  // none: asked for with the download
    unsigned mode;  // the local file's permissions
  };

  struct Settling {
    std::string temporary;
    std::string relative;
    int fd;  // the temporary file's, which holds its lock until it is renamed or removed
  };

  // Lists the remote folder; the listing of the remote root also tells the root's
  // unique fact.
  bool list(const std::string& relative, std::vector<RemoteEntry>& entries);
  std::optional<std::time_t> remoteTime(const std::string& relative);
  // Adds the files to bring from the remote folder and the folders below it, and
  // the local folders to make.
  void plan(const std::string& relative, int depth, std::vector<Download>& downloads);
  // Gives up the plan: the tree is more than a run takes.
  void overrun(const std::string& relative, const std::string& what);
  // Downloads the file to a temporary file beside its target, which then waits
  // for settle(); returns whether it came whole.
  bool download(const Download& file);
  // Flushes the files waiting to disk and renames each over its target; a file
  // that cannot take its place goes to Failed().
  void settle();
  // Raises PercentDone for each whole percentage up to what doneBytes makes; returns
  // the abort it was given back (and stops the synchronisation when it is set).
  int reportProgress(std::uint64_t doneBytes);
  bool abortAsked();
  static int onTransfer(void* client, std::int64_t dltotal, std::int64_t dlnow, std::int64_t ultotal,
                        std::int64_t ulnow);
  std::string url(const std::string& relative, bool folder) const;
  std::string escape(const std::string& name) const;
  std::string localPath(const std::string& relative) const;
  // Starts a request afresh; the options that follow are set with set().
  void prepare(const std::string& requestUrl);
  // Sets an option of the prepared request; the first that libcurl refuses makes
  // perform() fail the request rather than run it without.
  template <class Option, class Value>
  void set(Option option, Value value);
  // Runs the prepared request; sizeBound, the most bytes it may move, sets its
  // time limit. Returns 1 when it succeeded, else 0 (LastErrorText tells why, and
  // a request whose options libcurl refused fails so without being run).
  int perform(const char* what, const std::string& target, std::uint64_t sizeBound);
  int pollMilliseconds() const;
  void refuse(const std::string& relative, const std::string& reason);
  void fail(const std::string& relative, const std::string& message);

  void* curl_ = nullptr;   // CURL*
  void* multi_ = nullptr;  // CURLM*, which keeps the connection between requests
  std::string remoteDir_;  // the current remote folder as a URL path: "" the login folder, "%2F/..." absolute
  std::string errorBuffer_;
  std::string refusedSetting_;  // the first option of the prepared request that libcurl refused, and why
  std::string lastError_;
  int downloadCount_ = 0;
  std::vector<std::string> refused_;
  std::vector<std::string> failed_;
  std::vector<std::string> leftOut_;
  std::vector<std::string> warnings_;
  std::vector<Settling> settling_;  // downloaded, waiting to replace their targets
  bool mlsdRefused_ = false;
  std::string localRoot_;  // canonical
  std::vector<std::string> newFolders_;  // relative, parents first
  std::set<std::string> listedFolders_;  // the unique facts of the remote folders listed or to list
  std::size_t foldersSeen_ = 0;
  std::size_t entriesSeen_ = 0;
  std::uint64_t listedBytes_ = 0;  // of the listings the run took
  bool planFailed_ = false;
  bool stopped_ = false;  // an event asked to stop
  std::uint64_t totalBytes_ = 0;
  std::uint64_t doneBytes_ = 0;  // of the files already downloaded
  int lastPercent_ = 0;
};

}  // namespace qorven
