/*
 * Supplies default host services (message boxes, a clock and the temporary folder) and a
 * process-wide pointer to the services in use, which SetHostServices swaps and Host dereferences.
 */
#include "surface/support/host_services.h"

#include <chrono>
#include <cstdlib>

namespace qorven {

namespace {

HostServices defaultServices;
HostServices* installed = &defaultServices;

}  // namespace

MsgBoxResult HostServices::MessageBox(const std::string&, int style, const std::string&) {
  // The low three bits of the style pick the button set; without showing anything, the default
  // answers with that set's first button.
  switch (style & 7) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
  }
}

double HostServices::Seconds() {
  using namespace std::chrono;
  // The steady clock's epoch is arbitrary, so only the difference between two calls means
  // anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string HostServices::TempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

HostServices& Host() { return *installed; }

// A null pointer restores the defaults, so Host never dereferences null.
void SetHostServices(HostServices* services) { installed = services != nullptr ? services : &defaultServices; }

}  // namespace qorven
