#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/types.h>

namespace qorven {

// The folder of this user's server sockets: $XDG_RUNTIME_DIR/qorven/ when
// XDG_RUNTIME_DIR is set and not empty, else /tmp/qorven-<uid>/. Ends in "/".
std::string ServerFolder();

// Creates the folder with mode 0700 when missing, and makes an existing one 0700.
// Raises std::runtime_error when it cannot, or when the path is a link or a folder
// of another user (nothing there can then be trusted).
std::string PrepareServerFolder();

// The socket of a server in the folder.
std::string SocketPath(const std::string& serverName);

// The process, user and group ids of the process at the other end of a connected
// Unix socket; when they cannot be read, pid 0 and uid and gid -1.
ucred PeerCredentials(int socketDescriptor);

// The user id of the process at the other end of a connected Unix socket; -1 when
// it cannot be read.
uid_t PeerUid(int socketDescriptor);

}  // namespace qorven
