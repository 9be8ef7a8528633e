/*
 * The volume calculator's main window. The constructor makes the controls, lays them out and
 * connects the handlers, and Load then fills their texts from the message list and the surfaces
 * from VolumeCalculator. The mode check boxes enable and disable each other through chained
 * toggled handlers. The Calcular button copies the controls into a CalculationRequest for the
 * calculator. The calculator reports back through the CalculatorView methods, which store the
 * status and bar values for ProgressPace to show through showProgress. The properties and report
 * windows are made on first use, kept in QPointers, and delete themselves when closed.
 */
#include "programs/volsup/frm_main.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "platform/ui/desktop.h"
#include "platform/ui/out_of_memory.h"
#include "platform/ui/topmost.h"
#include "platform/ui/window_placement.h"
#include "programs/common/leading_number.h"
#include "programs/volsup/frm_prop_sup.h"
#include "programs/volsup/frm_reporte.h"
#include "qorven_version.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"

namespace qorven {

namespace {

// The help topic passed with the calculator's help file when Ayuda is clicked.
constexpr int kHelpTopic = 601;

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The controls are made without a parent; layOut puts them in layouts set on this window, which
// then owns them. The controls are declared before calculator_ and pace_, so they exist before
// either of these is built and before pace_ can call showProgress.
frmMain::frmMain()
    : Label1(new QLabel("Superficie 1:")),
      cboSup1(new QComboBox),
      cmdPropSup1(new QPushButton),
      ckSup(new QCheckBox("Superficie 2:")),
      cboSup2(new QComboBox),
      cmdPropSup2(new QPushButton),
      ckNivel(new QCheckBox("Nivel:")),
      txtNivel(new QLineEdit("0.000")),
      ckNiveles(new QCheckBox("Niveles:")),
      Label3(new QLabel("Nivel inicial:")),
      txtNivelini(new QLineEdit("0.000")),
      Label4(new QLabel("Nivel final:")),
      txtNivelfin(new QLineEdit("0.000")),
      Label2(new QLabel("Intervalo:")),
      txtRango(new QLineEdit("1.00")),
      Label6(new QLabel("Precision")),
      cboPaso(new QComboBox),
      ckPtos(new QCheckBox("Generar archivo de diferencias de elevación (XYZ)")),
      Label5(new QLabel("Tamano malla:")),
      txtGsize(new QLineEdit("2.00")),
      cmdCalcular(new QPushButton("Calcular")),
      cmdReporte(new QPushButton("Reporte")),
      cmdAyuda(new QPushButton("Ayuda")),
      cmdCancel(new QPushButton("Cancelar")),
      cmdAceptar(new QPushButton("Salir")),
      lblStatus(new QLabel),
      lblMsg(new QLabel),
      ProgressBar1(new QProgressBar),
      calculator_(std::make_unique<VolumeCalculator>(*this)),
      pace_(*this, [this] { showProgress(); }) {
  // A placeholder caption that Load replaces with text 1 and the version.
  setWindowTitle("Form1");
  const std::initializer_list<std::pair<QWidget*, const char*>> names{
      {Label1, "Label1"},       {cboSup1, "cboSup1"},         {cmdPropSup1, "cmdPropSup1"}, {ckSup, "ckSup"},
      {cboSup2, "cboSup2"},     {cmdPropSup2, "cmdPropSup2"}, {ckNivel, "ckNivel"},         {txtNivel, "txtNivel"},
      {ckNiveles, "ckNiveles"}, {Label3, "Label3"},           {txtNivelini, "txtNivelini"}, {Label4, "Label4"},
      {txtNivelfin, "txtNivelfin"}, {Label2, "Label2"},       {txtRango, "txtRango"},       {Label6, "Label6"},
      {cboPaso, "cboPaso"},     {ckPtos, "ckPtos"},           {Label5, "Label5"},           {txtGsize, "txtGsize"},
      {cmdCalcular, "cmdCalcular"}, {cmdReporte, "cmdReporte"}, {cmdAyuda, "cmdAyuda"},     {cmdCancel, "cmdCancel"},
      {cmdAceptar, "cmdAceptar"}, {lblStatus, "lblStatus"},   {lblMsg, "lblMsg"},           {ProgressBar1, "ProgressBar1"}};
  // Gives each control its member name as its object name, so it can be found by name (findChild).
  for (const auto& [control, name] : names) control->setObjectName(name);
  cmdPropSup1->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
  cmdPropSup2->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
  // Editable, so the user can type a step that is not in the list.
  cboPaso->setEditable(true);
  // The bar starts at 0 of 100, the same as the defaults of maximum_ and value_.
  ProgressBar1->setMaximum(100);
  ProgressBar1->setValue(0);
  layOut();
  connectHandlers();
}

frmMain::~frmMain() {
  // A QPointer becomes null once its window has closed and deleted itself, so this deletes only a
  // window that is still open. The windows are deleted here, before calculator_ is destroyed,
  // while the message list they refer to still exists.
  delete properties_;
  delete report_;
}

// Rows 0 to 8 hold the surfaces, the levels, the step and the grid size, with the combos spanning
// columns 1 to 3 and the properties buttons in column 4. Below them come the buttons, the bar, the
// status line and the message line.
void frmMain::layOut() {
  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(cboSup1, 0, 1, 1, 3);
  grid->addWidget(cmdPropSup1, 0, 4);
  grid->addWidget(ckSup, 1, 0);
  grid->addWidget(cboSup2, 1, 1, 1, 3);
  grid->addWidget(cmdPropSup2, 1, 4);
  grid->addWidget(ckNivel, 2, 0);
  grid->addWidget(txtNivel, 2, 1);
  grid->addWidget(ckNiveles, 3, 0);
  grid->addWidget(Label3, 3, 1);
  grid->addWidget(txtNivelini, 3, 2);
  grid->addWidget(Label4, 4, 1);
  grid->addWidget(txtNivelfin, 4, 2);
  grid->addWidget(Label2, 5, 1);
  grid->addWidget(txtRango, 5, 2);
  grid->addWidget(Label6, 6, 0);
  grid->addWidget(cboPaso, 6, 1);
  grid->addWidget(ckPtos, 7, 0, 1, 3);
  grid->addWidget(Label5, 8, 0);
  grid->addWidget(txtGsize, 8, 1);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {cmdCalcular, cmdReporte, cmdAyuda, cmdCancel, cmdAceptar}) buttons->addWidget(button);

