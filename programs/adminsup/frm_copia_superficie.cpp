/*
 * Builds the rename dialog in code and runs its one action. The name typed into Text1 goes to
 * RenameSurface, the explorer's list is refreshed through the callback whatever the outcome, and
 * the window closes only when the rename succeeded. While the rename runs the title shows text 15;
 * after a refusal it goes back to text 10.
 */
#include "programs/adminsup/frm_copia_superficie.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/topmost.h"
#include "programs/adminsup/surface_file_sets.h"

namespace qorven {

frmCopiaSuperficie::frmCopiaSuperficie(AdminState& state, std::shared_ptr<TriangleMesh> surface,
                                       std::function<void()> refreshList, QWidget* parent)
    : QDialog(parent),
      state_(state),
      surface_(std::move(surface)),
      refreshList_(std::move(refreshList)),
      Text1(new QLineEdit),
      cmdApply(new QPushButton("Aceptar")),
      cmdCancel(new QPushButton("Cancelar")) {
  setObjectName("frmCopiaSuperficie");
  Text1->setObjectName("Text1");
  cmdApply->setObjectName("cmdApply");
  cmdCancel->setObjectName("cmdCancel");
  // Every close, from either button or the title bar, also deletes the dialog, so nothing may use
  // it once the event loop has run after close().
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdApply);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text1);
  layout->addLayout(buttons);
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

  setWindowTitle(QString::fromStdString(state_.Text(10)));
  SetTopmost(this, true);
  Text1->setText(QString::fromStdString(SurfaceName(*surface_)));
}

void frmCopiaSuperficie::cmdApply_Click() {
  setWindowTitle(QString::fromStdString(state_.Text(15)));
  // repaint() draws the busy title at once, before RenameSurface holds the event loop.
  repaint();
  const bool renamed = RenameSurface(state_, *surface_, Text1->text().toStdString());
  // The list is refreshed on both outcomes, and before close() can delete the window.
  refreshList_();
  if (renamed) {
    close();
    return;
  }
  setWindowTitle(QString::fromStdString(state_.Text(10)));
}

}  // namespace qorven
