#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "programs/common/message_list.h"

namespace qorven {

// Asks for the path of an elevation difference file (save dialog, title text 53,
// "*.xyz"); "" when the user cancelled.
std::string AskDifferenceFile(const MessageList& texts);

// Runs `compute` with a stream into the file at path, which replaces the old file
// only once complete, closed on every path. When compute fails the lines it wrote are
// kept and its error is raised again; a file that cannot be written raises RunRefused
// with text 52, the path and the system's reason, the old file staying as it was.
void WriteDifferenceFile(const std::string& path, const MessageList& texts,
                         const std::function<void(std::ostream&)>& compute);

}  // namespace qorven
