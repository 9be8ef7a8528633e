// The updater's synchronisation of the program folder against a real FTP server
// on loopback, well-behaved and hostile.
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry/message_texts.h"
#include "platform/registry/printable_text.h"
#include "platform/registry/temporary_file.h"
#include "platform/registry/temporary_name.h"
#include "platform/ui/qt_host_services.h"
#include "programs/update/frm_update.h"
#include "programs/update/tests/ftp_server.h"
#include "programs/update/tests/updater_test.h"
#include "surface/support/registry_writer.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_times.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;
using testing_support::FtpServer;
using testing_support::SetModifiedTime;

constexpr const char* kConnected = "Connected to the update server.";
constexpr const char* kFilesCame = "Update finished: new files were installed.";
constexpr const char* kFailed = "The update with the server could not be completed.";
constexpr const char* kUpToDate = "QORVEN is up to date.";
constexpr std::time_t kJanuary = 1704067200;  // 2024-01-01 00:00:00 UTC
constexpr std::uintmax_t kLargestBlock = 16384;  // the most libcurl hands over at once

void writeFile(const fs::path& path, const std::string& content, std::time_t modified, unsigned mode = 0644) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  chmod(path.c_str(), mode);
  SetModifiedTime(path, modified);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::time_t modifiedTime(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtime;
}

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777u;
}

// Every file below the folder, relative, with its content.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.emplace_back(fs::relative(entry.path(), folder).string(), readFile(entry));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every file below the folder, relative, with its content and time: what a run that
// may not touch the user's files must leave as it was.
std::vector<std::tuple<std::string, std::string, std::time_t>> snapshot(const fs::path& folder) {
  std::vector<std::tuple<std::string, std::string, std::time_t>> files;
  for (const auto& [name, content] : tree(folder)) files.emplace_back(name, content, modifiedTime(folder / name));
  return files;
}

// How many of the lines are the line.
std::ptrdiff_t count(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// The sizes of the download's temporary files below the folder now.
std::vector<std::uintmax_t> temporaryFileSizes(const fs::path& folder) {
  std::vector<std::uintmax_t> sizes;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (IsTemporaryName(entry.path().filename().string())) sizes.push_back(entry.file_size(error));
  }
  return sizes;
}

