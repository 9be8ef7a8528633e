#pragma once

#include <QDialog>
#include <memory>

#include "programs/adminsup/admin_state.h"

class QLabel;
class QLineEdit;

namespace qorven {

// The statistics window of one surface: name, counts, model text, extents, the
// volume against elevation 0 and, in Label22, the volume against the elevation
// typed into Text1 (read by the leading-number rule; an empty or non-numeric text is
// 0). Numbers in "0.000", volumes followed by " m3". Application-modal, topmost,
// deleted when closed; every opening starts afresh.
class frmStatSuperficie : public QDialog {
 public:
  frmStatSuperficie(const AdminState& state, std::shared_ptr<TriangleMesh> surface, QWidget* parent);

 private:
  void Text1_Change();

  std::shared_ptr<TriangleMesh> surface_;
  QLineEdit* Text1;
  QLabel* Label22;
};

}  // namespace qorven
