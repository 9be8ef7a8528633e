// qvn_update
// The updater: puts its icon in the notification area, tells the update state in a
// balloon and a message box, and ends when the box is closed. A second start while
// one runs for the same user ends at once.
#include <QApplication>

#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/update/frm_update.h"
#include "programs/update/update_main.h"

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_update");
  QApplication::setApplicationDisplayName(qorven::kUpdaterTitle);
  QApplication::setQuitOnLastWindowClosed(false);
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);

  qorven::frmUpdate window;
  qorven::Main(window);
  qorven::SetHostServices(nullptr);
  return 0;
}
