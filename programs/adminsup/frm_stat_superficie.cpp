/*
 * A modal dialog of one surface's statistics: its name, point and triangle counts, extents at
 * three decimals and the volume at elevation 0. A box below it shows the volume the surface gives
 * for any typed elevation. Reading the extents or a volume can fail: the extents then stay at 0
 * and the volume label stays empty or unchanged. The dialog deletes itself when closed.
 */
#include "programs/adminsup/frm_stat_superficie.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/topmost.h"
#include "programs/common/leading_number.h"
#include "programs/common/skip_failure.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

QLabel* NamedLabel(const QString& name, const std::string& caption) {
  auto* label = new QLabel(QString::fromStdString(caption));
  label->setObjectName(name);
  return label;
}

// Three decimals and a unit: 1234.5 gives "1234.500 m3".
std::string VolumeText(double volume) { return FormatNumber(volume, "0.000") + " m3"; }

}  // namespace

frmStatSuperficie::frmStatSuperficie(const AdminState& state, std::shared_ptr<TriangleMesh> surface, QWidget* parent)
    : QDialog(parent), surface_(std::move(surface)), Text1(new QLineEdit), Label22(NamedLabel("Label22", "")) {
  setObjectName("frmStatSuperficie");
  Text1->setObjectName("Text1");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  SetTopmost(this, true);
  setWindowTitle(QString::fromStdString(state.Text(26)));

  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  (void)SkipFailure([&] { surface_->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax); });
  const TriangleMesh& s = *surface_;
  // Caption label, its caption, value label, its value.
  const struct {
    const char* captionName;
    std::string caption;
    const char* valueName;
    std::string value;
  } rows[] = {
      {"Label1", state.Text(28), "Label7", SurfaceName(s)},
      {"Label2", state.Text(29), "Label8", NumberText(s.PointCount)},
      {"Label3", state.Text(30), "Label9", NumberText(s.TriangleCount)},
      {"Label10", state.Text(31), "Label11", state.Text(16)},
      {"Label4", "X " + state.Text(33), "Label12", FormatNumber(xmin, "0.000")},
      {"Label5", "Y " + state.Text(33), "Label13", FormatNumber(ymin, "0.000")},
      {"Label6", "Z " + state.Text(33), "Label14", FormatNumber(zmin, "0.000")},
      {"Label15", "X " + state.Text(34), "Label18", FormatNumber(xmax, "0.000")},
      {"Label16", "Y " + state.Text(34), "Label19", FormatNumber(ymax, "0.000")},
      {"Label17", "Z " + state.Text(34), "Label20", FormatNumber(zmax, "0.000")},
  };
  auto* layout = new QGridLayout(this);
  int line = 0;
  layout->addWidget(NamedLabel("Frame1", state.Text(27)), line++, 0, 1, 2);
  for (const auto& row : rows) {
    // The heading for the minimums goes in just before the first minimum row, so it splits the
    // counts from the extents.
    if (row.captionName == std::string("Label4")) {
      layout->addWidget(NamedLabel("Frame2", state.Text(32)), line++, 0, 1, 2);
    }
    layout->addWidget(NamedLabel(row.captionName, row.caption), line, 0);
    layout->addWidget(NamedLabel(row.valueName, row.value), line++, 1);
  }
  std::string volume;
  (void)SkipFailure([&] { volume = VolumeText(s.Volume(0)); });
  layout->addWidget(NamedLabel("Frame3", state.Text(35)), line, 0);
  layout->addWidget(NamedLabel("Label21", volume), line++, 1);
  layout->addWidget(NamedLabel("Frame4", state.Text(36)), line++, 0, 1, 2);
  layout->addWidget(Text1, line, 0);
  layout->addWidget(Label22, line++, 1);
  auto* cmdAceptar = new QPushButton(QString::fromStdString(state.Text(12)));
  cmdAceptar->setObjectName("cmdAceptar");
  layout->addWidget(cmdAceptar, line, 1);

  (void)SkipFailure([&] {
    Label22->setText(QString::fromStdString(FormatNumber(TypedNumber(Text1->text().toStdString()), "0.000")));
  });
  connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  // Closing deletes the dialog, since WA_DeleteOnClose is set.
  connect(cmdAceptar, &QPushButton::clicked, this, &QDialog::close);
}

void frmStatSuperficie::Text1_Change() {
  (void)SkipFailure([&] {
    const double z = TypedNumber(Text1->text().toStdString());
    Label22->setText(QString::fromStdString(VolumeText(surface_->Volume(z))));
  });
}

}  // namespace qorven
