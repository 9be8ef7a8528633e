#pragma once

#include <string>

namespace qorven {

// A lock that one process of the current user holds at a time, by name: the file
// "<name>.lock" in the user's runtime folder ($XDG_RUNTIME_DIR/qorven, else
// /tmp/qorven-<uid>; made 0700), locked with flock for as long as the object
// lives. The system drops the lock when the process ends, however it ends.
class InstanceLock {
 public:
  explicit InstanceLock(const std::string& name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Whether another object, in this process or another, holds the lock. When the
  // lock file cannot be made no instance can tell another, and this is false.
  bool HeldElsewhere() const { return heldElsewhere_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};

// The current user's runtime folder of the suite, made 0700 when missing.
std::string RuntimeFolder();

}  // namespace qorven
