#pragma once

#include <QWidget>
#include <string>

#include "programs/common/message_list.h"

class QPlainTextEdit;
class QPushButton;

namespace qorven {

// The report window: the report as plain text, as it was when the window loaded,
// and a button that saves it (SaveReport) and closes. It deletes itself when closed.
class frmReporte : public QWidget {
 public:
  explicit frmReporte(const MessageList& texts);

  // Topmost, captions, and the report text of this moment.
  void Load(const std::string& reportText);

  void cmdGuardar_Click();

  QPlainTextEdit* RichTextBox1;
  QPushButton* cmdGuardar;
  QPushButton* cmdSalir;

 private:
  const MessageList& texts_;
  std::string reportText_;
};

}  // namespace qorven
