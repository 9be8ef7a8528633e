#pragma once

#include <string>
#include <string_view>

namespace qorven {

// The names of the files and folders that the suite makes beside a user's files
// for a while, in forms that no one writes by hand: hidden, the target's file name,
// a marker and six letters or digits.
//
// A temporary file or folder, `.<name>.qvn~XXXXXX`, holds only what the suite
// writes; the leftovers of killed writes are swept by this form, and only names of
// this form are ever swept.
//
// A file set aside, `.<name>.qvn-aside~XXXXXX`, is a user's file moved out of the way
// while a change lasts; it is never swept, so that a change that was killed leaves
// it for the user.
//
// Both give mkstemp/mkdtemp templates beside target (a path with "/" as separator):
// target's folder, then the form with "XXXXXX" as its six characters. A target name
// too long for the form to fit in 255 bytes is cut at a UTF-8 character boundary.
std::string TemporaryTemplate(const std::string& target);
std::string SetAsideTemplate(const std::string& target);

// Whether a file name (without folder) is a temporary one's (not a set-aside one's).
bool IsTemporaryName(std::string_view name);

// Whether a file name (without folder) is a temporary one's made beside a target of
// that file name: TemporaryTemplate's form for it, six letters or digits in place of
// "XXXXXX".
bool IsTemporaryNameOf(std::string_view name, const std::string& targetName);

}  // namespace qorven
