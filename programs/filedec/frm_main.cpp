/*
 * Builds the decimation window and carries its three-step flow: choose and import a point file,
 * thin the points and optionally correct their elevations, then choose a target and export. The
 * handlers share the current point list, the file names, the field separator found by the import
 * and the running_ flag, which makes each handler return at once while another one's work is in
 * progress. A failed import falls back to the last successful one, kept in held_; most controls
 * past opening a file stay disabled until the first import attempt. Every visible text comes from
 * texts_ by number through text().
 */
#include "programs/filedec/frm_main.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/ui/desktop.h"
#include "platform/ui/out_of_memory.h"
#include "platform/ui/topmost.h"
#include "programs/common/leading_number.h"
#include "programs/filedec/decimation_file.h"
#include "programs/filedec/elevation_correction.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"

namespace qorven {

namespace {

constexpr int kHelpTopic = 1014;

QString qt(const std::string& text) { return QString::fromStdString(text); }

// A count as the labels show it: one blank, then the decimal digits.
std::string countText(std::int64_t count) { return " " + std::to_string(count); }

// A number typed into a box (TypedNumber); nothing for a value beyond the range of
// a 64-bit float.
std::optional<double> boxNumber(const QLineEdit* box, char decimalPoint) {
  try {
    return TypedNumber(box->text().toStdString(), decimalPoint);
  } catch (const AutomationError&) {
    return std::nullopt;
  }
}

// Clears running while a handler's work is in progress.
class RunningScope {
 public:
  // Sets the flag for the scope's lifetime and sets it false on exit, also when the handler leaves
  // by an exception; handlers test running_ first, so a click arriving while work runs does
  // nothing.
  explicit RunningScope(bool& running) : running_(running) { running_ = true; }
  ~RunningScope() { running_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& running_;
};

}  // namespace

// Every widget is created here and parented through the layout below; text numbers pick captions
// from texts_, and pace_ is built last with showImported as the refresh it is given.
frmMain::frmMain(MessageList texts, std::string helpFile, std::string programFolder, char decimalPoint)
    : texts_(std::move(texts)),
      helpFile_(std::move(helpFile)),
      programFolder_(std::move(programFolder)),
      decimalPoint_(decimalPoint),
      Group1(new QLabel(qt(text(1)))),
      cmdOpenFile(new QPushButton(qt(text(2)))),
      Text1(new QLineEdit),
      cmdImport(new QPushButton(qt(text(1)))),
      Label1(new QLabel),
      lblCont1(new QLabel),
      Group2(new QLabel(qt(text(3)))),
      Label2(new QRadioButton(qt(text(4)))),
      Text2(new QLineEdit("5.0")),
      Option1(new QRadioButton(qt(text(7)))),
      Option2(new QRadioButton(qt(text(6)))),
      lblFactor(new QLabel(qt(text(5)))),
      txtFactor(new QLineEdit("1.00")),
      Check1(new QCheckBox("Verify Z")),
      cmdApply(new QPushButton(qt(text(8)))),
      Label3(new QLabel),
      lblCont2(new QLabel),
      Group3(new QLabel(qt(text(9)))),
      cmdNewfile(new QPushButton(qt(text(10)))),
      Text3(new QLineEdit),
      cmdExport(new QPushButton(qt(text(9)))),
      Label4(new QLabel),
      Label5(new QLabel),
      cmdHelp(new QPushButton(qt(text(26)))),
      cmdExit(new QPushButton("Exit")),
      pace_(*this, [this] { showImported(); }) {
  setWindowTitle(qt(text(25)));
  // Each widget gets its member name as object name, so findChild can locate it by that name.
  const std::pair<QWidget*, const char*> names[] = {
      {Group1, "Group1"},       {cmdOpenFile, "cmdOpenFile"}, {Text1, "Text1"},         {cmdImport, "cmdImport"},
      {Label1, "Label1"},       {lblCont1, "lblCont1"},       {Group2, "Group2"},       {Label2, "Label2"},
      {Text2, "Text2"},         {Option1, "Option1"},         {Option2, "Option2"},     {lblFactor, "lblFactor"},
      {txtFactor, "txtFactor"}, {Check1, "Check1"},           {cmdApply, "cmdApply"},   {Label3, "Label3"},
      {lblCont2, "lblCont2"},   {Group3, "Group3"},           {cmdNewfile, "cmdNewfile"}, {Text3, "Text3"},
      {cmdExport, "cmdExport"}, {Label4, "Label4"},           {Label5, "Label5"},       {cmdHelp, "cmdHelp"},
      {cmdExit, "cmdExit"}};
  for (const auto& [widget, name] : names) widget->setObjectName(name);
  for (QLabel* heading : {Group1, Group2, Group3}) {
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
  }
  Text1->setReadOnly(true);
  Text3->setReadOnly(true);

  // The grid has four columns; headings span all four, file boxes span columns 1 to 3, and the
  // bottom row gives Label5 the stretching space before Help and Exit.
  auto* layout = new QGridLayout(this);
  int row = 0;
  layout->addWidget(Group1, row++, 0, 1, 4);
  layout->addWidget(cmdOpenFile, row, 0);
  layout->addWidget(Text1, row++, 1, 1, 3);
  layout->addWidget(cmdImport, row, 0);
  layout->addWidget(Label1, row, 1);
  layout->addWidget(lblCont1, row++, 2);
  layout->addWidget(Group2, row++, 0, 1, 4);
  layout->addWidget(Label2, row, 0);
  layout->addWidget(Text2, row++, 1);
  layout->addWidget(Option1, row, 0);
  layout->addWidget(Option2, row, 1);
  layout->addWidget(lblFactor, row, 2);
  layout->addWidget(txtFactor, row++, 3);
  layout->addWidget(Check1, row, 0);
  layout->addWidget(cmdApply, row, 1);
  layout->addWidget(Label3, row, 2);
  layout->addWidget(lblCont2, row++, 3);
  layout->addWidget(Group3, row++, 0, 1, 4);
  layout->addWidget(cmdNewfile, row, 0);
  layout->addWidget(Text3, row++, 1, 1, 3);
  layout->addWidget(cmdExport, row, 0);
  layout->addWidget(Label4, row++, 1, 1, 3);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Label5, 1);
  bottom->addWidget(cmdHelp);
  bottom->addWidget(cmdExit);
  layout->addLayout(bottom, row, 0, 1, 4);

