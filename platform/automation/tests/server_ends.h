#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/automation/server_folder.h"

namespace qorven::testing_support {

// Whether the user's server of that name has ended (its lock is free, or it never
// started) within `milliseconds`.
inline bool ServerEnds(const std::string& serverName, int milliseconds = 10000) {
  const std::string lock = ServerFolder() + serverName + ".lock";
  const QDeadlineTimer deadline(milliseconds);
  do {
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd == -1) return true;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    if (free) return true;
    QThread::msleep(20);
  } while (!deadline.hasExpired());
  return false;
}

}  // namespace qorven::testing_support
