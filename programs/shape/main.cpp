// qvn_shape "<outline text>" "<output shapefile>"
// Turns the CAD host's outline text into a polygon shapefile set with its
// projection text, zips the set beside it and opens the archive's folder. The two
// paths come as two arguments, or quoted within one.
#include <QApplication>
#include <string>
#include <vector>

#include "platform/ui/qt_desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "programs/common/message_list.h"
#include "programs/shape/shape_export.h"

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("qvn_shape");
  qorven::SetProgramTitle(qorven::kShapeTitle);
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = qorven::ShapeMain(arguments, qorven::LoadMessageList("qvn_shape", 6, 12));
  qorven::SetHostServices(nullptr);
  return status;
}