  connect(cmdOpenFile, &QPushButton::clicked, this, [this] { cmdOpenFile_Click(); });
  connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdNewfile, &QPushButton::clicked, this, [this] { cmdNewfile_Click(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
  connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  // Label2 is a radio button selecting the radius entry; Option1 and Option2 select the factor
  // entry, Option1 meaning add and Option2 multiply.
  connect(Label2, &QRadioButton::clicked, this, [this] { Label2_Click(); });
  connect(Option1, &QRadioButton::clicked, this, [this] { Option_Click(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Option_Click(); });

  // Nothing past opening a file can be used before an import; enableAfterImport turns most of
  // these on again.
  for (QWidget* control : std::initializer_list<QWidget*>{cmdImport, Group2, Label2, Text2, Option1, Option2, lblFactor,
                                                          txtFactor, cmdApply, Group3, cmdNewfile, Text3, cmdExport}) {
    control->setEnabled(false);
  }
  SetTopmost(this, true);
}

// Texts are numbered from 1; a number above Count gives "", so a short message list leaves
// captions empty instead of failing.
std::string frmMain::text(int n) const { return n <= texts_.Count() ? texts_.Text(n) : std::string(); }

std::string frmMain::fileFilter() const {
  // Three filter entries separated by ";;" as Qt dialogs expect: *.txt, *.csv and every file.
  return text(13) + " (*.txt);;" + text(14) + " (*.csv);;" + text(15) + " (*)";
}

void frmMain::message(const std::string& body) { CurrentDesktop().MessageBox(body, vbOKOnly, text(25)); }

void frmMain::cmdOpenFile_Click() {
  // A cancelled dialog returns an empty name and leaves the current file as it was.
  if (running_) return;
  const std::string chosen = CurrentDesktop().OpenFileName(text(12), programFolder_, fileFilter());
  if (chosen.empty()) return;
  InputFileName_ = chosen;
  Text1->setText(qt(chosen));
  cmdImport->setEnabled(true);
}

void frmMain::showImported() {
  // Both labels stay blank while no count is known, so a failed first import leaves them empty.
  Label1->setText(shownLines_ ? qt(text(22)) : QString());
  lblCont1->setText(shownLines_ ? qt(countText(*shownLines_)) : QString());
}

void frmMain::cmdImport_Click() {
  // A chosen file is required; cmdImport is enabled only once one is chosen.
  if (running_ || InputFileName_.empty()) return;
  RunningScope running(running_);
  // pace_ is restarted before reading; the line callback then updates shownLines_ and tells pace_
  // of each change.
  pace_.Restart();
  // The points read replace the earlier ones only once all are read.
  bool read = false;
  (void)RunTellingOutOfMemory([&] {
    try {
      const DecimationImport imported =
          ImportDecimationFile(InputFileName_, FieldSeparator_, decimalPoint_, [&](std::int64_t lines) {
            shownLines_ = lines;
            pace_.Changed();
          });
      // The new list replaces the old only after the whole file was read; held_ records the file
      // and its line count for a later failure to fall back on.
      DecimationPoints_ = imported.points;
      held_ = HeldImport{InputFileName_, imported.lines};
      read = true;
      Label5->setText(imported.skipped > 0 ? qt(text(27) + countText(imported.skipped)) : QString());
      // What an earlier Apply or export reported was about the points just replaced.
      for (QLabel* result : {Label3, lblCont2, Label4}) result->clear();
    } catch (const AutomationError& error) {
      // An open or read failure shows the file and the error's description; DecimationPoints_ and
      // held_ stay as before.
      message(text(28) + "\n\n" + InputFileName_ + "\n" + error.Description());
    }
  });
  // On failure the file box and import button go back to the last successful import, or to none.
  if (!read) showHeldImport();
  // The failed read's progress moved shownLines_, so it is reset: 1200 from the last good import
  // stays shown even if the failed one reached 500.
  shownLines_ = held_ ? std::optional(held_->lines) : std::nullopt;
  showImported();
  // Runs on every outcome, so the later steps become usable after the first attempt.
  enableAfterImport();
}

void frmMain::showHeldImport() {
  InputFileName_ = held_ ? held_->file : std::string();
  Text1->setText(qt(InputFileName_));
  cmdImport->setEnabled(held_.has_value());
}

void frmMain::enableAfterImport() {
  for (QWidget* control : std::initializer_list<QWidget*>{Label2, lblFactor, txtFactor, Option1, Option2, cmdApply,
                                                          Group3, cmdNewfile, cmdExport, Text2, Text3}) {
    control->setEnabled(true);
  }
}

void frmMain::cmdApply_Click() {
  if (running_) return;
  // No import yet, or one whose lines were all skipped, leaves nothing to decimate.
  if (!DecimationPoints_ || DecimationPoints_->count == 0) {
    message(text(21));
    return;
  }
  const std::optional<double> radius = boxNumber(Text2, decimalPoint_);
  // Written as !(r > 0) so that NaN is refused along with 0 and negative radii.
  if (!radius || !(*radius > 0)) {
    message(text(20));
    return;
  }
  RunningScope running(running_);
  // The working text is set before DoEvents so it can be drawn before the decimation starts.
  Label3->setText(qt(text(17)));
  const bool applied = RunTellingOutOfMemory([&] {
    Host().DoEvents();
    const std::shared_ptr<PointList> points = DecimationPoints_;
    // Decimate is called on the held list itself, not a copy, so what it changes stays even when
    // the factor below is refused.
    points->Decimate(*radius, false, false);
    const std::optional<double> factor = boxNumber(txtFactor, decimalPoint_);
    if (!factor) {
      message(text(30));
    } else if (*factor != 0) {
      if (std::shared_ptr<PointList> corrected = CorrectedElevations(*points, *factor, Option1->isChecked())) {
        DecimationPoints_ = std::move(corrected);
      } else {
        // An out-of-range result keeps the decimated points uncorrected.
        message(text(30));
      }
    }
  });
  // When RunTellingOutOfMemory returns false the status clears, but the count still shows the list
  // as it now is.
  Label3->setText(applied ? qt(text(19)) : QString());
  lblCont2->setText(qt(countText(DecimationPoints_->count)));
}

void frmMain::cmdNewfile_Click() {
  if (running_) return;
  // No start folder is given; whether to replace an existing file is left to the dialog
  // (ReplaceQuestion::Dialog).
  const std::string chosen = CurrentDesktop().SaveFileName(text(23), std::string(), fileFilter(), ReplaceQuestion::Dialog);
  if (chosen.empty()) return;
  OutputFileName_ = chosen;
  Text3->setText(qt(chosen));
}

void frmMain::cmdExport_Click() {
  // With no points the click does nothing, without a message.
  if (running_ || !DecimationPoints_ || DecimationPoints_->count == 0) return;
  if (OutputFileName_.empty()) {
    message(text(31));
    return;
  }
  RunningScope running(running_);
  // The separator of the last import is reused, so a semicolon file exports with semicolons, while
  // numbers always use the full stop.
  if (const int error = ExportDecimationFile(OutputFileName_, *DecimationPoints_, FieldSeparator_)) {
    Label4->clear();
    // The errno of the failed step is turned into text by strerror; the earlier file at the path
    // is left as it was.
    message(text(29) + "\n\n" + OutputFileName_ + "\n" + std::strerror(error));
    return;
  }
  // Example: 1200 points give " 1200 " followed by text(16).
  Label4->setText(qt(countText(DecimationPoints_->count) + " " + text(16)));
}

void frmMain::cmdHelp_Click() { CurrentDesktop().ShowHelp(helpFile_, kHelpTopic); }

void frmMain::cmdExit_Click() { CurrentDesktop().EndProcess(0); }

// Choosing the radius entry turns the factor entry off.
void frmMain::Label2_Click() {
  Text2->setEnabled(true);
  lblFactor->setEnabled(false);
  txtFactor->setEnabled(false);
}

// Either factor option turns the radius box off and the factor box on.
void frmMain::Option_Click() {
  Text2->setEnabled(false);
  lblFactor->setEnabled(true);
  txtFactor->setEnabled(true);
}

}  // namespace qorven
