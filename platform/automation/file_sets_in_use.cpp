#include "platform/automation/file_sets_in_use.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/automation/automation_server.h"
#include "surface/support/file_access.h"

namespace qorven {

namespace {

namespace fs = std::filesystem;

// The sets that the calls being served hold, with the level of each call.
struct Held {
  FileSet set;
  int level;
  const FileSetsInUse* owner;
};
std::vector<Held> held;

// One spelling for every way of naming the folder: absolute, without "." and ".."
// steps, doubled or trailing separators, or links in the part that exists.
std::string normalFolder(const fs::path& folder) {
  std::error_code error;
  fs::path normal = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
  const fs::path canonical = fs::weakly_canonical(normal, error);
  if (!error) normal = canonical;
  std::string text = normal.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

FileSet FileSet::Of(const std::string& path) {
  const fs::path file(NormalizePath(path));
  return {normalFolder(file.parent_path()), file.stem().string()};
}

FileSet FileSet::Folder(const std::string& folder) { return {normalFolder(NormalizePath(folder)), std::nullopt}; }

bool FileSet::Overlaps(const FileSet& other) const {
  return folder == other.folder && (!name || !other.name || *name == *other.name);
}

FileSetsInUse::FileSetsInUse(const FileSet& set) {
  const int level = CallLevel();
  for (const Held& other : held) {
    if (other.level < level && other.set.Overlaps(set)) throw CallDeferred{other.level};
  }
  held.push_back({set, level, this});
}

FileSetsInUse::~FileSetsInUse() {
  std::erase_if(held, [this](const Held& entry) { return entry.owner == this; });
}

}  // namespace qorven
