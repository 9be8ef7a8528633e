/*
 * Asks for the difference file's path through a save dialog and writes it atomically, with the
 * caller's compute function producing the content.
 */
#include "programs/volsup/difference_file.h"

#include <cstring>
#include <exception>

#include "platform/registry/atomic_file.h"
#include "platform/ui/desktop.h"
#include "programs/volsup/run_refused.h"
#include "surface/support/file_access.h"

namespace qorven {

std::string AskDifferenceFile(const MessageList& texts) {
  return CurrentDesktop().SaveFileName(texts.Text(53), "", "Archivos de texto (*.xyz)", ReplaceQuestion::Dialog);
}

void WriteDifferenceFile(const std::string& path, const MessageList& texts,
                         const std::function<void(std::ostream&)>& compute) {
  std::exception_ptr failure;
  const int error = ReplaceFileAtomically(NormalizePath(path), [&](std::ostream& out) {
    try {
      compute(out);
    } catch (const std::exception&) {
      // The failure is held rather than thrown through ReplaceFileAtomically, and rethrown only
      // after the replace's own result is checked.
      failure = std::current_exception();
    }
  });
  // A nonzero replace error wins over a held compute failure, becoming RunRefused with text 52,
  // the path and the system message.
  if (error != 0) throw RunRefused(texts.Text(52) + " " + path + ": " + std::strerror(error));
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qorven
