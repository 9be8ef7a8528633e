#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

namespace qorven {

// What the sweeps of the suite's temporary files and folders share: which entries of
// the temporary form (temporary_name.h) count as a killed write's leftovers, and
// their removal.

// Whether info, from fstat or fstatat, shows an entry that has not changed for a
// minute, which also covers the moment between an entry's creation and its writer's
// lock.
bool UnchangedForAMinute(const struct stat& info);

// Calls take(folderFd, name, fd, info) for each entry of the folder that has the
// temporary form, opens with openFlags (openat's, from the folder's descriptor
// folderFd; close-on-exec is added), has not changed for a minute and holds no
// writer's lock; fd is the entry open, info its fstat. The lock is take's while it
// runs, so that no writer takes the entry meanwhile. A folder that cannot be read
// gives no call.
void ForEachLeftover(const std::string& folder, int openFlags,
                     const std::function<void(int folderFd, const char* name, int fd, const struct stat& info)>& take);

// Removes the entry `name` of the folder open at folderFd (flags as unlinkat's: 0 for
// a file, AT_REMOVEDIR for a folder) only while the name still leads to the entry
// that was checked, the one `checked` describes: a name that has come to mean another
// file or folder since stays. Returns whether it removed the entry.
bool RemoveIfStill(int folderFd, const char* name, const struct stat& checked, int flags);

}  // namespace qorven
