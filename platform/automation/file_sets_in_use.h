#pragma once

#include <optional>
#include <string>

namespace qorven {

// The files of one surface, or of one folder: the files of `folder` whose name
// without its last extension is `name` (`folder/P.dsp` stands for P.dsp, P.tin,
// P.xyz and the rest); without a name, every file of the folder.
struct FileSet {
  std::string folder;  // absolute, in normal form, links resolved
  std::optional<std::string> name;

  // The set of the file `path` ("\" or "/" as separators).
  static FileSet Of(const std::string& path);
  // Every file of `folder`.
  static FileSet Folder(const std::string& folder);

  bool Overlaps(const FileSet& other) const;
};

// Held, in a call of an automation server, by a member that writes or removes the
// files of a set, for as long as it does: a call that it lets in cannot write or
// remove the same files meanwhile, so the files of a surface always come from one
// call. Made before the member changes anything: when a call further out (one that
// let this call in) holds an overlapping set, it raises CallDeferred, and the
// server serves this call again once that call has ended. Outside a server's calls
// it holds the set against no one.
class FileSetsInUse {
 public:
  explicit FileSetsInUse(const FileSet& set);
  ~FileSetsInUse();
  FileSetsInUse(const FileSetsInUse&) = delete;
  FileSetsInUse& operator=(const FileSetsInUse&) = delete;
};

}  // namespace qorven
