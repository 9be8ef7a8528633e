/*
 * Finds the per-user folder of server sockets, makes sure it exists, belongs to this user and is
 * private, names sockets in it, and reads a connected peer's credentials. ServerFolder only
 * computes the path; PrepareServerFolder is what creates the folder and sets its mode.
 */
#include "platform/automation/server_folder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qorven {

std::string ServerFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime != nullptr && *runtime != '\0'
                           ? std::string(runtime) + "/qorven"
                           : "/tmp/qorven-" + std::to_string(getuid());
  return folder + "/";
}

std::string PrepareServerFolder() {
  const std::string folder = ServerFolder();
  // The trailing "/" is dropped because mkdir and lstat name the folder itself.
  const std::string path = folder.substr(0, folder.size() - 1);
  // EEXIST is not a failure here: an existing entry is examined by lstat next.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("Cannot create " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  // lstat, not stat, so a symbolic link at the path is seen as a link and refused rather than
  // followed.
  if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("Cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
    throw std::runtime_error(path + " is not a folder of this user");
  }
  // chmod runs only when the mode differs from 0700, for example a folder left at 0755.
  if ((info.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0) {
    throw std::runtime_error("Cannot make " + path + " private: " + std::strerror(errno));
  }
  return folder;
}

std::string SocketPath(const std::string& serverName) { return ServerFolder() + serverName; }

ucred PeerCredentials(int socketDescriptor) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
    // (uid_t)-1 is no real user id, so a peer whose credentials cannot be read never compares
    // equal to this user.
    return {0, static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
  }
  return credentials;
}

uid_t PeerUid(int socketDescriptor) { return PeerCredentials(socketDescriptor).uid; }

}  // namespace qorven
