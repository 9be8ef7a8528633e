#pragma once

#include <string>

namespace qorven {

// The suite's area of the current user's registry store: values live in the key
// "SOFTWARE\\TALMERA\<AppName>\<Section>" (the store collapses the double
// backslash, and that of sections such as "Language\\qvn_adminsup"; key paths and
// value names compare without regard to case, so "QORVEN" and "Qorven" name one key).

// Checks the names of a registry call and returns the key path that AppName and
// Section, trimmed of blanks, name. Raises, in this order of checks,
// vbObjectError + 1000 "AppName may not be empty", + 1001 "Section may not be
// empty" and + 1002 "Key may not be empty" when the name trimmed of blanks is empty.
std::string SuiteKeyPath(const std::string& AppName, const std::string& Section, const std::string& Key);

// The string value named Key (untrimmed) of the suite's key AppName\Section, whole;
// Default when the key or the value does not exist. Raises the errors of
// SuiteKeyPath; vbObjectError + 2000 + the store's code, "Could not open registry
// section", when the store cannot be read for another reason (5 access denied,
// 1016 an input/output failure); vbObjectError + 2000 + the value's type code,
// "Registry data not a string", when the value is not a string (4 for a number).
std::string ReadRegString(const std::string& AppName, const std::string& Section, const std::string& Key,
                          const std::string& Default = "");

}  // namespace qorven
