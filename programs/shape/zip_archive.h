#pragma once

#include <string>
#include <vector>

namespace qorven {

// Writes a ZIP archive at zipPath holding the files, in order, each as an entry
// named by its own file name (without folder) with its modification time, Deflate
// at level 6, no comment and no password (names outside ASCII are flagged UTF-8).
// The archive is written under a temporary name in the same folder (the suite's
// temporary form, temporary_name.h, locked while the write lasts), read back
// whole (every entry's name, bytes and checksum against its file) and then renamed
// over zipPath. Returns true; false when a step failed, with no temporary file
// left and an earlier file at zipPath as it was.
bool WriteZipArchive(const std::string& zipPath, const std::vector<std::string>& files);

// Whether the archive at zipPath holds exactly the files, in order, each entry
// named by the file's own name and holding its bytes with a correct checksum.
bool ZipArchiveHolds(const std::string& zipPath, const std::vector<std::string>& files);

}  // namespace qorven
