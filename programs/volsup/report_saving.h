#pragma once

#include <string>

#include "programs/common/message_list.h"

namespace qorven {

// Asks for a text file (save dialog, title text 56, "*.txt"; a name without an
// extension gets ".txt", and when a file of that name exists, text 62 asks whether
// to replace it: No shows the dialog again) and writes the report followed by CR LF
// in Windows-1252, replacing the file only once complete. A cancelled dialog writes nothing; a file
// that cannot be written shows text 52 with the path and the system's reason and
// leaves the old file as it was. Returns whether the file was written.
bool SaveReport(const std::string& reportText, const MessageList& texts);

}  // namespace qorven