// Whether a writer holds its lock on the file, as another opener sees it.
bool lockedByItsWriter(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

// Another process that holds a writer's lock on the file until the object goes.
class LockingProcess {
 public:
  explicit LockingProcess(const fs::path& path) {
    int ready[2];
    EXPECT_EQ(pipe2(ready, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(release_, O_CLOEXEC), 0);
    pid_ = fork();
    if (pid_ == 0) {
      // It waits until the test closes the other end.
      close(release_[1]);
      const int fd = open(path.c_str(), O_RDWR);
      const char locked = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      if (write(ready[1], &locked, 1) != 1) _exit(1);
      char end;
      while (read(release_[0], &end, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char locked = 'n';
    EXPECT_EQ(read(ready[0], &locked, 1), 1);
    close(ready[0]);
    EXPECT_EQ(locked, 'y');
  }
  ~LockingProcess() {
    close(release_[1]);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  LockingProcess(const LockingProcess&) = delete;
  LockingProcess& operator=(const LockingProcess&) = delete;

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
};

// Whatever the process writes to standard output and error while the object lives.
class CapturedOutput {
 public:
  explicit CapturedOutput(const fs::path& file) : file_(file) {
    std::fflush(nullptr);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    savedOut_ = dup(STDOUT_FILENO);
    savedError_ = dup(STDERR_FILENO);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~CapturedOutput() { Stop(); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Ends the capture and returns what was written, line by line.
  std::vector<std::string> Stop() {
    if (savedOut_ >= 0) {
      std::cout.flush();
      std::cerr.flush();
      std::fflush(nullptr);
      dup2(savedOut_, STDOUT_FILENO);
      dup2(savedError_, STDERR_FILENO);
      close(savedOut_);
      close(savedError_);
      savedOut_ = savedError_ = -1;
    }
    std::vector<std::string> lines;
    std::istringstream text(readFile(file_));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

 private:
  fs::path file_;
  int savedOut_ = -1;
  int savedError_ = -1;
};

class Synchronisation : public UpdaterTest {
 protected:
  void SetUp() override {
    UpdaterTest::SetUp();
    ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "en"), RegistrySuccess);
    fs::create_directories(remote_);
    fs::create_directories(program_);
    try {
      window_.Load();
    } catch (const ProcessEnded&) {
    }
    window_.AppPath = program_.string();
  }

  // The update account; requireTls "" leaves the setting out. The servers of these
  // tests offer no TLS, so the account may go in clear ("0") unless a test says.
  void account(const std::string& host, const std::string& password = "kpw847",
               const std::string& requireTls = "0") const {
    WriteRegString("QORVEN", kUpdateAccountSection, "Host", host);
    WriteRegString("QORVEN", kUpdateAccountSection, "User", "qorven");
    WriteRegString("QORVEN", kUpdateAccountSection, "Password", password);
    if (!requireTls.empty()) WriteRegString("QORVEN", kUpdateAccountSection, "RequireTls", requireTls);
  }

  // A server of the remote folder, recording the commands it receives.
  std::unique_ptr<FtpServer> serve(std::vector<std::string> options = {}) const {
    options.insert(options.end(), {"--commands", commands_.string()});
    auto server = std::make_unique<FtpServer>(remote_.string(), "qorven", "kpw847", options);
    EXPECT_NE(server->Port(), 0);
    return server;
  }

  // How many times the server received the command.
  int received(const std::string& command) const {
    std::istringstream lines(readFile(commands_));
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line == command ? 1 : 0;
    return count;
  }

  // Runs the synchronisation; returns the balloons it showed.
  std::vector<std::string> synchronise() {
    desktop_.Asked.clear();
    desktop_.EndedWith.reset();
    try {
      window_.qvn_Ckupdate();
    } catch (const ProcessEnded&) {
    }
    std::vector<std::string> balloons;
    for (const auto& request : desktop_.Asked) {
      if (request.kind == ScriptedDesktop::Kind::Balloon) balloons.push_back(request.text);
    }
    return balloons;
  }

  // Where a run writes what it told, the list of what it left out with it: beside
  // the registry store.
  fs::path runLog() const { return registry_.Folder() / "qvn_update.log"; }

  // The lines of the run's log, but for the warning of the account going in clear,
  // which every run of these tests gives.
  std::vector<std::string> logged() const {
    std::istringstream text(readFile(runLog()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
      if (!line.starts_with("RequireTls is \"0\"")) lines.push_back(line);
    }
    return lines;
  }

  // The last balloon of a run that left out `count` files or folders, shown as
  // names, after the outcome ("": none).
  std::string leftOut(const std::string& outcome, int count, const std::string& names) const {
    return (outcome.empty() ? "" : outcome + " ") + "Not brought over (" + std::to_string(count) +
           "): " + names + "; the whole list is in " + runLog().string();
  }

  fs::path remote_ = registry_.Folder() / "server" / "root";
  fs::path program_ = registry_.Folder() / "program";
  fs::path commands_ = registry_.Folder() / "commands.txt";
  frmUpdate window_;
};

TEST_F(Synchronisation, FreshFolderIsFilledOverOneConnectionAndASecondRunBringsNothing) {
  writeFile(remote_ / "qvn_modsurf", std::string(3000, 'm'), kJanuary);
  writeFile(remote_ / "palettes" / "Tierra.rgb", std::string(1000, 'p'), kJanuary + 60);
  fs::create_directories(remote_ / "empty");
  writeFile(program_ / "local only.txt", "mine", kJanuary);
  const auto server = serve();
  account(server->Host());

  EXPECT_EQ(synchronise(), (std::vector<std::string>{kConnected, "Downloading 25%", "Downloading 50%",
                                                      "Downloading 75%", "Downloading 100%", kFilesCame}));
  EXPECT_EQ(desktop_.EndedWith, 0);
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{
                                {"local only.txt", "mine"},
                                {"palettes/Tierra.rgb", std::string(1000, 'p')},
                                {"qvn_modsurf", std::string(3000, 'm')}}));
  EXPECT_EQ(modifiedTime(program_ / "palettes" / "Tierra.rgb"), kJanuary + 60);
  EXPECT_EQ(window_.ftp->DownloadCount(), 2);
  EXPECT_EQ(received("USER"), 1);
  EXPECT_EQ(received("RETR"), 2);

  EXPECT_EQ(synchronise(), (std::vector<std::string>{kConnected, kUpToDate}));
  EXPECT_EQ(desktop_.EndedWith, 0);
  EXPECT_EQ(window_.ftp->DownloadCount(), 0);
  EXPECT_EQ(received("RETR"), 2);
}

// Each run removed every ".qvn_update-" and six letters or digits in the folders it
// visited, unasked, however new: a run of another user on a shared program folder
// removed the file that the first was downloading into, and a user's file of that
// name went too. Only the suite's temporary form is swept, once old and unlocked.
TEST_F(Synchronisation, OnlyTemporaryFilesOfTheSuitesFormThatNoWriterHoldsAreSwept) {
  writeFile(remote_ / "qvn_modsurf", "new", kJanuary);
  writeFile(remote_ / "palettes" / "Tierra.rgb", "palette", kJanuary);
  // What killed runs left, in the program folder and below it.
  writeFile(program_ / ".qvn_modsurf.qvn~a1B2c3", "partial", kJanuary);
  writeFile(program_ / "palettes" / ".Tierra.rgb.qvn~Zz9yX8", "partial", kJanuary);
  // A user's files.
  writeFile(program_ / ".qvn_update-abc123", "mine", kJanuary);
  writeFile(program_ / "x.tmp-abcdef", "mine", kJanuary);
  // Another process's download, as old as the remote time it was given.
  writeFile(program_ / ".qvn_volsup.qvn~Ab12Cd", "partial", kJanuary);
  const LockingProcess otherRun(program_ / ".qvn_volsup.qvn~Ab12Cd");
  const auto server = serve();
  account(server->Host());

  EXPECT_EQ(synchronise().back(), kFilesCame);
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{".qvn_update-abc123", "mine"},
                                                                              {".qvn_volsup.qvn~Ab12Cd", "partial"},
                                                                              {"palettes/Tierra.rgb", "palette"},
                                                                              {"qvn_modsurf", "new"},
                                                                              {"x.tmp-abcdef", "mine"}}));
}

// A downloaded file waited for its turn to replace its target, already given the
// remote time, with nothing to tell another run's sweep that it was live. From its
// creation until it takes its place, it is of the suite's form and locked, so that
// another run that sweeps the folder meanwhile leaves it.
TEST_F(Synchronisation, ADownloadIsLockedUntilItTakesItsPlace) {
  writeFile(remote_ / "a.txt", "a", kJanuary);
  writeFile(remote_ / "b.txt", "b", kJanuary);
  const auto server = serve();
  account(server->Host());
  bool waitingSeen = false;
  std::vector<std::string> unlocked;
  test::FakeHost host;
  host.onDoEvents = [&] {
    for (const auto& entry : fs::directory_iterator(program_)) {
      if (entry.path().filename() == "a.txt" || entry.path().filename() == "b.txt") continue;
      if (!IsTemporaryName(entry.path().filename().string()) || !lockedByItsWriter(entry.path())) {
        unlocked.push_back(entry.path().filename().string());
      }
      waitingSeen = waitingSeen || modifiedTime(entry.path()) == kJanuary;
    }
    RemoveTemporaryLeftovers(program_.string());  // as another run does
  };
  SetHostServices(&host);
  EXPECT_EQ(synchronise().back(), kFilesCame);
  SetHostServices(nullptr);

  EXPECT_TRUE(waitingSeen);
  EXPECT_EQ(unlocked, std::vector<std::string>{});
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(Synchronisation, AccountGoesOnlyOverTlsUnlessTheSettingsSayZero) {
  writeFile(remote_ / "qvn_modsurf", "new", kJanuary);
  const auto server = serve();
  for (const std::string setting : {"", "1", "yes"}) {
    account(server->Host(), "kpw847", setting);  // "" first: the setting is missing
    EXPECT_EQ(synchronise(), std::vector<std::string>{kFailed}) << setting;
    EXPECT_NE(window_.ftp->LastErrorText().find("does not offer TLS"), std::string::npos)
        << window_.ftp->LastErrorText();
    EXPECT_EQ(received("USER") + received("PASS"), 0) << setting;
    EXPECT_TRUE(fs::is_empty(program_));
  }

  account(server->Host(), "kpw847", "0");
  CapturedOutput output(registry_.Folder() / "output.txt");
  const std::vector<std::string> balloons = synchronise();
  const std::vector<std::string> lines = output.Stop();
  EXPECT_EQ(balloons.back(), kFilesCame);
  EXPECT_EQ(readFile(program_ / "qvn_modsurf"), "new");
  EXPECT_EQ(lines, std::vector<std::string>{"qvn_update: RequireTls is \"0\": the update account goes to " +
                                            server->Host() + " in clear unless the server offers TLS"});
}

TEST_F(Synchronisation, NewerRemoteFileReplacesTheLocalOneAndAnOlderOneDoesNot) {
  writeFile(remote_ / "newer.txt", "remote", kJanuary + 3600);
  writeFile(remote_ / "older.txt", "remote", kJanuary);
  writeFile(remote_ / "same.txt", "remote", kJanuary);
  writeFile(program_ / "newer.txt", "local", kJanuary);
  writeFile(program_ / "older.txt", "local", kJanuary + 3600);
  writeFile(program_ / "same.txt", "local", kJanuary);
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--no-mlsd"}}) {
    const auto server = serve(options);
    account(server->Host());
    writeFile(program_ / "newer.txt", "local", kJanuary);

    EXPECT_EQ(synchronise().back(), kFilesCame);
    EXPECT_EQ(readFile(program_ / "newer.txt"), "remote");
    EXPECT_EQ(modifiedTime(program_ / "newer.txt"), kJanuary + 3600);
    EXPECT_EQ(readFile(program_ / "older.txt"), "local");
    EXPECT_EQ(readFile(program_ / "same.txt"), "local");
  }
}

// Names from the server reach standard error and the balloon with every control
// character, C0 or C1, and every byte that is not part of well-formed UTF-8 written
// out: an overlong ESC (E0 80 9B), a surrogate (ED A0 80) and a code point past
// U+10FFFF (F4 90 80 80) were written raw, and so would C1's CSI (C2 9B) be.
// A folder's own and its parent's entries, which some servers give in MLSD as
// plain folders, are no names to refuse.
TEST_F(Synchronisation, NothingButTheProgramsOwnLinesReachTheTerminal) {
  writeFile(remote_ / "newer.txt", "remote", kJanuary + 3600);
  writeFile(remote_ / "new.txt", "remote", kJanuary);
  writeFile(remote_ / "esc\x1b[31mRED", "remote", kJanuary);
  writeFile(remote_ / "csi\x1b\xc2\x9b" "31m\xe0\x80\x9b\xed\xa0\x80\xf4\x90\x80\x80", "remote", kJanuary);
  fs::create_symlink("new.txt", remote_ / "alias");
  // LIST shows the link; this server's MLSD shows the file it leads to. Every
  // listing names the folder itself and its parent.
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  for (const Case& test : {Case{"MLSD", {"--dots"}},
                           Case{"MLSD giving the dots as folders", {"--dots", "--dots-as-dirs"}},
                           Case{"LIST", {"--dots", "--no-mlsd"}}}) {
    SCOPED_TRACE(test.what);
    const bool list = test.options.back() == "--no-mlsd";
    const auto server = serve(test.options);
    account(server->Host());
    writeFile(program_ / "newer.txt", "local", kJanuary);
    fs::remove(program_ / "new.txt");

    CapturedOutput output(registry_.Folder() / "output.txt");
    const std::vector<std::string> balloons = synchronise();
    std::vector<std::string> expected = {"qvn_update: RequireTls is \"0\": the update account goes to " +
                                         server->Host() + " in clear unless the server offers TLS"};
    if (list) {
      expected.push_back("qvn_update: MLSD of /: (libcurl's words); the folders are listed with LIST");
      expected.push_back("qvn_update: refused alias: a link");
    }
    expected.push_back("qvn_update: refused esc\\x1b[31mRED: not a plain file name");
    expected.push_back(
        "qvn_update: refused csi\\x1b\\xc2\\x9b31m\\xe0\\x80\\x9b\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80: "
        "not a plain file name");
    std::vector<std::string> lines = output.Stop();
    // How the server's refusal of MLSD reads is libcurl's.
    for (std::string& line : lines) {
      const std::string said = "qvn_update: MLSD of /: ", then = "; the folders are listed with LIST";
      if (line.starts_with(said) && line.ends_with(then) && line.size() > said.size() + then.size()) {
        line = said + "(libcurl's words)" + then;
      }
    }
    std::sort(lines.begin() + 1, lines.end());
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(lines, expected);
    const std::string refused = std::string(kFilesCame) + " Not brought over (" + (list ? "3" : "2") + "): ";
    EXPECT_EQ(balloons.back().rfind(refused, 0), 0u) << balloons.back();
    EXPECT_EQ(PrintableText(balloons.back()), balloons.back());
    EXPECT_EQ(readFile(program_ / "newer.txt"), "remote");
  }
}

// What a run left out was told only on standard error, which the tray's user
// never sees, and the last balloon said "new files were installed" (or "up to
// date"). Now it says what was left, or how many and where the whole list is.
TEST_F(Synchronisation, WhatTheRunLeavesOutIsNamedInTheLastBalloon) {
  const auto listed = [this] {
    std::vector<std::string> lines = logged();
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  const auto fresh = [this] {
    fs::remove_all(remote_);
    fs::remove_all(program_);
    fs::create_directories(remote_);
    fs::create_directories(program_);
  };
  {
    SCOPED_TRACE("a local folder where the program file comes");
    fresh();
    writeFile(remote_ / "qvn_modsurf", "new", kJanuary);
    writeFile(remote_ / "a.txt", "a", kJanuary);
    fs::create_directories(program_ / "qvn_modsurf");
    const auto server = serve();
    account(server->Host());

    EXPECT_EQ(synchronise().back(), leftOut(kFilesCame, 1, "qvn_modsurf"));
    EXPECT_EQ(listed(), std::vector<std::string>{"refused qvn_modsurf: a local folder has the file's name"});
  }
  {
    SCOPED_TRACE("three remote folders of one unique fact");
    fresh();
    writeFile(remote_ / "data" / "x.txt", "x", kJanuary);
    fs::create_directory_symlink("data", remote_ / "data2");
    fs::create_directory_symlink("data", remote_ / "data3");
    const auto server = serve();  // its MLSD gives a link to a folder as the folder
    account(server->Host());

    const std::string last = synchronise().back();
    EXPECT_EQ(last.rfind(std::string(kFilesCame) + " Not brought over (2): data", 0), 0u) << last;
    EXPECT_EQ(listed().size(), 2u);
  }
  {
    SCOPED_TRACE("several files that fail");
    fresh();
    writeFile(remote_ / "a.bin", std::string(2000, 'a'), kJanuary);
    writeFile(remote_ / "b.bin", std::string(2000, 'b'), kJanuary);
    writeFile(remote_ / "c.bin", "c", kJanuary);
    writeFile(remote_ / "d.txt", "d", kJanuary);
    const auto server = serve({"--drop", "a.bin", "--short", "b.bin", "--claim", "c.bin"});
    account(server->Host());

    CapturedOutput output(registry_.Folder() / "output.txt");
    EXPECT_EQ(synchronise().back(), leftOut(kFailed, 3, "a.bin, b.bin, c.bin"));
    std::vector<std::string> said;
    for (const std::string& line : output.Stop()) {
      if (line.starts_with("qvn_update: downloading ")) said.push_back(line.substr(12));
    }
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, listed());
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[1], "downloading b.bin: 1000 of 2000 bytes came over");
    EXPECT_EQ(readFile(program_ / "d.txt"), "d");
  }
  {
    SCOPED_TRACE("more than a balloon shows");
    fresh();
    for (int i = 10; i < 50; ++i) writeFile(remote_ / ("bad\x01" + std::to_string(i)), "b", kJanuary);
    const auto server = serve();
    account(server->Host());

    const std::string last = synchronise().back();
    EXPECT_EQ(last.rfind("Not brought over (40): bad\\x0110, bad\\x0111, ", 0), 0u) << last;
    EXPECT_TRUE(last.ends_with(", \u2026; the whole list is in " + runLog().string())) << last;
    EXPECT_LE(QString::fromStdString(last).toUcs4().size(), 256);
    const std::vector<std::string> list = listed();
    ASSERT_EQ(list.size(), 40u);
    EXPECT_EQ(list.front(), "refused bad\\x0110: not a plain file name");
  }
}

// A file whose time the server would not tell (LIST with an MDTM that fails or
// drops the connection, or an MLSD line without modify) was passed over, and the
// run said "QORVEN is up to date." with nothing on standard error or in the log,
// though the local copy was older. Without the remote time the file cannot be told
// newer: the local one stays, and the run names it as not brought over.
TEST_F(Synchronisation, FileWhoseRemoteTimeCannotBeReadIsNamedAndTheLocalOneKept) {
  writeFile(remote_ / "qvn_modsurf", "new", kJanuary + 3600);
  const std::string noTime = "the server does not tell it";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string why;  // after "reading the time of qvn_modsurf: "; "" for libcurl's words
  };
  for (const Case& test :
       {Case{"LIST, MDTM refused", {"--no-mlsd", "--mdtm", "550 No time."}, noTime},
        Case{"LIST, MDTM dropping the connection", {"--no-mlsd", "--mdtm", "drop"}, ""},
        Case{"MLSD without modify, MDTM refused", {"--untimed", "qvn_modsurf", "--mdtm", "550 No time."}, noTime},
        Case{"MLSD without modify, MDTM no time", {"--untimed", "qvn_modsurf", "--mdtm", "213 yesterday"}, noTime}}) {
    SCOPED_TRACE(test.what);
    fs::remove(commands_);
    writeFile(program_ / "qvn_modsurf", "old", kJanuary);
    const auto before = snapshot(program_);
    const auto server = serve(test.options);
    account(server->Host());

    CapturedOutput output(registry_.Folder() / "output.txt");
    const std::string last = synchronise().back();
    const std::vector<std::string> lines = output.Stop();
    EXPECT_EQ(last, leftOut(kFailed, 1, "qvn_modsurf"));
    EXPECT_EQ(snapshot(program_), before);
    EXPECT_EQ(received("RETR"), 0);
    // Standard error and the log tell it once, alike.
    const std::string said = "qvn_update: reading the time of qvn_modsurf: " + test.why;
    std::vector<std::string> toldOnStandardError, toldInTheLog;
    for (const std::string& line : lines) {
      if (line.starts_with(said)) toldOnStandardError.push_back(line);
    }
    for (const std::string& line : logged()) {
      if (("qvn_update: " + line).starts_with(said)) toldInTheLog.push_back("qvn_update: " + line);
    }
    EXPECT_EQ(toldOnStandardError.size(), 1u) << testing::PrintToString(lines);
    EXPECT_EQ(toldInTheLog, toldOnStandardError);
  }

  SCOPED_TRACE("MLSD without modify, MDTM telling the time");
  writeFile(program_ / "qvn_modsurf", "old", kJanuary);
  const auto server = serve({"--untimed", "qvn_modsurf"});
  account(server->Host());
  EXPECT_EQ(synchronise().back(), kFilesCame);
  EXPECT_EQ(readFile(program_ / "qvn_modsurf"), "new");
}

// An MLSD entry without a type fact was dropped without a word. It is named, and
// the local file of its name stays.
TEST_F(Synchronisation, EntryOfNoTypeIsNamedAndTheRestComes) {
  writeFile(remote_ / "a.txt", "a", kJanuary + 3600);
  writeFile(remote_ / "b.txt", "b", kJanuary);
  writeFile(program_ / "a.txt", "mine", kJanuary);
  const auto server = serve({"--untyped", "a.txt"});
  account(server->Host());

  CapturedOutput output(registry_.Folder() / "output.txt");
  const std::string last = synchronise().back();
  const std::vector<std::string> lines = output.Stop();
  EXPECT_EQ(last, leftOut(kFilesCame, 1, "a.txt"));
  const std::string said = "refused a.txt: neither a file nor a folder in the listing";
  EXPECT_EQ(count(lines, "qvn_update: " + said), 1);
  EXPECT_EQ(logged(), std::vector<std::string>{said});
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "mine"}, {"b.txt", "b"}}));
  EXPECT_EQ(modifiedTime(program_ / "a.txt"), kJanuary);
  // The run did not bring the folder in line.
  EXPECT_EQ(desktop_.EndedWith, 1);
}

