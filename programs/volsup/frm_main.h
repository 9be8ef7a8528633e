#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/ui/progress_pace.h"
#include "programs/volsup/frm_prop_sup.h"
#include "programs/volsup/frm_reporte.h"
#include "programs/volsup/volume_calculator.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qorven {

// The volume calculator's main window: the mode check boxes and their chains, the
// surfaces, levels and grid step, and the buttons. Its logic and the program state
// are the VolumeCalculator it owns. The controls are public so that tests can work
// them as a user would. The status line and the bar follow a calculation at the pace
// of ProgressPace.
class frmMain : public QWidget, public CalculatorView {
 public:
  frmMain();
  ~frmMain() override;

  // The start-up: topmost, the message list, captions and texts, the step list, the
  // surfaces of the folder in both combos (nothing chosen) and the zone file.
  void Load(const std::string& commandLine, const std::string& programFolder);

  VolumeCalculator& Calculator() { return *calculator_; }
  // The properties and report windows while they are loaded, else null.
  frmPropSup* PropertiesWindow() const { return properties_; }
  frmReporte* ReportWindow() const { return report_; }

  // CalculatorView.
  void ShowStatus(const std::string& text) override;
  void SetProgressMaximum(int maximum) override;
  void SetProgressValue(int value) override;
  void BeginStep(const std::string& status) override;
  void ShowReport() override;

  // The handlers.
  void cmdCalcular_Click();
  void cmdPropSup_Click(bool second);
  void cmdCancel_Click();

  QLabel* Label1;
  QComboBox* cboSup1;
  QPushButton* cmdPropSup1;
  QCheckBox* ckSup;
  QComboBox* cboSup2;
  QPushButton* cmdPropSup2;
  QCheckBox* ckNivel;
  QLineEdit* txtNivel;
  QCheckBox* ckNiveles;
  QLabel* Label3;
  QLineEdit* txtNivelini;
  QLabel* Label4;
  QLineEdit* txtNivelfin;
  QLabel* Label2;
  QLineEdit* txtRango;
  QLabel* Label6;
  QComboBox* cboPaso;
  QCheckBox* ckPtos;
  QLabel* Label5;
  QLineEdit* txtGsize;
  QPushButton* cmdCalcular;
  QPushButton* cmdReporte;
  QPushButton* cmdAyuda;
  QPushButton* cmdCancel;
  QPushButton* cmdAceptar;
  QLabel* lblStatus;
  QLabel* lblMsg;
  QProgressBar* ProgressBar1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void layOut();
  void connectHandlers();
  void ckSup_Click(bool ticked);
  void ckNivel_Click(bool ticked);
  void ckNiveles_Click(bool ticked);
  void ckPtos_Click(bool ticked);
  void cboSup1_Click(const QString& name);
  void cboSup2_Click(const QString& name);
  // Leaving a level field writes its number again; leaving txtRango with a number
  // not above 0 says so and writes "1".
  void levelField_LostFocus(QLineEdit* field);
  void txtRango_LostFocus();
  void showReportWindow();
  void showProgress();
  std::string text(int n) const;

  std::unique_ptr<VolumeCalculator> calculator_;
  QPointer<frmPropSup> properties_;
  QPointer<frmReporte> report_;
  // The status line and the bar as a calculation last set them.
  std::string status_;
  int maximum_ = 100;
  int value_ = 0;
  ProgressPace pace_;
};

}  // namespace qorven
