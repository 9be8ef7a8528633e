#pragma once

namespace qorven {

class frmUpdate;

// The updater's start: when no other instance of the updater runs for this user
// (InstanceLock "qvn_update"), loads the window, whose load ends the process;
// otherwise returns at once and the window stays unloaded.
void Main(frmUpdate& window);

}  // namespace qorven