// A MaxFileBytes that is no number of bytes was ignored without a word, and the
// default cap held. It is told once, on standard error and in the log, with the cap
// that holds; blanks around a number are taken as the number.
TEST_F(Synchronisation, MaxFileBytesThatIsNoNumberOfBytesIsToldWithTheCapThatHolds) {
  writeFile(remote_ / "qvn_modsurf", std::string(200, 'm'), kJanuary);
  const auto server = serve();
  account(server->Host());
  for (const std::string setting : {"abc", "-5", "1e9", "", "18446744073709551616", "0", "50 000", "9\x1b[2J"}) {
    SCOPED_TRACE(setting);
    fs::remove_all(program_);
    fs::create_directories(program_);
    WriteRegString("QORVEN", kUpdateAccountSection, "MaxFileBytes", setting);

    CapturedOutput output(registry_.Folder() / "output.txt");
    const std::string last = synchronise().back();
    const std::vector<std::string> lines = output.Stop();
    EXPECT_EQ(last, kFilesCame);
    const std::string said = "MaxFileBytes \"" + PrintableText(setting) +
                             "\" is not a whole number of bytes from 1 to 18446744073709551615: it is ignored, "
                             "and a file may have at most 1073741824 bytes";
    EXPECT_EQ(count(lines, "qvn_update: " + said), 1);
    EXPECT_EQ(logged(), std::vector<std::string>{said});
    EXPECT_EQ(readFile(program_ / "qvn_modsurf"), std::string(200, 'm'));
  }

  fs::remove_all(program_);
  fs::create_directories(program_);
  WriteRegString("QORVEN", kUpdateAccountSection, "MaxFileBytes", " 100\t");
  CapturedOutput output(registry_.Folder() / "output.txt");
  const std::string last = synchronise().back();
  const std::vector<std::string> lines = output.Stop();
  EXPECT_EQ(last, leftOut(kFailed, 1, "qvn_modsurf"));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
              return line.starts_with("qvn_update: MaxFileBytes");
            }), 0);
  EXPECT_EQ(logged(), std::vector<std::string>{"downloading qvn_modsurf: listed at 200 bytes, more than the 100 "
                                               "bytes a file may have"});
  EXPECT_TRUE(fs::is_empty(program_));
}

