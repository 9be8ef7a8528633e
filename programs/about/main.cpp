// acercaqvn
// The About box: shows the product picture and the version until any click or key.
#include <QApplication>

#include "platform/ui/qt_platform.h"
#include "programs/about/frm_acercade.h"

int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  QApplication::setApplicationName("acercaqvn");
  qorven::frmAcercade window;
  window.show();
  return QApplication::exec();
}
