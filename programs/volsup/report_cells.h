#pragma once

#include <string>

namespace qorven {

// pad repeated (width - length of text) times, then text; a text of width
// characters or more comes back whole (never cut). Lengths count characters, not
// bytes.
std::string PadLeft(const std::string& text, const std::string& pad, int width);

// A table line of the volume report: the three cells, each right-justified to 12
// characters with blanks, separated by tabs (no line end).
std::string ReportCells(const std::string& first, const std::string& second, const std::string& third);

}  // namespace qorven
