/*
 * Asks for a report file name until one is settled, then converts the report to Windows-1252 and
 * writes it in one atomic replacement.
 */
#include "programs/volsup/report_saving.h"

#include <cstring>
#include <filesystem>

#include "platform/registry/atomic_file.h"
#include "platform/ui/desktop.h"
#include "surface/support/cp1252.h"
#include "surface/support/file_access.h"

namespace qorven {

bool SaveReport(const std::string& reportText, const MessageList& texts) {
  std::string path;
  while (true) {
    path = CurrentDesktop().SaveFileName(texts.Text(56), "", "Archivos de texto (*.txt)", ReplaceQuestion::Dialog);
    if (path.empty()) return false;
    // With no slash or backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
    // path is the name.
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    if (name.find('.') != std::string::npos) break;
    // The dialog asked about the name as typed, not about the name with ".txt".
    path += ".txt";
    std::error_code error;
    // A missing file needs no question. So does a failed status check, which yields no file type.
    if (!std::filesystem::exists(std::filesystem::symlink_status(NormalizePath(path), error))) break;
    if (CurrentDesktop().MessageBox(texts.Text(62) + " " + path, vbYesNo + vbExclamation, "") == vbYes) break;
  }

  const std::string bytes = Utf8ToCp1252(reportText + "\r\n");
  const int error = ReplaceFileAtomically(NormalizePath(path), [&](std::ostream& out) { out << bytes; });
  if (error != 0) {
    CurrentDesktop().MessageBox(texts.Text(52) + " " + path + ": " + std::strerror(error), vbOKOnly + vbCritical, "");
    return false;
  }
  return true;
}

}  // namespace qorven
