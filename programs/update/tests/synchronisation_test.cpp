// The updater's synchronisation of the program folder against a real FTP server
// on loopback.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/message_texts.h"
#include "programs/update/frm_update.h"
#include "programs/update/tests/ftp_server.h"
#include "programs/update/tests/updater_test.h"
#include "surface/support/registry_writer.h"
#include "tests/support/fake_host.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;
using testing_support::FtpServer;

constexpr const char* kConnected = "Connected to the update server.";
constexpr const char* kFilesCame = "Update finished: new files were installed.";
constexpr const char* kFailed = "The update with the server could not be completed.";
constexpr const char* kUpToDate = "QORVEN is up to date.";
constexpr std::time_t kJanuary = 1704067200;  // 2024-01-01 00:00:00 UTC

void writeFile(const fs::path& path, const std::string& content, std::time_t modified) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  const timespec times[2] = {{modified, 0}, {modified, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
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

// Every file below the folder, relative, with its content.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.emplace_back(fs::relative(entry.path(), folder).string(), readFile(entry));
  }
  std::sort(files.begin(), files.end());
  return files;
}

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

  void account(const std::string& host, const std::string& password = "kpw847") const {
    WriteRegString("QORVEN", kUpdateAccountSection, "Host", host);
    WriteRegString("QORVEN", kUpdateAccountSection, "User", "qorven");
    WriteRegString("QORVEN", kUpdateAccountSection, "Password", password);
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

  fs::path remote_ = registry_.Folder() / "server" / "root";
  fs::path program_ = registry_.Folder() / "program";
  frmUpdate window_;
};

TEST_F(Synchronisation, FreshFolderIsFilledAndASecondRunBringsNothing) {
  writeFile(remote_ / "qvn_modsurf", std::string(3000, 'm'), kJanuary);
  writeFile(remote_ / "palettes" / "Tierra.rgb", std::string(1000, 'p'), kJanuary + 60);
  fs::create_directories(remote_ / "empty");
  writeFile(program_ / "local only.txt", "mine", kJanuary);
  const FtpServer server(remote_.string(), "qorven", "kpw847");
  ASSERT_NE(server.Port(), 0);
  account(server.Host());

  EXPECT_EQ(synchronise(), (std::vector<std::string>{kConnected, "Downloading 25%", "Downloading 50%",
                                                      "Downloading 75%", "Downloading 100%", kFilesCame}));
  EXPECT_EQ(desktop_.EndedWith, 0);
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{
                                {"local only.txt", "mine"},
                                {"palettes/Tierra.rgb", std::string(1000, 'p')},
                                {"qvn_modsurf", std::string(3000, 'm')}}));
  EXPECT_EQ(modifiedTime(program_ / "palettes" / "Tierra.rgb"), kJanuary + 60);
  EXPECT_EQ(window_.ftp->DownloadCount(), 2);

  EXPECT_EQ(synchronise(), (std::vector<std::string>{kConnected, kUpToDate}));
  EXPECT_EQ(desktop_.EndedWith, 0);
  EXPECT_EQ(window_.ftp->DownloadCount(), 0);
}

TEST_F(Synchronisation, NewerRemoteFileReplacesTheLocalOneAndAnOlderOneDoesNot) {
  writeFile(remote_ / "newer.txt", "remote", kJanuary + 3600);
  writeFile(remote_ / "older.txt", "remote", kJanuary);
  writeFile(remote_ / "same.txt", "remote", kJanuary);
  writeFile(program_ / "newer.txt", "local", kJanuary);
  writeFile(program_ / "older.txt", "local", kJanuary + 3600);
  writeFile(program_ / "same.txt", "local", kJanuary);
  const FtpServer server(remote_.string(), "qorven", "kpw847");
  account(server.Host());

  EXPECT_EQ(synchronise().back(), kFilesCame);
  EXPECT_EQ(readFile(program_ / "newer.txt"), "remote");
  EXPECT_EQ(readFile(program_ / "older.txt"), "local");
  EXPECT_EQ(readFile(program_ / "same.txt"), "local");
}

TEST_F(Synchronisation, RemoteNameLeavingTheFolderIsRefusedAndTheRestComes) {
  writeFile(remote_ / "good.txt", "good", kJanuary);
  writeFile(remote_.parent_path() / "outside.txt", "bad", kJanuary);
  const FtpServer server(remote_.string(), "qorven", "kpw847", {"--hostile"});
  account(server.Host());

  EXPECT_EQ(synchronise().back(), kFilesCame);
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"good.txt", "good"}}));
  EXPECT_FALSE(fs::exists(program_.parent_path() / "outside.txt"));
  ASSERT_EQ(window_.ftp->Refused().size(), 1u);
  EXPECT_EQ(window_.ftp->Refused()[0].rfind("../outside.txt: ", 0), 0u) << window_.ftp->Refused()[0];
}

TEST_F(Synchronisation, LocalFolderLinkLeadingOutIsRefused) {
  writeFile(remote_ / "palettes" / "Tierra.rgb", "remote", kJanuary);
  const fs::path elsewhere = registry_.Folder() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, program_ / "palettes");
  const FtpServer server(remote_.string(), "qorven", "kpw847");
  account(server.Host());

  EXPECT_EQ(synchronise().back(), kUpToDate);
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(Synchronisation, DroppedConnectionKeepsTheOldFile) {
  writeFile(remote_ / "a first.txt", "first", kJanuary + 3600);
  writeFile(remote_ / "qvn_volsup", std::string(200000, 'n'), kJanuary + 3600);
  writeFile(program_ / "qvn_volsup", "old program", kJanuary);
  const FtpServer server(remote_.string(), "qorven", "kpw847", {"--drop", "qvn_volsup"});
  account(server.Host());

  EXPECT_EQ(synchronise().back(), kFailed);
  EXPECT_FALSE(desktop_.EndedWith.has_value());
  EXPECT_EQ(tree(program_), (std::vector<std::pair<std::string, std::string>>{{"a first.txt", "first"},
                                                                              {"qvn_volsup", "old program"}}));
}

TEST_F(Synchronisation, ServerThatRefusesOrCannotBeReachedChangesNothing) {
  writeFile(remote_ / "qvn_modsurf", "new", kJanuary);
  const FtpServer server(remote_.string(), "qorven", "kpw847");
  for (const auto& [host, password] : {std::pair<std::string, std::string>{server.Host(), "wrong"},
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
  const FtpServer server(remote_.string(), "qorven", "kpw847");
  account(server.Host());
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
