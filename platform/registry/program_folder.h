#pragma once

#include <string>

namespace qorven {

// The folder of the running executable, without a trailing "/"; "." when the
// system cannot tell.
std::string ProgramFolder();

}  // namespace qorven
