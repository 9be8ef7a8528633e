/*
 * Picks Qt's offscreen platform before startup when no display is available.
 */
#include "platform/ui/qt_platform.h"

#include <cstdlib>

namespace qorven {

namespace {

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so an empty QT_QPA_PLATFORM is replaced.
  return value != nullptr && *value != '\0';
}

}  // namespace

void ChooseQtPlatform() {
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
}

}  // namespace qorven
