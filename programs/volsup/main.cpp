// qvn_volsup <surfaces folder>
// The volume calculator: loads every binary surface file of the folder (the
// arguments joined with single blanks) and the volume zones of the program folder's
// zone file, and computes cut and fill between two surfaces or against levels.
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTime>

#include "platform/ui/qt_desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/common/command_line.h"
#include "programs/volsup/frm_main.h"
#include "surface/support/status.h"

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_volsup");
  qorven::SetProgramTitle(qorven::kProgramTitle);
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);
  qorven::SetProgressRunsMessageLoop(true);

  qorven::frmMain window;
  window.Calculator().Clock = [] {
    const QLocale locale = QLocale::system();
    return qorven::ReportStamp{locale.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(),
                               QTime::currentTime().toString("HH:mm:ss").toStdString()};
  };
  window.Load(qorven::JoinArguments(argc, argv), QCoreApplication::applicationDirPath().toStdString());
  window.show();
  const int status = QApplication::exec();
  qorven::SetHostServices(nullptr);
  return status;
}
