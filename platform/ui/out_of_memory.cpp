/*
 * Shows the out-of-memory description in an OK-only critical message box through the current
 * desktop.
 */
#include "platform/ui/out_of_memory.h"

#include "platform/ui/desktop.h"
#include "surface/support/automation_error.h"

namespace qorven {

void TellOutOfMemory() {
  CurrentDesktop().MessageBox(StandardDescription(errOutOfMemory), vbOKOnly + vbCritical, "");
}

}  // namespace qorven
