/*
 * Shows a report as read-only plain text in a fixed-width font. Load sets the captions and keeps a
 * copy of the text, and the save button passes that copy to SaveReport and then closes the window,
 * which deletes itself.
 */
#include "programs/volsup/frm_reporte.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/topmost.h"
#include "programs/volsup/report_saving.h"

namespace qorven {

frmReporte::frmReporte(const MessageList& texts)
    : RichTextBox1(new QPlainTextEdit), cmdGuardar(new QPushButton("Reporte")), cmdSalir(new QPushButton("Salir")),
      texts_(texts) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Resultados");
  RichTextBox1->setReadOnly(true);
  RichTextBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Tab stops are 14 space widths apart, so tab-separated columns line up in the fixed font.
  RichTextBox1->setTabStopDistance(RichTextBox1->fontMetrics().horizontalAdvance(' ') * 14);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdGuardar);
  buttons->addWidget(cmdSalir);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RichTextBox1);
  layout->addLayout(buttons);
  resize(640, 480);
  connect(cmdGuardar, &QPushButton::clicked, this, [this] { cmdGuardar_Click(); });
  connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
}

void frmReporte::Load(const std::string& reportText) {
  SetTopmost(this, true);
  setWindowTitle(QString::fromStdString(texts_.Text(21)));
  cmdGuardar->setText(QString::fromStdString(texts_.Text(57)));
  cmdSalir->setText(QString::fromStdString(texts_.Text(26)));
  // A copy is kept so that saving writes the text as it was loaded, not the contents of the edit
  // box.
  reportText_ = reportText;
  RichTextBox1->setPlainText(QString::fromStdString(reportText));
}

void frmReporte::cmdGuardar_Click() {
  // The window is hidden while SaveReport runs and is closed, and so deleted, afterwards whatever
  // SaveReport did.
  hide();
  SaveReport(reportText_, texts_);
  close();
}

}  // namespace qorven