// qvn_update.log was written only by a run that left something out, so that after
// a clean run it still held an earlier run's list.
TEST_F(Synchronisation, EachRunWritesTheLogAnew) {
  writeFile(remote_ / "a.txt", "a", kJanuary);
  writeFile(remote_ / "bad\x01", "b", kJanuary);
  {
    const auto server = serve();
    account(server->Host());
    EXPECT_EQ(synchronise().back(), leftOut(kFilesCame, 1, "bad\\x01"));
    EXPECT_EQ(logged(), std::vector<std::string>{"refused bad\\x01: not a plain file name"});
  }
  fs::remove(remote_ / "bad\x01");
  {
    const auto server = serve();
    account(server->Host());
    EXPECT_EQ(synchronise().back(), kUpToDate);
    EXPECT_EQ(desktop_.EndedWith, 0);
    EXPECT_EQ(logged(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(runLog()));
  }
  account("127.0.0.1:1");
  EXPECT_EQ(synchronise().back(), kFailed);
  const std::vector<std::string> lines = logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("connecting to 127.0.0.1:1: ", 0), 0u) << lines[0];
}

TEST_F(Synchronisation, LinkServedByTheServerIsRefused) {
  writeFile(remote_ / "real.txt", "real", kJanuary);
  fs::create_symlink("real.txt", remote_ / "alias.txt");
  fs::create_directory_symlink(".", remote_ / "loop");
  const auto server = serve({"--no-mlsd"});  // MLSD of this server shows what a link leads to
  account(server->Host());

  EXPECT_EQ(synchronise().back(), leftOut(kFilesCame, 2, "alias.txt, loop"));
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"real.txt", "real"}}));
  EXPECT_FALSE(fs::exists(program_ / "loop"));
  std::vector<std::string> refused = window_.ftp->Refused();
  std::sort(refused.begin(), refused.end());
  EXPECT_EQ(refused, (std::vector<std::string>{"alias.txt: a link", "loop: a link"}));
}

