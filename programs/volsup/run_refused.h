#pragma once

#include <stdexcept>
#include <string>

namespace qorven {

// Stops a volume computation before it reports anything; what() is the message the
// user is shown.
class RunRefused : public std::runtime_error {
 public:
  explicit RunRefused(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qorven
