// qvn_update
// The updater: puts its icon in the notification area, tells the update state in a
// balloon and a message box, and ends when the box is closed. It serves the
// automation class qvn_update.server meanwhile. A second start while one runs for
// the same user ends at once.
#include <QApplication>

#include "platform/automation/automation_server.h"
#include "platform/ui/qt_desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/update/frm_update.h"
#include "programs/update/update_main.h"
#include "programs/update/update_server.h"

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_update");
  qorven::SetProgramTitle(qorven::kUpdaterTitle);
  QApplication::setQuitOnLastWindowClosed(false);
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);

  qorven::frmUpdate window;
  const qorven::TypeLibrary library = qorven::UpdateTypeLibrary(window);
  qorven::RegisterCreatableClasses("qvn_update", library);
  qorven::AutomationServer automation("qvn_update", library);
  qorven::Main(window, automation);
  qorven::SetHostServices(nullptr);
  return 0;
}