TEST_F(Synchronisation, RemoteNameLeavingTheFolderIsRefusedAndTheRestComes) {
  writeFile(remote_ / "good.txt", "good", kJanuary);
  writeFile(remote_.parent_path() / "outside.txt", "bad", kJanuary);
  const auto server = serve({"--hostile"});
  account(server->Host());

  EXPECT_EQ(synchronise().back(), leftOut(kFilesCame, 1, "../outside.txt"));
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"good.txt", "good"}}));
  EXPECT_FALSE(fs::exists(program_.parent_path() / "outside.txt"));
  ASSERT_EQ(window_.ftp->Refused().size(), 1u);
  EXPECT_EQ(window_.ftp->Refused()[0].rfind("../outside.txt: ", 0), 0u) << window_.ftp->Refused()[0];
}

TEST_F(Synchronisation, FolderThatCannotBeListedIsSkippedAndTheRestComes) {
  writeFile(remote_ / "a.txt", "a", kJanuary);
  writeFile(remote_ / "sub" / "b.txt", "b", kJanuary);
  writeFile(remote_ / "locked" / "c.txt", "c", kJanuary);
  writeFile(registry_.Folder() / "elsewhere" / "d.txt", "d", kJanuary);
  fs::create_directory_symlink(registry_.Folder() / "elsewhere", remote_ / "outside");
  const auto server = serve({"--refuse", "locked"});
  account(server->Host());

  EXPECT_EQ(synchronise().back(), leftOut(kFilesCame, 2, "locked, outside"));
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "a"}, {"sub/b.txt", "b"}}));
  std::vector<std::string> refused;
  for (const std::string& reason : window_.ftp->Refused()) refused.push_back(reason.substr(0, reason.find(':')));
  std::sort(refused.begin(), refused.end());
  EXPECT_EQ(refused, (std::vector<std::string>{"locked", "outside"}));
}

