#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorven {

// One entry of a remote folder's listing.
struct RemoteEntry {
  // Other: the listing gives another type (a device, say), or none.
  enum class Type { File, Folder, Link, Other };
  std::string name;
  Type type = Type::Other;
  std::optional<std::uint64_t> size;
  std::optional<std::time_t> modified;  // UTC, whole seconds
  std::optional<unsigned> mode;         // permission bits (octal 7777 at most), when the server tells them
  std::optional<std::string> unique;    // the server's name for the file or folder itself, when it tells one
};

// The entries of an MLSD answer ("type=file;size=12;modify=20240131120000; name"
// a line, CR LF or LF), with the permission bits of a "unix.mode" fact in octal
// ("0755" or "0o755") and the "unique" fact; a line that begins with the blank is
// an entry without facts. The folder's own and its parent's entries (cdir, pdir,
// or any type named "." or "..") are left out, and so are lines of another form.
std::vector<RemoteEntry> ParseMlsd(std::string_view text);

// The unique fact of what an MLST answer describes (its line of facts, which
// begins with a blank); nothing when the answer gives none.
std::optional<std::string> ParseMlstUnique(std::string_view answer);

// The entries of a LIST answer in the Unix form ("-rw-r--r-- 1 u g 12 Jan 31 12:00
// name"): type from the first letter (d folder, - file, l link, the link's target
// dropped from the name), the size, the read, write and execute bits of the
// permissions column; no time (ask for it with MDTM). The folder's own and its
// parent's entries ("." and "..") are left out, and so are lines of another form.
std::vector<RemoteEntry> ParseUnixList(std::string_view text);

// Whether a remote name may become a file or folder name in the local tree: not
// empty, not "." or "..", no "/" or "\" (so neither absolute nor leading out of
// its folder), no control character.
bool IsSafeRemoteName(std::string_view name);

// "YYYYMMDDHHMMSS", optionally followed by "." and the digits of a fraction of a
// second (ignored), as UTC; nothing for any other text or a date that does not
// exist.
std::optional<std::time_t> ParseFtpTime(std::string_view text);

}  // namespace qorven
