/*
 * A window of seven rows, each a label beside a read-only field, with a button that closes it.
 * Load sets the captions from the message list once, and ShowValues refills the fields each time a
 * surface's properties are shown.
 */
#include "programs/volsup/frm_prop_sup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/topmost.h"

namespace qorven {

frmPropSup::frmPropSup(const MessageList& texts) : Command1(new QPushButton("AeroButton1")), texts_(texts) {
  // Deleting on close turns the owner's QPointer null, so the next click makes a new window.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Propiedades de la Superficie");
  auto* layout = new QGridLayout(this);
  for (int row = 0; row < 7; ++row) {
    Labels[row] = new QLabel;
    Texts[row] = new QLineEdit;
    Texts[row]->setReadOnly(true);
    layout->addWidget(Labels[row], row, 0);
    layout->addWidget(Texts[row], row, 1);
  }
  layout->addWidget(Command1, 7, 1);
  connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmPropSup::Load() {
  SetTopmost(this, true);
  setWindowTitle(QString::fromStdString(texts_.Text(32)));
  // Rows 0 to 4 take texts 33 to 37; row 5 takes text 38 with "(m3)", and row 6 has a fixed "Area
  // (m2)".
  for (int row = 0; row < 5; ++row) Labels[row]->setText(QString::fromStdString(texts_.Text(33 + row)));
  Labels[5]->setText(QString::fromStdString(texts_.Text(38) + " (m3)"));
  Labels[6]->setText("Area (m2)");
  Command1->setText(QString::fromStdString(texts_.Text(26)));
}

void frmPropSup::ShowValues(const std::array<std::string, 7>& values) {
  for (int row = 0; row < 7; ++row) Texts[row]->setText(QString::fromStdString(values[row]));
}

}  // namespace qorven
