#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "programs/common/message_list.h"
#include "programs/volsup/surface_properties.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qorven {

// The surface properties window, one for both properties buttons: a second click
// refills it. It deletes itself when closed.
class frmPropSup : public QWidget {
 public:
  explicit frmPropSup(const MessageList& texts);

  // Topmost, caption and label texts.
  void Load();
  // Text1 to Text7, in that order (SurfaceProperties).
  void ShowValues(const std::array<std::string, 7>& values);

  std::array<QLabel*, 7> Labels;
  std::array<QLineEdit*, 7> Texts;
  QPushButton* Command1;

 private:
  const MessageList& texts_;
};

}  // namespace qorven
