// The FTP client against a real server on loopback: TLS, and the time limit of a
// transfer.
#include "programs/update/ftp_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/update/tests/ftp_server.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;
using testing_support::FtpServer;
using testing_support::TempFolder;

// Each test gets a temporary folder holding the remote tree the server serves, the local tree to
// synchronise into, and the file where the server records the commands it received.
class FtpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(remote_);
    fs::create_directories(local_);
  }

  // A client of the server with the test's account.
  static void logIn(FtpClient& ftp, const FtpServer& server) {
    ftp.Hostname = server.Host();
    ftp.Username = "qorven";
    ftp.Password = "kpw847";
  }

  static bool synchronise(FtpClient& ftp, const fs::path& local) {
    // Each step returns 1 on success, and && stops at the first failure, so a failed connect never
    // reaches the sync.
    return ftp.Connect() == 1 && ftp.ChangeRemoteDir("/") == 1 && ftp.SyncLocalTree(local.string(), 2) == 1;
  }

  // The commands the server received, in order.
  std::vector<std::string> received() const {
    // A file the server never wrote gives an empty list.
    std::ifstream in(commands_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempFolder folder_;
  fs::path remote_ = folder_.Path() / "remote";
  fs::path local_ = folder_.Path() / "local";
  fs::path commands_ = folder_.Path() / "commands.txt";
};

TEST_F(FtpClientTest, AccountGoesOverTlsWithTheCertificateCheckedOrOnlyWhereAllowedInClear) {
  std::ofstream(remote_ / "qvn_modsurf") << "new";
  const std::string certificate = (folder_.Path() / "server.pem").string();
  struct Case {
    const char* what;
    bool serverTls;
    bool requireTls;
    bool trusted;  // the client knows the server's certificate
    bool comes;
  };
  // Nothing comes in two situations: when the client cannot check the offered certificate, and
  // when TLS is required but the server offers none.
  for (const Case& test : {Case{"TLS required and offered", true, true, true, true},
                           Case{"certificate of no known issuer", true, true, false, false},
                           Case{"TLS required, not offered", false, true, false, false},
                           Case{"clear allowed, TLS offered", true, false, true, true},
                           Case{"clear allowed, TLS not offered", false, false, false, true}}) {
    SCOPED_TRACE(test.what);
    // Each case starts with no command file and an empty local tree, so nothing left by an earlier
    // case can count.
    fs::remove(commands_);
    fs::remove_all(local_);
    fs::create_directories(local_);
    std::vector<std::string> options = {"--commands", commands_.string()};
    if (test.serverTls) options.insert(options.end(), {"--tls", certificate});
    const FtpServer server(remote_.string(), "qorven", "kpw847", options);
    ASSERT_NE(server.Port(), 0);
    FtpClient ftp;
    logIn(ftp, server);
    ftp.RequireTls = test.requireTls;
    // With CaFile left unset, the client does not know the server's certificate.
    if (test.trusted) ftp.CaFile = certificate;

    EXPECT_EQ(synchronise(ftp, local_), test.comes) << ftp.LastErrorText();
    EXPECT_EQ(fs::exists(local_ / "qvn_modsurf"), test.comes);
    const std::vector<std::string> commands = received();
    const auto user = std::find(commands.begin(), commands.end(), "USER");
    // In a refused case the connection must stop before USER reaches the server.
    EXPECT_EQ(user != commands.end(), test.comes);
    if (test.serverTls && test.comes) {
      // The account and the files went encrypted.
      EXPECT_LT(std::find(commands.begin(), commands.end(), "AUTH"), user);
      EXPECT_NE(std::find(commands.begin(), commands.end(), "PROT"), commands.end());
    }
  }
}

TEST_F(FtpClientTest, TransferThatTricklesStopsAtItsTimeLimitAndKeepsTheOldFile) {
  // 100 bytes every 0.2 s: fast enough for the stall limit, 6 s for the file.
  std::ofstream(remote_ / "slow.bin") << std::string(3000, 's');
  std::ofstream(local_ / "slow.bin") << "old";
  // The local copy is made an hour older than the remote one, so the sync has a reason to fetch
  // the file.
  fs::last_write_time(local_ / "slow.bin", fs::last_write_time(remote_ / "slow.bin") - std::chrono::hours(1));
  const FtpServer server(remote_.string(), "qorven", "kpw847", {"--trickle", "slow.bin"});
  ASSERT_NE(server.Port(), 0);
  FtpClient ftp;
  logIn(ftp, server);
  ftp.RequireTls = false;
  // Each 0.2 s gap is under the 2 s stall limit, so only the whole-file limit can end the
  // transfer. That limit is 3 s, against the 6 s the trickle needs.
  ftp.StallSeconds = 2;
  ftp.MinimumBytesPerSecond = 3000;  // the file's limit: 2 + 1 s

  EXPECT_FALSE(synchronise(ftp, local_));
  EXPECT_NE(ftp.LastErrorText().find("timed out"), std::string::npos) << ftp.LastErrorText();
  // The old content is still there, and the folder holds one entry, so no partial file was left
  // beside it.
  std::ifstream in(local_ / "slow.bin");
  std::ostringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(local_), fs::directory_iterator()), 1);
}

// libcurl takes time limits up to 2,147,483 s; it refused a longer one unseen, and
// the request then ran without any.
TEST_F(FtpClientTest, OptionThatLibcurlRefusesFailsTheRequestBeforeItRuns) {
  const FtpServer server(remote_.string(), "qorven", "kpw847", {"--commands", commands_.string()});
  ASSERT_NE(server.Port(), 0);
  FtpClient ftp;
  logIn(ftp, server);
  ftp.RequireTls = false;
  // This is above the largest value libcurl takes, so setting it must fail and Connect must return
  // 0.
  ftp.ConnectTimeoutSeconds = 3000000;

  EXPECT_EQ(ftp.Connect(), 0);
  EXPECT_NE(ftp.LastErrorText().find("libcurl refused the setting CONNECTTIMEOUT"), std::string::npos)
      << ftp.LastErrorText();
  // No command reached the server, because the request failed while it was being set up.
  EXPECT_TRUE(received().empty());
}

}  // namespace
}  // namespace qorven
