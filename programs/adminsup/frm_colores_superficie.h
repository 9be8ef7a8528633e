#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/progress_pace.h"
#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/surface_colouring.h"
#include "programs/common/line_table.h"
#include "programs/common/step_progress.h"
#include "surface/support/status.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace qorven {

class frmPaleta;

// The colouring window: a surface and a palette are chosen, the palette's ranges are
// built for the surface (and kept as its palette file), edited, and applied to write
// the surface's coloured triangle list (".col") by elevation bands or by slope. The
// colour picker writes the chosen colour into this window. A run shows its progress
// (its bands' or its triangles' share of the work) on the bar from its start to its
// end, at the pace of ProgressPace; the window does not close while one runs.
class frmColoresSuperficie : public QWidget {
 public:
  frmColoresSuperficie(AdminState& state, QWidget* parent);
  ~frmColoresSuperficie() override;

  // The window's load: topmost, its own Status listening, texts, the surfaces and the
  // palettes of the program folder, each list's first item chosen.
  void Load();

  // What the colour picker sets: the sample's colour (red, green, blue), the colour
  // of a new range (red, TAB, green, TAB, blue) and the caption of the components.
  void SetSampleColour(int red, int green, int blue);
  std::string pickColor;
  void SetComponentsCaption(const std::string& caption);

  // The ranges of the list, as their fields (at least five each).
  std::vector<ColourRange> Ranges() const;

  // Narrows the colour sample for the picker's compact layout, or widens it back.
  void SetSampleCompact(bool compact);

  bool Running() const { return running_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void onSurfaceChosen();
  void onPaletteChosen();
  void onApply();
  void onRangeClicked();
  void onAdd();
  void onChange();
  void onRemove();
  void onOpenPalette();
  void onSavePalette();
  void onSampleClicked();
  void fillList(const std::vector<ColourRange>& ranges);
  void showProgress();
  std::string newEntry() const;
  bool slopePalette() const;
  std::string text(int n) const { return state_.Text(n); }

  AdminState& state_;
  std::shared_ptr<TriangleMesh> sup1_;
  std::shared_ptr<Status> status_;
  LineTable paletteLines_;
  std::string palettePath_;
  bool running_ = false;
  QPointer<frmPaleta> picker_;

  QComboBox* Combo1;
  QComboBox* Combo2;
  QLineEdit* Text1;
  QLineEdit* Text2;
  QLineEdit* Text3;
  QLineEdit* Text4;
  QLineEdit* Text5;
  QLineEdit* Text6;
  QListWidget* List1;
  QPushButton* Show_Selected;
  QLabel* Picture1;
  QLabel* Label14;
  QLabel* Label7;
  QLabel* Label9;
  QLabel* lblAlertas;
  QProgressBar* ProgressBar1;
  QPushButton* cmdCalcular;
  QPushButton* cmdCancel;
  QPushButton* cmdAyuda;
  QPushButton* cmdLeer;
  QPushButton* cmdGuardarcomo;
  QPushButton* cmdAgregar;
  QPushButton* cmdModificar;
  QPushButton* cmdEliminar;
  std::vector<std::pair<QWidget*, int>> captions_;
  std::int32_t percent_ = 100;  // the last progress reported; outside a run, 100 hides the bar
  StepProgress run_;           // a run's one step (text 63)
  ProgressPace pace_;
};

}  // namespace qorven
