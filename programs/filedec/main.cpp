// qvn_filedec
// The decimation tool: thins a large text file of points by a radius, corrects
// their elevations and exports them as a full-stop point file. It takes nothing
// from its command line.
#include <QApplication>

#include "platform/ui/qt_desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/common/message_list.h"
#include "programs/filedec/frm_main.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/registry_reader.h"

namespace {

// The language code of the installed texts, or "" when the store cannot tell.
std::string currentLanguage() {
  try {
    return qorven::ReadRegString("QORVEN", "Language", "Current");
  } catch (const qorven::AutomationError&) {
    return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_filedec");
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);

  const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
  const std::string helpFile = programFolder + "/Qorven_" + currentLanguage() + ".chm";
  qorven::frmMain window(qorven::LoadMessageList("qvn_filedec", 2, 100), helpFile, programFolder, qorven::LocaleDecimalSeparator());
  qorven::SetProgramTitle(window.windowTitle().toStdString());
  window.show();
  const int status = QApplication::exec();
  qorven::SetHostServices(nullptr);
  return status;
}
