// The updater's synchronisation of an empty program folder from a loopback FTP
// server (pyftpdlib) that serves 1,000 files of 1 KB in one folder, in clear
// (TLS:0) and over TLS with the certificate checked (TLS:1).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programs/update/ftp_client.h"
#include "programs/update/tests/ftp_server.h"

namespace qorven {
namespace {

namespace fs = std::filesystem;

// The remote folder holds this many files, and a synchronisation that reports a different number
// of downloads counts as failed.
constexpr int kFiles = 1000;
constexpr int kFileBytes = 1024;

void BM_SyncManySmallFiles(benchmark::State& state) {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer; each
  // run gets a fresh folder, removed at the end.
  std::string pattern = (fs::temp_directory_path() / "qorven-bench-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  const fs::path remote = folder / "remote";
  const fs::path local = folder / "local";
  fs::create_directories(remote);
  for (int i = 0; i < kFiles; ++i) {
    std::ofstream(remote / ("file" + std::to_string(i) + ".bin"), std::ios::binary) << std::string(kFileBytes, 'q');
  }
  // Range 0 picks the mode registered below: 0 in clear, 1 over TLS.
  const bool tls = state.range(0) != 0;
  // The same path goes to the server through --tls and to the client as its CA file.
  const std::string certificate = (folder / "server.pem").string();
  std::vector<std::string> options = {"--lifetime", "900"};
  if (tls) options.insert(options.end(), {"--tls", certificate});
  {
    // The server lives in this inner scope, so it is gone before the folder is removed.
    const testing_support::FtpServer server(remote.string(), "qorven", "kpw847", options);
    for (auto _ : state) {
      state.PauseTiming();
      // Emptied outside the timing, so every iteration synchronises into an empty folder and
      // downloads every file.
      fs::remove_all(local);
      fs::create_directories(local);
      state.ResumeTiming();
      FtpClient ftp;
      ftp.Hostname = server.Host();
      ftp.Username = "qorven";
      ftp.Password = "kpw847";
      ftp.RequireTls = tls;
      if (tls) ftp.CaFile = certificate;
      // Each step returns 1 on success; the chain stops at the first failure and reports the
      // client's last error.
      if (ftp.Connect() != 1 || ftp.ChangeRemoteDir("/") != 1 || ftp.SyncLocalTree(local.string(), 2) != 1 ||
          ftp.DownloadCount() != kFiles) {
        state.SkipWithError(("the synchronisation failed: " + ftp.LastErrorText()).c_str());
        break;
      }
      ftp.Disconnect();
    }
  }
  fs::remove_all(folder);
  state.counters["files"] = kFiles;
}
// One full synchronisation per mode, timed by the wall clock, since much of the work happens in
// the server process.
BENCHMARK(BM_SyncManySmallFiles)
    ->ArgName("TLS")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace qorven

BENCHMARK_MAIN();
