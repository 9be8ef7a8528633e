#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace qorven::testing_support {

// A real FTP server on a free port of 127.0.0.1 (ftp_server.py on pyftpdlib, whose
// options make it misbehave), serving root read-only to one user while the object
// lives.
class FtpServer {
 public:
  FtpServer(const std::string& root, const std::string& user, const std::string& password,
            const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {QORVEN_PYTHON, QORVEN_FTP_SERVER, root, user, password};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // The server's log would mix with what the program under test writes.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(output[0]);
      return;
    }
    // The server prints "port N" once it listens.
    std::string line;
    pollfd ready{output[0], POLLIN, 0};
    char c = 0;
    while (line.find('\n') == std::string::npos && poll(&ready, 1, 20000) > 0 && read(output[0], &c, 1) == 1) {
      line += c;
    }
    close(output[0]);
    if (line.starts_with("port ")) port_ = std::stoi(line.substr(5));
  }
  ~FtpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  // 0 when the server did not start.
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace qorven::testing_support
