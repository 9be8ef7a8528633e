// qvn_modsurf <field 0>^<surface name>^<1: boundaries>^<1: break lines>^<1: exclusion zones>^<folder/>^<maximum side>
// Builds the surface <folder/><surface name>.dsp from the files of the same base
// name, showing its progress in a window that stays on top. The fields are read
// from the arguments joined with single blanks.
#include <malloc.h>

#include <QApplication>

#include "platform/automation/server_registration.h"
#include "platform/ui/qt_desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/common/command_line.h"
#include "programs/modsurf/frm_sys_tray.h"
#include "programs/modsurf/surface_builder.h"

int main(int argc, char** argv) {
  // Tables of 4 MB or more are mapped on their own, so that what one phase of the
  // build frees goes back to the system before the next phase's tables are made. The
  // allocator would otherwise raise this threshold as large tables are freed and keep
  // the freed memory of the survey's and the triangulation's tables in the process.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  // The builder's Status objects are of the automation class qvn_modsurf.Status. It
  // is registered without activation: the builder started without its command line
  // would end at once, so no client can have it started to serve the class.
  const qorven::RegistryStore store;
  if (!qorven::FindRegistration(store, "qvn_modsurf.Status")) {
    qorven::RegisterClass(store, "qvn_modsurf.Status", {"qvn_modsurf", ""});
  }
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_modsurf");
  qorven::SetProgramTitle("QORVEN");
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);

  qorven::frmSysTray window;
  qorven::SurfaceBuilder builder(window);
  window.SetLogic(&builder.ProgressWindow());
  const int status = builder.Main(qorven::JoinArguments(argc, argv));
  qorven::SetHostServices(nullptr);
  return status;
}
