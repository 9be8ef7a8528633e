/*
 * Builds the About box's version line from three numbers with NumberText, and from the build's
 * major, minor and patch version macros.
 */
#include "programs/about/version_text.h"

#include "qorven_version.h"
#include "surface/support/number_text.h"

namespace qorven {

std::string AboutVersionText(int major, int minor, int revision) {
  return "Version 2024 " + NumberText(major) + "." + NumberText(minor) + "." + NumberText(revision);
}

std::string BuiltVersionText() {
  return AboutVersionText(QORVEN_VERSION_MAJOR, QORVEN_VERSION_MINOR, QORVEN_VERSION_PATCH);
}

}  // namespace qorven
