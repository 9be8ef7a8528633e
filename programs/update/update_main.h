#pragma once

namespace qorven {

class AutomationServer;
class frmUpdate;

// The updater's start: serves its automation class through `automation` and loads
// the window, whose load ends the process. When another process of the user
// already serves the updater, returns at once and the window stays unloaded; when
// the automation server cannot start, the window is loaded all the same.
void Main(frmUpdate& window, AutomationServer& automation);

}  // namespace qorven