  auto* layout = new QGridLayout(this);
  layout->addLayout(grid, 0, 0);
  layout->addLayout(buttons, 1, 0);
  layout->addWidget(ProgressBar1, 2, 0);
  layout->addWidget(lblStatus, 3, 0);
  layout->addWidget(lblMsg, 4, 0);
}

// toggled also fires when a box is set from code, so the mode chains run then too. textActivated
// fires only when the user picks an item, so Load's setCurrentIndex(-1) does not choose a surface.
void frmMain::connectHandlers() {
  connect(ckSup, &QCheckBox::toggled, this, [this](bool ticked) { ckSup_Click(ticked); });
  connect(ckNivel, &QCheckBox::toggled, this, [this](bool ticked) { ckNivel_Click(ticked); });
  connect(ckNiveles, &QCheckBox::toggled, this, [this](bool ticked) { ckNiveles_Click(ticked); });
  connect(ckPtos, &QCheckBox::toggled, this, [this](bool ticked) { ckPtos_Click(ticked); });
  connect(cboSup1, &QComboBox::textActivated, this, [this](const QString& name) { cboSup1_Click(name); });
  connect(cboSup2, &QComboBox::textActivated, this, [this](const QString& name) { cboSup2_Click(name); });
  // false selects surface 1 and true selects surface 2.
  connect(cmdPropSup1, &QPushButton::clicked, this, [this] { cmdPropSup_Click(false); });
  connect(cmdPropSup2, &QPushButton::clicked, this, [this] { cmdPropSup_Click(true); });
  connect(cmdCalcular, &QPushButton::clicked, this, [this] { cmdCalcular_Click(); });
  connect(cmdReporte, &QPushButton::clicked, this, [this] { showReportWindow(); });
  connect(cmdAyuda, &QPushButton::clicked, this,
          [this] { CurrentDesktop().ShowHelp(calculator_->HelpFile, kHelpTopic); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  // Salir ends the process at once, without the question that cmdCancel_Click asks.
  connect(cmdAceptar, &QPushButton::clicked, this, [] { CurrentDesktop().EndProcess(0); });
  // Only these three fields are filtered; txtNivel has no handler for losing focus.
  for (QLineEdit* field : {txtNivelini, txtNivelfin, txtRango}) field->installEventFilter(this);
}

std::string frmMain::text(int n) const { return calculator_->Messages.Text(n); }

// LoadLanguage must run before any text() call. Start must run before the combos are filled,
// because SurfaceNames lists what it found.
void frmMain::Load(const std::string& commandLine, const std::string& programFolder) {
  SetTopmost(this, true);
  calculator_->LoadLanguage(programFolder);
  setWindowTitle(qs(text(1) + " " + QORVEN_VERSION_TEXT));
  Label1->setText(qs(text(10)));
  ckSup->setText(qs(text(11)));
  ckNivel->setText(qs(text(12)));
  ckNiveles->setText(qs(text(13)));
  ckPtos->setText(qs(text(14)));
  Label3->setText(qs(text(15)));
  Label4->setText(qs(text(16)));
  Label2->setText(qs(text(17)));
  Label6->setText(qs(text(18)));
  cmdReporte->setText(qs(text(22)));
  cmdCancel->setText(qs(text(23)));
  cmdCalcular->setText(qs(text(24)));
  cmdAyuda->setText(qs(text(25)));
  cmdAceptar->setText(qs(text(26)));
  cboSup1->setToolTip(qs(text(27)));
  cboSup2->setToolTip(qs(text(28)));
  cmdPropSup1->setToolTip(qs(text(29)));
  cmdPropSup2->setToolTip(qs(text(29)));
  cboPaso->setToolTip(qs(text(30)));
  Label5->setText(qs(text(58)));

  cboPaso->clear();
  cboPaso->addItems({"Auto", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00", "2.50", "3.0"});
  // Index 8 is "2.00", counting "Auto" as index 0.
  cboPaso->setCurrentIndex(8);

  const std::string problems = calculator_->Start(commandLine, programFolder);
  cboSup1->clear();
  cboSup2->clear();
  for (const std::string& name : calculator_->SurfaceNames()) {
    cboSup1->addItem(qs(name));
    cboSup2->addItem(qs(name));
  }
  // Nothing is chosen until the user picks a surface.
  cboSup1->setCurrentIndex(-1);
  cboSup2->setCurrentIndex(-1);
  // The differences file can be asked for only when the calculator has loaded zones.
  ckPtos->setEnabled(calculator_->ZonesLoaded);
  // Whatever Start reports about the command line and folder is shown in the status line.
  lblStatus->setText(qs(problems));
}

void frmMain::ShowStatus(const std::string& text) {
  status_ = text;
  pace_.Changed();
}

void frmMain::SetProgressMaximum(int maximum) {
  // The maximum is at least 1, so a maximum of 0 becomes 1 and the bar always has a range.
  maximum_ = std::max(maximum, 1);
  pace_.Changed();
}

void frmMain::SetProgressValue(int value) {
  // The value is capped at the current maximum; for example, 150 of 100 shows as 100.
  value_ = std::min(value, maximum_);
  pace_.Changed();
}

// Each step starts at 0 of 100 with its new status, and is shown at once rather than at the pace's
// next turn.
void frmMain::BeginStep(const std::string& status) {
  status_ = status;
  maximum_ = 100;
  value_ = 0;
  pace_.Changed(true);
}

// The ProgressPace callback, which copies the stored state to the label and the bar.
void frmMain::showProgress() {
  lblStatus->setText(qs(status_));
  ProgressBar1->setMaximum(maximum_);
  ProgressBar1->setValue(value_);
}

void frmMain::ShowReport() { showReportWindow(); }

// The window is made and loaded only once, with ReportText as it is at that moment. Later calls
// show the same text until the window is closed; the next call then makes a new window with the
// current report.
void frmMain::showReportWindow() {
  if (!report_) {
    report_ = new frmReporte(calculator_->Messages);
    report_->Load(calculator_->ReportText);
    PlaceBeside(*report_, *this);
  }
  report_->show();
}

// ==== Mode check boxes ====
// Each handler acts on its box's new value; changing ckSup from a handler runs
// ckSup's own handler at once (toggled is synchronous), before the caller goes on.

void frmMain::ckSup_Click(bool ticked) {
  if (ticked) {
    cboSup2->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ckNiveles, ckNivel, txtNivel, txtNivelini, txtNivelfin, txtRango})
      w->setEnabled(false);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{ckNiveles, ckNivel, txtNivel, txtNivelini, txtNivelfin, txtRango})
      w->setEnabled(true);
  }
}

void frmMain::ckNivel_Click(bool ticked) {
  if (ticked) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtNivelini, txtNivelfin, txtRango, ckNiveles})
      w->setEnabled(false);
    cboPaso->setEnabled(true);
    ckSup->setEnabled(false);
    // toggled fires only if ckSup was ticked, and then ckSup_Click(false) runs before the next
    // line.
    ckSup->setChecked(false);
    cboSup2->setEnabled(false);
  } else {
    // Unticking a single level also turns the differences file box off.
    ckPtos->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtNivelini, txtNivelfin, txtRango, ckSup, cboSup2, ckNiveles, cboPaso})
      w->setEnabled(true);
  }
}

