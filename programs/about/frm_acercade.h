#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace qorven {

// The About box: the product picture, the version and an OK button, above all
// other windows. Any click (on the button, the picture or the window) or any key
// closes it; closing the last window ends the program.
class frmAcercade : public QWidget {
 public:
  frmAcercade();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Image1;
  QLabel* version;
  QPushButton* AeroButton1;
};

}  // namespace qorven
