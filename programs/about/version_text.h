#pragma once

#include <string>

namespace qorven {

// The About box's version line: "Version 2024 " and major.minor.revision, each in
// the default number-to-text conversion ("Version 2024 1.0.5").
std::string AboutVersionText(int major, int minor, int revision);

// The line for the version this program was built as (the build's project version).
std::string BuiltVersionText();

}  // namespace qorven