void frmMain::ckNiveles_Click(bool ticked) {
  // A run by levels writes no differences file, so the grid size and its label are disabled.
  if (ticked) {
    ckSup->setEnabled(false);
    ckSup->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cboSup2, ckNivel, txtNivel, ckPtos}) w->setEnabled(false);
    cboPaso->setEnabled(true);
    txtGsize->setEnabled(false);
    Label5->setEnabled(false);
  } else {
    ckSup->setEnabled(true);
    txtGsize->setEnabled(true);
    Label5->setEnabled(true);
    // This runs ckSup_Click(true), which disables ckNiveles and the level fields. The loop below
    // then enables ckNivel and txtNivel again, so ckNiveles, txtNivelini, txtNivelfin and txtRango
    // end up disabled.
    ckSup->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{cboSup2, ckNivel, txtNivel, ckPtos, cboPaso})
      w->setEnabled(true);
  }
}

void frmMain::ckPtos_Click(bool ticked) {
  // The grid size is used only for the differences file, so it is enabled only while that file is
  // asked for.
  Label5->setEnabled(ticked);
  txtGsize->setEnabled(ticked);
}

// ==== Surfaces and fields ====

void frmMain::cboSup1_Click(const QString& name) {
  std::string lowest;
  std::string highest;
  // When ChooseSurface1 refuses the name, the level fields keep their texts. Otherwise the
  // surface's lowest elevation goes to the level and the initial level, and its highest to the
  // final level.
  if (!calculator_->ChooseSurface1(name.toStdString(), lowest, highest)) return;
  txtNivel->setText(qs(lowest));
  txtNivelini->setText(qs(lowest));
  txtNivelfin->setText(qs(highest));
}

