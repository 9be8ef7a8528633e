// qvn_modterr: the terrain modeller's automation server. Clients create
// qvn_modTerr.clsFunciones and qvn_modTerr.HugeTextFile objects; every clsFunciones
// object works on one shared model. The server ends when no client holds an object
// and no window of it is loaded.
#include <QApplication>

#include <memory>

#include "platform/automation/automation_server.h"
#include "platform/automation/library_classes.h"
#include "platform/ui/qt_desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/common/message_list.h"
#include "programs/modterr/cls_funciones.h"
#include "programs/modterr/funciones_class.h"
#include "programs/modterr/progress_windows.h"
#include "surface/support/huge_text_file.h"
#include "surface/support/number_text.h"

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_modterr");
  qorven::SetProgramTitle("QORVEN");
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);

  const qorven::MessageList texts = qorven::LoadMessageList("qvn_modterr", 4, 4);
  qorven::frmProgress window;
  qorven::ProgressForm progress(window, texts);
  window.SetLogic(&progress);
  progress.ListenToNewStatus();
  qorven::TerrainModel model;
  const char separator = qorven::LocaleDecimalSeparator();

  qorven::TypeLibrary library;
  qorven::AddLibraryClasses(library);
  library.AddClass(qorven::clsFuncionesClass());
  library.AddCreatable("qvn_modTerr.clsFunciones", "clsFunciones", [&] {
    return std::make_shared<qorven::clsFunciones>(model, progress, separator);
  });
  library.AddCreatable("qvn_modTerr.HugeTextFile", "HugeTextFile",
                       [] { return std::make_shared<qorven::HugeTextFile>(); });
  // Calls wait while a library operation runs and are served where a method lets
  // them in: a nested call could change or free what the operation works through.
  const int status = qorven::RunAutomationServer("qvn_modterr", library, [&] { return window.AnyLoaded(); },
                                                 qorven::NestedCalls::Held);
  qorven::SetHostServices(nullptr);
  return status;
}
