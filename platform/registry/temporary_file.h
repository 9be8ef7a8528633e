#pragma once

#include <string>

namespace qorven {

// The suite's temporary files (the form of temporary_name.h) beside a user's files.
// A writer holds a lock on its temporary file from just after creating it until it
// is renamed or removed, so that a sweep can tell a live write, of this process or
// another, from the leftover of one that was killed.

// Creates a unique temporary file beside target (TemporaryTemplate), open for
// writing, and takes the writer's lock on it; its path goes to *path. The lock lasts
// while the returned descriptor (close-on-exec) stays open: keep it until the file
// is renamed or removed. Returns -1, with errno, when the file cannot be made.
int CreateTemporaryFile(const std::string& target, std::string* path);

// Removes from the folder what writes killed half way left: regular files of the
// suite's temporary form, unchanged for a minute, on which no writer holds its
// lock. No other entry of the folder is touched.
void RemoveTemporaryLeftovers(const std::string& folder);

}  // namespace qorven
