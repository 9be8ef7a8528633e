// qvn_adminsup <project name>^<surfaces folder>
// The surface manager: loads every binary surface file of the surfaces folder and
// shows the surface explorer. The fields are read from the arguments joined with
// single blanks.
#include <QApplication>
#include <QCoreApplication>

#include "platform/ui/desktop.h"
#include "platform/ui/qt_desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/frm_explorador_superficies.h"
#include "programs/common/command_line.h"
#include "surface/support/automation_error.h"

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_adminsup");
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);

  qorven::AdminState state;
  try {
    qorven::LoadLanguage(state, QCoreApplication::applicationDirPath().toStdString());
  } catch (const qorven::AutomationError& error) {
    qorven::CurrentDesktop().MessageBox(error.what(), qorven::vbOKOnly + qorven::vbCritical, "QORVEN");
    return 1;
  }
  qorven::SetProgramTitle(state.Text(2));

  auto* explorer = new qorven::FrmExploradorSuperficies(state);
  explorer->setAttribute(Qt::WA_DeleteOnClose);
  explorer->show();
  if (!explorer->Load(qorven::JoinArguments(argc, argv))) return 1;
  const int status = application.exec();
  qorven::SetHostServices(nullptr);
  return status == 0 ? 0 : 1;
}
