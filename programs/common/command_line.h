#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qorven {

// The whole command line of a program that reads it as one text: its arguments
// (without the program's name) joined with single blanks.
std::string JoinArguments(int argc, const char* const* argv);

// The text cut at every occurrence of separator; a text without it is one field.
std::vector<std::string> SplitFields(const std::string& text, char separator);

// The text without the blanks (spaces) before and after it.
std::string TrimBlanks(std::string_view text);

}  // namespace qorven
