/*
 * Runs one surface operation at a time. Radio buttons choose the operation, Combo1 and Combo2
 * choose the surfaces, and txtFactor holds the number the operation needs. Apply checks that input
 * and then hands the work to SurfaceOperations. That work reports its steps through a Status that
 * steps_ follows, and pace_ turns step changes into showProgress calls that redraw lblStatus and
 * the bar. When the work ends, showOutcome may refill the explorer's list through refreshList_ and
 * shows the result. The running_ and working_ flags keep a second Apply or a close out while the
 * message loop turns during the work.
 */
#include "programs/adminsup/frm_operaciones_superficie.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/registry/case_fold.h"
#include "platform/ui/desktop.h"
#include "platform/ui/out_of_memory.h"
#include "platform/ui/topmost.h"
#include "programs/adminsup/failed_steps.h"
#include "programs/adminsup/surface_file_sets.h"
#include "programs/adminsup/widgets.h"
#include "programs/common/leading_number.h"
#include "programs/common/skip_failure.h"
#include "surface/support/automation_error.h"
#include "surface/support/number_text.h"
#include "surface/support/rounding.h"

namespace qorven {

using widgets::Q;

namespace {

// Sets the object name and returns the same widget, so each control can be built and named inside
// the constructor's initializer list.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace

// steps_ forwards every step change to pace_, whose callback is showProgress. operations_ gets
// this window as its RebuildWindow, so its work reports through ListenToNewStatus and Steps.
frmOperacionesSuperficie::frmOperacionesSuperficie(AdminState& state, std::function<void()> refreshList,
                                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      refreshList_(std::move(refreshList)),
      steps_([this](bool began) { pace_.Changed(began); }),
      operations_(state, *this),
      Option1(Named(new QRadioButton, "Option1")),
      Option2(Named(new QRadioButton, "Option2")),
      Option3(Named(new QRadioButton, "Option3")),
      Option4(Named(new QRadioButton, "Option4")),
      Option5(Named(new QRadioButton("Dividir superficie a elevación"), "Option5")),
      Combo1(Named(new QComboBox, "Combo1")),
      Combo2(Named(new QComboBox, "Combo2")),
      lblFactor(Named(new QLabel, "lblFactor")),
      txtFactor(Named(new QLineEdit, "txtFactor")),
      cmdCalcular(Named(new QPushButton("Apply"), "cmdCalcular")),
      cmdAyuda(Named(new QPushButton("Help"), "cmdAyuda")),
      cmdCancel(Named(new QPushButton("Cancel"), "cmdCancel")),
      ProgressBar1(Named(new QProgressBar, "ProgressBar1")),
      lblStatus(Named(new QLabel, "lblStatus")),
      pace_(*this, [this] { showProgress(); }) {
  setObjectName("frmOperacionesSuperficie");
  setWindowTitle("Operaciones de superficie");
  setAttribute(Qt::WA_DeleteOnClose);
  Combo2->setEditable(true);
  // Keeping the hidden bar's space stops the controls below it from jumping each time the bar
  // shows or hides.
  QSizePolicy keepsItsPlace = ProgressBar1->sizePolicy();
  keepsItsPlace.setRetainSizeWhenHidden(true);
  ProgressBar1->setSizePolicy(keepsItsPlace);
  ProgressBar1->setVisible(false);

  // The group makes the five options exclusive. toggled fires for the option turned off as well as
  // the one turned on, so only the one turned on picks the operation. No option starts checked, so
  // operation_ stays None and Apply does nothing until one is chosen.
  auto* options = new QButtonGroup(this);
  auto* choices = new QVBoxLayout;
  const std::pair<QRadioButton*, Operation> buttons[] = {{Option1, Operation::Raise},
                                                         {Option2, Operation::Scale},
                                                         {Option3, Operation::Grid},
                                                         {Option4, Operation::Merge},
                                                         {Option5, Operation::Split}};
  for (const auto& choice : buttons) {
    options->addButton(choice.first);
    choices->addWidget(choice.first);
    connect(choice.first, &QRadioButton::toggled, this, [this, operation = choice.second](bool on) {
      if (on) chooseOperation(operation);
    });
  }
  auto* fields = new QGridLayout;
  fields->addWidget(Combo1, 0, 0, 1, 2);
  fields->addWidget(Combo2, 1, 0, 1, 2);
  fields->addWidget(lblFactor, 2, 0);
  fields->addWidget(txtFactor, 2, 1);
  auto* commands = new QHBoxLayout;
  commands->addWidget(cmdCalcular);
  commands->addWidget(cmdAyuda);
  commands->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addLayout(fields);
  layout->addWidget(ProgressBar1);
  layout->addWidget(lblStatus);
  layout->addLayout(commands);

  // Combo1 follows only the user's choice. Combo2 follows its edit text, so typing a name also
  // sets sup2_, and text that matches no surface leaves sup2_ null, which stops a merge from
  // running.
  connect(Combo1, &QComboBox::activated, this, [this] { sup1_ = chooseSurface(Combo1); });
  connect(Combo2, &QComboBox::editTextChanged, this, [this] { sup2_ = chooseSurface(Combo2); });
  connect(cmdCalcular, &QPushButton::clicked, this, [this] { cmdCalcular_Click(); });
  connect(cmdAyuda, &QPushButton::clicked, this, [this] { CurrentDesktop().ShowHelp(state_.HelpFile, 1037); });
  // Cancel goes through closeEvent, which refuses while an Apply is under way.
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  load();
}

// Stops listening, so the status no longer calls back into the destroyed window.
frmOperacionesSuperficie::~frmOperacionesSuperficie() { stopListening(); }

void frmOperacionesSuperficie::load() {
  try {
    ListenToNewStatus();
    SetTopmost(this, true);
    Combo1->clear();
    {
      // Blocking Combo2's signals while it fills keeps editTextChanged from setting sup2_ and the
      // current surface. Its index of -1 and empty text then leave no second surface chosen.
      const QSignalBlocker blocker(Combo2);
      for (const auto& surface : state_.Surfaces) {
        Combo1->addItem(Q(SurfaceName(*surface)));
        Combo2->addItem(Q(SurfaceName(*surface)));
      }
      Combo2->setCurrentIndex(-1);
      Combo2->clearEditText();
    }
    // The first surface is chosen and made current. With no surfaces the text is empty, sup1_
    // stays null and Apply does nothing.
    Combo1->setCurrentIndex(0);
    sup1_ = chooseSurface(Combo1);
    setWindowTitle(Q(state_.Text(37)));
    lblFactor->setText(Q(state_.Text(39)));
    cmdAyuda->setText(Q(state_.Text(40)));
    cmdCalcular->setText(Q(state_.Text(41)));
    cmdCancel->setText(Q(state_.Text(42)));
    Option1->setText(Q(state_.Text(44)));
    Option2->setText(Q(state_.Text(45)));
    Option3->setText(Q(state_.Text(77)));
    Option4->setText(Q(state_.Text(78)));
  } catch (const AutomationError& error) {
    CurrentDesktop().MessageBox(" " + std::to_string(error.Number()) + error.Description(), vbOKOnly, "");
  }
}

void frmOperacionesSuperficie::chooseOperation(Operation operation) {
  operation_ = operation;
  switch (operation) {
    case Operation::Raise: lblFactor->setText(Q(state_.Text(74) + " :")); break;
    case Operation::Scale: lblFactor->setText(Q(state_.Text(73) + " :")); break;
    case Operation::Grid: lblFactor->setText(Q(state_.Text(72) + " :")); break;
    case Operation::Merge: lblFactor->clear(); break;
    case Operation::Split: lblFactor->setText("Elevación de corte: "); break;
    case Operation::None: break;
  }
  // Only a merge uses a second surface, so Combo2 takes input only then.
  Combo2->setEnabled(operation == Operation::Merge);
}

// Names are compared in capitals, so "dtm" matches "DTM". With duplicate names the first in
// Surfaces wins.
std::shared_ptr<TriangleMesh> frmOperacionesSuperficie::chooseSurface(const QComboBox* combo) {
  const std::string wanted = InCapitals(combo->currentText().toStdString());
  for (const auto& surface : state_.Surfaces) {
    if (InCapitals(SurfaceName(*surface)) == wanted) {
      state_.CurrentSurface = surface;
      return surface;
    }
  }
  return nullptr;
}

void frmOperacionesSuperficie::cmdCalcular_Click() {
  // The grid lets the message loop run after every cell: a second Apply or a close
  // from there would write the same files at once.
  if (running_) return;
  running_ = true;
  working_ = true;
  cmdCalcular->setEnabled(false);
  cmdCancel->setEnabled(false);
  lblStatus->clear();  // the last operation's outcome
  // The pacing starts afresh, so the new operation's first step change is not judged against the
  // last one.
  pace_.Restart();
  // The operation's library work reports here, whichever window listened last.
  ListenToNewStatus();
  // An operation writes its files whole and replaces the listed surface only once they
  // are written: memory that runs out leaves both as they were.
  std::optional<Applied> applied;
  const bool ran = RunTellingOutOfMemory([&] { applied = apply(); });
  // working_ goes false before the final pace_ call, so the showProgress it triggers hides the bar
  // and stops writing step names over lblStatus.
  working_ = false;
  // The bar hidden at once. This showing may let the message loop run: the window
  // still refuses to close, as it has yet to refresh the list and show the outcome.
  pace_.Changed(true);
  // No value means nothing ran (no surface, a refusal), and lblStatus stays empty.
  if (applied) showOutcome(applied->outcome, applied->refresh);
  // Memory that ran out ended the operation, as a box has told: it did not finish.
  if (!ran) lblStatus->setText(Q(state_.Text(kNotFinishedText)));
  cmdCalcular->setEnabled(true);
  cmdCancel->setEnabled(true);
  running_ = false;
}

std::optional<frmOperacionesSuperficie::Applied> frmOperacionesSuperficie::apply() {
  if (!sup1_) return std::nullopt;
  (void)SkipFailureButOutOfMemory([&] { sup1_->Reindex(); });
  // The operation's first step, about the surface it works on.
  const auto begin = [&](int step) {
    steps_.SetSubject(SurfaceName(*sup1_));
    steps_.Begin(state_.Text(step));
  };
  double factor = 0;
  switch (operation_) {
    case Operation::Raise:
    case Operation::Scale: {
      // The range check runs before any step begins, so a refused offset or factor writes nothing.
      if (!readFactor(factor)) return std::nullopt;
      const ElevationChange change = operation_ == Operation::Raise ? RaiseBy(factor) : ScaleBy(factor);
      if (!KeepsElevationsInRange(*sup1_, change)) {
        Refuse(state_, kBeyondTheNumbersText, txtFactor->text().toStdString());
        return std::nullopt;
      }
      begin(kChangingElevationsText);
      return Applied{operations_.ChangeSurface(*sup1_, [&](TriangleMesh& s) { s.ChangeElevations(change); }), true};
    }
    case Operation::Grid: {
      std::int32_t side = 0;
      (void)SkipFailure([&] { side = RoundToInt32(TypedNumber(txtFactor->text().toStdString())); });
      if (side < 2) {
        CurrentDesktop().MessageBox(state_.Text(76), vbOKOnly, "");
        return std::nullopt;
      }
      begin(kSquareGridText);
      // A grid's outcome does not refill the explorer's list.
      return Applied{operations_.SquareGrid(*sup1_, side), false};
    }
    case Operation::Merge:
      // A merge without a matching second surface returns without a message.
      if (!sup2_) return std::nullopt;
      begin(kMergingText);
      return Applied{operations_.MergeSurfaces(*sup1_, sup2_), true};
    case Operation::Split:
      // The cut elevation is read like a factor, with no range check.
      if (!readFactor(factor)) return std::nullopt;
      begin(kSplittingText);
      return Applied{operations_.SplitAtElevation(*sup1_, factor), true};
    case Operation::None: break;
  }
  return std::nullopt;
}

bool frmOperacionesSuperficie::readFactor(double& value) {
  const std::string typed = txtFactor->text().toStdString();
  // The typed text is put into number form first, and both the check for a leading number and its
  // reading must pass.
  const std::string text = TypedNumberText(typed);
  // An empty or non-numeric factor would read as 0 and flatten or keep the surface
  // while its files are rewritten.
  if (!HasLeadingNumber(text) || !SkipFailure([&] { value = LeadingNumber(text); })) {
    return Refuse(state_, kNotANumberText, typed);
  }
  return true;
}

void frmOperacionesSuperficie::showOutcome(const OperationOutcome& outcome, bool refresh) {
  if (outcome.refused) {
    lblStatus->clear();  // the step that did not run
    return;
  }
  // The list is refilled before the status is set, so the surfaces it shows are the changed ones.
  if (refresh) refreshList_();
  const bool finished = outcome.failed.empty();
  lblStatus->setText(Q(state_.Text(finished ? 75 : kNotFinishedText)));
  // Painting the status at once keeps it visible behind the failure message that ShowFailures may
  // open.
  lblStatus->repaint();
  ShowFailures(state_, kNotFinishedText, outcome.failed);
}

void frmOperacionesSuperficie::ListenToNewStatus() {
  // Any earlier status is dropped first, so only the newest one reports to this window.
  stopListening();
  status_ = std::make_shared<Status>();
  // Phase codes from the library are shown under the names that operations_.Rebuild gives them.
  steps_.Follow(*status_, [this](const std::string& code) { return operations_.Rebuild.PhaseName(code); });
  status_->OnEscKeyPressed([this](bool& Cancel) { Status_EscKeyPressed(Cancel); });
  status_->Listen();
}

void frmOperacionesSuperficie::stopListening() {
  // Safe to call when nothing is listening: a null status is skipped.
  if (status_) status_->StopListening();
  status_.reset();
}

void frmOperacionesSuperficie::showProgress() {
  // The step's name first: the bar repaints at once when its value changes.
  if (working_) lblStatus->setText(Q(steps_.Step()));
  // The bar shows only while the work runs, so a pace call that comes after it hides the bar.
  ProgressBar1->setVisible(working_);
  ProgressBar1->setValue(steps_.Percent());
}

void frmOperacionesSuperficie::Status_EscKeyPressed(bool& Cancel) {
  // Any answer but Yes leaves Cancel as it was and lets the work go on.
  if (CurrentDesktop().MessageBox(state_.Text(1), vbYesNo + vbQuestion, state_.Text(2)) != vbYes) return;
  Cancel = true;
  stopListening();
  // The process ends with code 1 once the status no longer calls back.
  CurrentDesktop().EndProcess(1);
}

void frmOperacionesSuperficie::closeEvent(QCloseEvent* event) {
  // Refusing while running_ keeps the window alive until the outcome has been shown.
  if (running_) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace qorven
