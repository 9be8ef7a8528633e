#pragma once

#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>

namespace qorven {

// Writes a whole file through a temporary file in the same folder (the suite's
// temporary form of temporary_name.h, unique, locked while the write lasts) that
// is synced and renamed over `path` once complete, so readers see either the old
// file or the new one, never a part. The new file keeps the old one's permissions;
// a file that did not exist gets `newFileMode` less the umask. Returns 0, or the
// errno of the step that failed; the old file is then as it was and no temporary
// file is left.
// Exceptions that `write` throws pass through once the temporary file is gone.
// After a successful write, the temporary files that writes killed half way left
// in the folder go: regular files of the suite's temporary form, unchanged for a
// minute, that no live writer holds locked. No other file of the folder is touched.
int ReplaceFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                          mode_t newFileMode = 0666);

}  // namespace qorven
