#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/registry_data.h"

namespace qorven {

// Codes of the store's failures: the Windows system error codes that the
// registry calls report for the same failures.
enum RegistryCode : int {
  RegistrySuccess = 0,
  RegistryNotFound = 2,           // ERROR_FILE_NOT_FOUND: no such key or value
  RegistryAccessDenied = 5,       // ERROR_ACCESS_DENIED: the file or its folder may not be read or written
  RegistryInvalidData = 13,       // ERROR_INVALID_DATA: a file of values to install is malformed
  RegistryInvalidParameter = 87,  // ERROR_INVALID_PARAMETER: a key path that cannot be stored
  RegistryDiskFull = 112,         // ERROR_DISK_FULL
  RegistryCorrupt = 1009,         // ERROR_BADDB: the file is malformed, so it is not rewritten
  RegistryIoFailed = 1016,        // ERROR_REGISTRY_IO_FAILED: any other failure to read or write the file
};

// The file that holds the current user's store: $QORVEN_REGISTRY when set and not
// empty, else ${XDG_CONFIG_HOME:-$HOME/.config}/talmera/registry.reg.
std::string RegistryFilePath();

// What the store's file holds at one moment.
struct RegistrySnapshot {
  int code = RegistrySuccess;                // RegistrySuccess, or why the file could not be read
  std::shared_ptr<const RegistryData> data;  // never null; empty when the file is missing or unreadable
};

// The current user's registry, kept in one text file (see ParseRegistryText for
// its syntax). Readers take snapshots of the file; writers lock a companion file
// "<path>.lock" (an advisory lock that every writer of the suite takes), read the
// file afresh, change it and replace it atomically, so concurrent writers lose no
// value and readers never see a half-written file. A malformed file never stops a
// reader: it reads as far as it is well formed, and the problem is reported once
// on standard error; writers refuse to rewrite it (RegistryCorrupt), since that
// would drop whatever follows the problem.
class RegistryStore {
 public:
  explicit RegistryStore(std::string path = RegistryFilePath()) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The file as it is now. A missing file is an empty store. Parsed once per
  // change of the file's text: later calls on unchanged text share the snapshot.
  RegistrySnapshot Read() const;

  // Runs `change` on the store under the writers' lock and, when it returns
  // RegistrySuccess, writes the result. Returns RegistrySuccess, the code that
  // `change` returned (nothing is written), or the code of a failure to lock,
  // read or write (the file is then as it was). Creates the file (mode 0600) and
  // its folder (0700) when missing.
  int Update(const std::function<int(RegistryData&)>& change) const;

  // Sets one value, creating its key. RegistryInvalidParameter for a key path
  // that cannot be stored.
  int Write(std::string_view key, std::string_view name, RegistryValue value) const;

  // Creates a key with no values when it does not exist.
  int CreateKey(std::string_view key) const;

  // Deletes one value; RegistryNotFound when it does not exist.
  int Delete(std::string_view key, std::string_view name) const;

  // Deletes a key and every key below it; RegistryNotFound when it does not exist.
  int DeleteKey(std::string_view key) const;

 private:
  std::string path_;
};

}  // namespace qorven
