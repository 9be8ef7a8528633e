#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qorven {

// Changes to files of one folder that stand or fall together. A file that the change
// replaces or removes first waits beside itself under a set-aside name
// (temporary_name.h), which no write in the folder takes for a leftover: a change
// that is killed leaves it for the user. Commit keeps the new files and removes the
// waiting ones; Undo, or the end of a change that was not committed, removes the
// new files and brings the waiting ones back. Only files the change itself wrote
// are removed.
class FileSetChange {
 public:
  FileSetChange() = default;
  FileSetChange(const FileSetChange&) = delete;
  FileSetChange& operator=(const FileSetChange&) = delete;
  ~FileSetChange();

  // Moves the file at path out of the way; nothing when there is none. Raises
  // Path/File access error (75) when it cannot, leaving the file where it was.
  void SetAside(const std::string& path);

  // Sets the file at path aside, then calls write(path), which writes the new file
  // whole or raises and leaves none. Raises what write or SetAside raises.
  void Write(const std::string& path, const std::function<void(const std::string&)>& write);

  void Commit();
  void Undo();

 private:
  struct WaitingFile {
    std::string path;
    std::string temporary;
  };

  std::vector<std::string> written_;
  std::vector<WaitingFile> setAside_;
  bool done_ = false;
};

}  // namespace qorven