TEST_F(Synchronisation, ExecuteBitsComeFromTheListingAndNothingElseOfTheMode) {
  writeFile(remote_ / "tool", "#!/bin/sh\n", kJanuary, 0755);
  writeFile(remote_ / "setuid-world-writable", "#!/bin/sh\n", kJanuary, 04777);
  writeFile(remote_ / "owner-only", "#!/bin/sh\n", kJanuary, 0700);
  writeFile(remote_ / "data.txt", "data", kJanuary, 0644);
  const mode_t savedMask = umask(022);
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--no-mlsd"}}) {
    SCOPED_TRACE(options.size());
    fs::remove_all(program_);
    fs::create_directories(program_);
    const auto server = serve(options);
    account(server->Host());

    EXPECT_EQ(synchronise().back(), kFilesCame);
    EXPECT_EQ(modeOf(program_ / "tool"), 0755u);
    EXPECT_EQ(modeOf(program_ / "setuid-world-writable"), 0755u);
    EXPECT_EQ(modeOf(program_ / "owner-only"), 0744u);
    EXPECT_EQ(modeOf(program_ / "data.txt"), 0644u);
  }
  umask(savedMask);
}

TEST_F(Synchronisation, ServerSendingMoreThanItListedIsStoppedAndTheOldFileKept) {
  // Listed with 2 bytes (or no size), sent as 30 MB.
  writeFile(remote_ / "qvn_volsup", "ok", kJanuary + 3600);
  writeFile(remote_ / "first.txt", "first", kJanuary);
  struct Case {
    std::vector<std::string> options;
    std::string ceiling;  // MaxFileBytes; "" leaves it at its default
    std::uintmax_t most;
    std::string why;
  };
  for (const Case& test :
       {Case{{"--endless", "qvn_volsup"}, "", 2, "more than the 2 bytes of its listing"},
        Case{{"--endless", "qvn_volsup", "--no-size"}, "1000", 1000, "more than 1000 bytes, the most a file may have"},
        Case{{"--endless", "qvn_volsup", "--claim", "qvn_volsup"}, "", 0,
             "listed at 1099511627776 bytes, more than the 1073741824 bytes a file may have"}}) {
    SCOPED_TRACE(test.why);
    fs::remove(program_ / "first.txt");
    writeFile(program_ / "qvn_volsup", "old program", kJanuary);
    const auto server = serve(test.options);
    account(server->Host());
    WriteRegString("QORVEN", kUpdateAccountSection, "MaxFileBytes", test.ceiling);
    // The partial file as the message loop sees it during the transfer.
    std::uintmax_t largest = 0;
    test::FakeHost host;
    host.onDoEvents = [&] {
      for (const std::uintmax_t size : temporaryFileSizes(program_)) largest = std::max(largest, size);
    };
    SetHostServices(&host);
    EXPECT_EQ(synchronise().back(), leftOut(kFailed, 1, "qvn_volsup"));
    SetHostServices(nullptr);

    EXPECT_LE(largest, test.most + kLargestBlock);
    EXPECT_NE(window_.ftp->LastErrorText().find(test.why), std::string::npos) << window_.ftp->LastErrorText();
    ASSERT_EQ(fs::file_size(program_ / "qvn_volsup"), 11u);
    EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"first.txt", "first"},
                                                                                {"qvn_volsup", "old program"}}));
  }
}

TEST_F(Synchronisation, TransferThatEndsShortKeepsTheOldFile) {
  writeFile(remote_ / "a first.txt", "first", kJanuary + 3600);
  writeFile(remote_ / "qvn_volsup", std::string(200000, 'n'), kJanuary + 3600);
  for (const char* misbehaviour : {"--drop", "--short"}) {
    SCOPED_TRACE(misbehaviour);
    fs::remove(program_ / "a first.txt");
    writeFile(program_ / "qvn_volsup", "old program", kJanuary);
    const auto server = serve({misbehaviour, "qvn_volsup"});
    account(server->Host());

    EXPECT_EQ(synchronise().back(), leftOut(kFailed, 1, "qvn_volsup"));
    EXPECT_FALSE(desktop_.EndedWith.has_value());
    EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"a first.txt", "first"},
                                                                                {"qvn_volsup", "old program"}}));
  }
  EXPECT_NE(window_.ftp->LastErrorText().find("1000 of 200000 bytes came over"), std::string::npos)
      << window_.ftp->LastErrorText();
}

TEST_F(Synchronisation, FileOfNoListedSizeComesUpToMaxFileBytesAndNotOneByteMore) {
  writeFile(remote_ / "exact.bin", std::string(100000, 'e'), kJanuary + 3600);
  writeFile(remote_ / "over.bin", std::string(100001, 'o'), kJanuary + 3600);
  writeFile(program_ / "exact.bin", "old", kJanuary);
  writeFile(program_ / "over.bin", "old", kJanuary);
  // Neither MLSD nor SIZE tells the size: only the bytes that come do.
  const auto server = serve({"--no-size"});
  account(server->Host());
  WriteRegString("QORVEN", kUpdateAccountSection, "MaxFileBytes", "100000");

  EXPECT_EQ(synchronise().back(), leftOut(kFailed, 1, "over.bin"));
  EXPECT_EQ(readFile(program_ / "exact.bin"), std::string(100000, 'e'));
  EXPECT_EQ(readFile(program_ / "over.bin"), "old");
  EXPECT_NE(window_.ftp->LastErrorText().find("over.bin: the server sent more than 100000 bytes"), std::string::npos)
      << window_.ftp->LastErrorText();
}

