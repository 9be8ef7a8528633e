#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "programs/adminsup/admin_state.h"

class QLineEdit;
class QPushButton;

namespace qorven {

// The rename window: shows the surface's name in Text1; cmdApply renames the
// surface to the typed name (RenameSurface), refreshes the explorer's list and
// closes; a refused name or a rename whose files could not be written leaves the
// window open. cmdCancel closes it unchanged.
// Application-modal, topmost, deleted when closed.
class frmCopiaSuperficie : public QDialog {
 public:
  frmCopiaSuperficie(AdminState& state, std::shared_ptr<TriangleMesh> surface, std::function<void()> refreshList,
                     QWidget* parent);

 private:
  void cmdApply_Click();

  AdminState& state_;
  std::shared_ptr<TriangleMesh> surface_;
  std::function<void()> refreshList_;
  QLineEdit* Text1;
  QPushButton* cmdApply;
  QPushButton* cmdCancel;
};

}  // namespace qorven
