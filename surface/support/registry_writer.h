#pragma once

#include <string>

namespace qorven {

// Sets the string value named Key (untrimmed) of the suite's key AppName\Section
// (see registry_reader.h for the key layout), creating the key when it does not
// exist. Raises the errors of SuiteKeyPath; vbObjectError + 2000 + the store's
// code with "Could not open/create registry section" when the key can be neither
// read nor created, and with "Could not set key value" when the value cannot be
// set. A write that raises leaves the store as it was.
void WriteRegString(const std::string& AppName, const std::string& Section, const std::string& Key,
                    const std::string& value);

}  // namespace qorven