// A MaxFileBytes of about 17.6 GB or more made a download's time limit longer than
// libcurl takes (2,147,483 s); libcurl refused it unseen and the download ran with
// no time limit. The limit is kept within range, and a request with an option
// that libcurl refuses is not run (FtpClientTest).
TEST_F(Synchronisation, AnyMaxFileBytesGivesATimeLimitThatLibcurlTakes) {
  writeFile(remote_ / "qvn_modsurf", "new", kJanuary);
  const auto server = serve({"--no-size"});  // the limit then comes from MaxFileBytes
  account(server->Host());
  for (const std::string ceiling : {"20000000000", "18446744073709551615"}) {
    SCOPED_TRACE(ceiling);
    fs::remove_all(program_);
    fs::create_directories(program_);
    WriteRegString("QORVEN", kUpdateAccountSection, "MaxFileBytes", ceiling);

    EXPECT_EQ(synchronise().back(), kFilesCame);
    EXPECT_EQ(readFile(program_ / "qvn_modsurf"), "new");
  }
}

TEST_F(Synchronisation, ReplacedProgramKeepsItsExecuteBitsWhenTheListingGivesNoMode) {
  writeFile(remote_ / "tool", "#!/bin/sh\nnew\n", kJanuary + 3600, 0644);
  writeFile(remote_ / "data.txt", "new", kJanuary + 3600, 0755);
  writeFile(remote_ / "fresh", "new", kJanuary, 0755);
  writeFile(program_ / "tool", "#!/bin/sh\n", kJanuary, 0755);
  writeFile(program_ / "data.txt", "old", kJanuary, 0640);
  // A replaced file keeps its own execute bits; a new one gets none.
  const mode_t savedMask = umask(022);
  const auto server = serve({"--no-mode"});
  account(server->Host());

  EXPECT_EQ(synchronise().back(), kFilesCame);
  umask(savedMask);
  EXPECT_EQ(readFile(program_ / "tool"), "#!/bin/sh\nnew\n");
  EXPECT_EQ(modeOf(program_ / "tool"), 0755u);
  EXPECT_EQ(modeOf(program_ / "data.txt"), 0640u);
  EXPECT_EQ(modeOf(program_ / "fresh"), 0644u);
}

TEST_F(Synchronisation, FileOrFolderThatCannotTakeItsPlaceIsNamedAndTheRestComes) {
  // The server lists first a name of 300 bytes, which no local file or folder can
  // have, for a.txt or for sub (without the unique fact that would tell the two
  // names of sub for one folder).
  writeFile(remote_ / "a.txt", "a", kJanuary);
  writeFile(remote_ / "z.txt", "z", kJanuary);
  writeFile(remote_ / "sub" / "b.txt", "b", kJanuary);
  const auto tooLong = [](const std::string& name) { return name + std::string(300 - name.size(), 'x'); };
  const std::string tooLongError = std::strerror(ENAMETOOLONG);  // in the user's language
  const std::vector<std::pair<std::string, std::string>> all = {
      {"a.txt", "a"}, {"sub/b.txt", "b"}, {"z.txt", "z"}};
  for (const auto& [name, said] :
       {std::pair<std::string, std::string>{"a.txt", "replacing " + tooLong("a.txt") + ": " + tooLongError},
        {"sub", "creating the folder " + tooLong("sub") + ": " + tooLongError}}) {
    SCOPED_TRACE(name);
    fs::remove_all(program_);
    fs::create_directories(program_);
    const auto server = serve({"--long-name", name, "--no-unique"});
    account(server->Host());

    CapturedOutput output(registry_.Folder() / "output.txt");
    const std::string last = synchronise().back();
    const std::vector<std::string> lines = output.Stop();
    EXPECT_EQ(last.rfind(std::string(kFailed) + " Not brought over (", 0), 0u) << last;
    EXPECT_EQ(tree(program_), all);
    EXPECT_EQ(window_.ftp->DownloadCount(), 3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "qvn_update: " + said), lines.end());
    EXPECT_EQ(temporaryFileSizes(program_), std::vector<std::uintmax_t>{});
  }
}

TEST_F(Synchronisation, PathLongerThanTheSystemTakesIsRefusedAndTheRestComes) {
  // A program folder whose path leaves room for a.txt but not for a name of 300
  // bytes, which the server lists first.
  fs::path deep = program_;
  while (deep.string().size() < 3800) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  window_.AppPath = deep.string();
  writeFile(remote_ / "a.txt", "a", kJanuary);
  writeFile(remote_ / "z.txt", "z", kJanuary);
  const auto server = serve({"--long-name", "a.txt"});
  account(server->Host());

  // A name longer than the balloon leaves room for is not shown.
  EXPECT_EQ(synchronise().back(), leftOut(kFilesCame, 1, "\u2026"));
  EXPECT_EQ(tree(deep), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "a"}, {"z.txt", "z"}}));
  EXPECT_EQ(window_.ftp->Refused(), std::vector<std::string>{"a.txt" + std::string(250, 'x') +
                                                             "...: the path is longer than 4095 bytes"});
}

TEST_F(Synchronisation, FolderThatLeadsBackIsListedOnce) {
  writeFile(remote_ / "a.txt", "a", kJanuary);
  writeFile(remote_ / "sub" / "b.txt", "b", kJanuary);
  fs::create_directory_symlink(".", remote_ / "loop");
  fs::create_directory_symlink("..", remote_ / "sub" / "up");
  // This server's MLSD lists a link to a folder as a folder.
  const auto server = serve({"--twice", "sub"});
  account(server->Host());

  EXPECT_EQ(synchronise().back(), leftOut(kFilesCame, 3, "loop, sub, sub/up"));
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "a"}, {"sub/b.txt", "b"}}));
  EXPECT_EQ(received("MLSD"), 2);
  std::vector<std::string> refused = window_.ftp->Refused();
  std::sort(refused.begin(), refused.end());
  EXPECT_EQ(refused, (std::vector<std::string>{"loop: the same folder as one listed already",
                                               "sub/up: the same folder as one listed already", "sub: listed twice"}));
}