void frmMain::cboSup2_Click(const QString& name) { calculator_->ChooseSurface2(name.toStdString()); }

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == txtRango) {
      txtRango_LostFocus();
    } else if (watched == txtNivelini || watched == txtNivelfin) {
      levelField_LostFocus(static_cast<QLineEdit*>(watched));
    }
  }
  // The event always goes on to the base class, so the field still loses focus as usual.
  return QWidget::eventFilter(watched, event);
}

void frmMain::levelField_LostFocus(QLineEdit* field) {
  try {
    const char decimal = calculator_->DecimalSeparator;
    // Parses the text with the calculator's decimal separator and writes the number back in
    // NumberText's form.
    field->setText(qs(NumberText(TypedNumber(field->text().toStdString(), decimal), decimal)));
  } catch (const AutomationError&) {
    // A number beyond the range of a 64-bit float stays as typed; the run says so.
  }
}

void frmMain::txtRango_LostFocus() {
  double interval = 0;
  try {
    // Text that raises AutomationError counts as 0, so it gets the message like any interval not
    // above 0.
    interval = TypedNumber(txtRango->text().toStdString(), calculator_->DecimalSeparator);
  } catch (const AutomationError&) {
    interval = 0;
  }
  // A NaN also fails this test and is replaced with "1".
  if (interval > 0) return;
  CurrentDesktop().MessageBox(kIntervalMessage, vbOKOnly, kProgramTitle);
  txtRango->setText("1");
}

// ==== Buttons ====

void frmMain::cmdCalcular_Click() {
  // A snapshot of the controls as they are when the button is clicked.
  CalculationRequest request;
  request.ckSup = ckSup->isChecked();
  request.ckNivel = ckNivel->isChecked();
  request.ckNiveles = ckNiveles->isChecked();
  request.ckPtos = ckPtos->isChecked();
  request.cboPaso = cboPaso->currentText().toStdString();
  request.txtNivel = txtNivel->text().toStdString();
  request.txtNivelini = txtNivelini->text().toStdString();
  request.txtNivelfin = txtNivelfin->text().toStdString();
  request.txtRango = txtRango->text().toStdString();
  // The pace starts again before the run, so the run's first progress is not held back by the
  // previous run's timing.
  pace_.Restart();
  (void)RunTellingOutOfMemory([&] { calculator_->Calculate(request); });
  pace_.Changed(true);  // the calculation's last status and value, shown at once
}

void frmMain::cmdPropSup_Click(bool second) {
  // The shared_ptr copy keeps the surface alive while its properties are worked out.
  const std::shared_ptr<TriangleMesh> surface = second ? calculator_->Surface2 : calculator_->Surface1;
  // With no surface chosen, text 3 goes to the status line and no window opens.
  if (!surface) {
    lblStatus->setText(qs(text(3)));
    return;
  }
  if (!properties_) {
    properties_ = new frmPropSup(calculator_->Messages);
    properties_->Load();
    PlaceBeside(*properties_, *this);
  }
  // The properties are computed on every click, so the same window shows whichever surface was
  // clicked last.
  properties_->ShowValues(SurfaceProperties(*surface, calculator_->DecimalSeparator));
  properties_->show();
}

void frmMain::cmdCancel_Click() {
  // Only Yes ends the process; No leaves the window as it was.
  if (CurrentDesktop().MessageBox(text(4), vbYesNo + vbQuestion, text(5)) == vbYes) CurrentDesktop().EndProcess(0);
}

void frmMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape asks the same question as the Cancelar button, and the key goes no further.
    cmdCancel_Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // A calculation holds the surfaces in its frames: closing now ends the process.
  if (calculator_->Running()) CurrentDesktop().EndProcess(0);
  // Reached only when no calculation is running.
  delete properties_;
  delete report_;
  event->accept();
}

}  // namespace qorven
