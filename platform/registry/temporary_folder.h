#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qorven {

// The suite's temporary folders (the form of temporary_name.h) beside a user's files,
// where a program writes a set of files before they take their places. As with the
// temporary files (temporary_file.h), the writer holds a lock on its folder from just
// after making it until the folder is removed, so that a sweep can tell a live write,
// of this process or another, from the leftover of one that was killed. The lock is
// flock on the folder's own descriptor: it needs no entry inside, and it goes with
// the process however the process ends.

// Makes a unique temporary folder beside target (TemporaryTemplate, mode 0700) and
// takes the writer's lock on it; its path goes to *path. The lock lasts while the
// returned descriptor (close-on-exec) stays open: keep it until the folder is removed
// or renamed out of the form. Returns -1, with errno, when the folder cannot be made.
int CreateTemporaryFolder(const std::string& target, std::string* path);

// Whether an entry of a temporary folder, by its name and the folder's, is one that
// the folder's writer makes.
using WrittenEntry = std::function<bool(std::string_view folderName, std::string_view entryName)>;

// Removes from the folder what writes killed half way left: folders of the suite's
// temporary form (not links to one) on which no writer holds its lock and that hold
// only regular files that isWritten accepts, the folder and each of its files
// unchanged for a minute; each goes with its files. A folder that holds anything
// else (a link, a folder, another name) stays whole, as does every other entry.
void RemoveTemporaryFolderLeftovers(const std::string& folder, const WrittenEntry& isWritten);

}  // namespace qorven
