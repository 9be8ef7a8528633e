/*
 * Finds the executable's folder by reading the /proc/self/exe link and cutting it at its last
 * slash.
 */
#include "platform/registry/program_folder.h"

#include <unistd.h>

#include <vector>

namespace qorven {

std::string ProgramFolder() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  const std::string exe(path.data(), static_cast<std::size_t>(length));
  return exe.substr(0, exe.rfind('/'));
}

}  // namespace qorven