TEST_F(Synchronisation, TreeOverWhatARunTakesIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::function<void()> make;  // the remote tree
    std::string why;
    int most;  // listings
  };
  const auto links = [this] {
    writeFile(remote_ / "a.txt", "a", kJanuary);
    writeFile(remote_ / "bad\x01", "b", kJanuary);  // refused on the way, yet nothing comes
    fs::create_directory_symlink(".", remote_ / "loop");
    fs::create_directory_symlink(".", remote_ / "again");
  };
  // Links, which this server's MLSD lists as the folder they lead to, are quicker to
  // make and remove than folders.
  const auto folders = [this] {
    fs::create_directories(remote_ / "folder");
    for (int i = 1; i <= 1000; ++i) fs::create_directory_symlink("folder", remote_ / ("folder" + std::to_string(i)));
  };
  const auto sub = [this] { fs::create_directories(remote_ / "sub"); };
  const auto entries = [this] {
    for (int i = 0; i <= 10000; ++i) close(creat((remote_ / ("file" + std::to_string(i))).c_str(), 0644));
  };
  // Without MLSD's unique fact a link to a folder cannot be told from the folder.
  for (const Case& test :
       {Case{"links", {"--no-unique"}, links, "the server's tree goes deeper than 32 folders", 33},
        Case{"folders", {}, folders, "the server's tree has more than 1000 folders", 1},
        Case{"entries", {}, entries, "the server's tree has more than 10000 entries", 1},
        Case{"listings", {"--bulky"}, sub, "the server's tree takes more than 16777216 bytes to list", 2}}) {
    SCOPED_TRACE(test.what);
    fs::remove_all(remote_);
    fs::create_directories(remote_);
    fs::remove(commands_);
    test.make();
    const auto server = serve(test.options);
    account(server->Host());

    EXPECT_EQ(synchronise(), (std::vector<std::string>{kConnected, kFailed}));
    EXPECT_TRUE(fs::is_empty(program_));
    EXPECT_LE(received("MLSD"), test.most);
    // The server knows MLSD: a listing cut short does not send the client to LIST.
    EXPECT_EQ(received("LIST"), 0);
    EXPECT_TRUE(window_.ftp->Warnings().empty()) << window_.ftp->Warnings().front();
    EXPECT_EQ(received("RETR"), 0);
    EXPECT_NE(window_.ftp->LastErrorText().find(test.why), std::string::npos) << window_.ftp->LastErrorText();
  }
}

TEST_F(Synchronisation, LocalFolderLinkLeadingOutIsRefused) {
  writeFile(remote_ / "palettes" / "Tierra.rgb", "remote", kJanuary);
  const fs::path elsewhere = registry_.Folder() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, program_ / "palettes");
  const auto server = serve();
  account(server->Host());

  // Up to date is what the program folder is not.
  EXPECT_EQ(synchronise().back(), leftOut("", 1, "palettes"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(Synchronisation, ServerThatRefusesOrCannotBeReachedChangesNothing) {
  writeFile(remote_ / "qvn_modsurf", "new", kJanuary);
  const auto server = serve();
  for (const auto& [host, password] : {std::pair<std::string, std::string>{server->Host(), "wrong"},
                                       {"127.0.0.1:1", "kpw847"},
                                       {"", "kpw847"},
                                       {"127.0.0.1/other?x", "kpw847"}}) {
    account(host, password);
    EXPECT_EQ(synchronise(), std::vector<std::string>{kFailed}) << host;
    EXPECT_FALSE(desktop_.EndedWith.has_value());
    EXPECT_TRUE(fs::is_empty(program_));
  }
}

TEST_F(Synchronisation, StopAskedForDuringATransferEndsWithTheOldFileInPlace) {
  writeFile(remote_ / "qvn_volsup", std::string(500000, 'n'), kJanuary + 3600);
  writeFile(program_ / "qvn_volsup", "old program", kJanuary);
  const auto server = serve();
  account(server->Host());
  // The user's click on a stop arrives while the transfer lets the message loop run.
  test::FakeHost host;
  host.onDoEvents = [this] { window_.CancelUpdate(); };
  SetHostServices(&host);
  const std::vector<std::string> balloons = synchronise();
  SetHostServices(nullptr);

  EXPECT_EQ(desktop_.EndedWith, 0);
  EXPECT_NE(std::find(balloons.begin(), balloons.end(), "Update cancelled."), balloons.end());
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"qvn_volsup", "old program"}}));
}

TEST_F(Synchronisation, SalirDuringATransferRemovesThePartialFileBeforeTheProcessEnds) {
  writeFile(remote_ / "qvn_volsup", std::string(5000, 'n'), kJanuary + 3600);
  writeFile(program_ / "qvn_volsup", "old program", kJanuary);
  const auto server = serve({"--trickle", "qvn_volsup"});
  account(server->Host());
  // "Salir" is chosen from the icon's menu once part of the file has come; the
  // click reaches the window through the message loop that the transfer runs.
  QtHostServices host;
  bool chosen = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    const std::vector<std::uintmax_t> partial = temporaryFileSizes(program_);
    if (!chosen && !partial.empty() && partial[0] > 0) {
      chosen = true;
      window_.mnuPopup[1]->trigger();
    }
  });
  user.start(20);
  SetHostServices(&host);
  const std::vector<std::string> balloons = synchronise();
  SetHostServices(nullptr);

  EXPECT_TRUE(chosen);
  EXPECT_EQ(desktop_.EndedWith, 0);
  EXPECT_EQ(std::find(balloons.begin(), balloons.end(), kFailed), balloons.end());
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"qvn_volsup", "old program"}}));
}

TEST_F(Synchronisation, OnlyTheQuarterPercentagesShowABalloonAndCancelActsOnlyWhileBusy) {
  desktop_.Asked.clear();
  int abort = 0;
  for (int percent : {0, 24, 25, 26, 49, 99, 100}) window_.ftp_PercentDone(percent, abort);
  ASSERT_EQ(desktop_.Asked.size(), 2u);
  EXPECT_EQ(desktop_.Asked[0].text, "Downloading 25%");
  EXPECT_EQ(desktop_.Asked[1].text, "Downloading 100%");
  EXPECT_EQ(abort, 0);

  window_.CancelUpdate();
  EXPECT_FALSE(window_.UpdateCancelled);
  window_.UpdateBusy = true;
  window_.CancelUpdate();
  EXPECT_TRUE(window_.UpdateCancelled);
  EXPECT_EQ(desktop_.Asked.back().text, "Update cancelled.");
  window_.ftp_AbortCheck(abort);
  EXPECT_EQ(abort, 1);
}

}  // namespace
}  // namespace qorven
