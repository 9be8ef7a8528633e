#include "programs/update/update_main.h"

#include <iostream>
#include <string>

#include "platform/automation/automation_server.h"
#include "programs/update/frm_update.h"

namespace qorven {

void Main(frmUpdate& window, AutomationServer& automation) {
  automation.SetWindowsLoaded([&window] { return window.Loaded(); });
  std::string error;
  switch (automation.Start(&error)) {
    case AutomationServer::StartResult::AlreadyRunning: return;
    case AutomationServer::StartResult::Failed:
      std::cerr << "qvn_update: the automation class is not served: " << error << std::endl;
      break;
    case AutomationServer::StartResult::Listening: break;
  }
  window.Load();
}

}  // namespace qorven
