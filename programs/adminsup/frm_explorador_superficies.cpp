/*
 * Builds the surface explorer and runs the administrator's actions on the surfaces held in
 * AdminState. Load takes the project name and surfaces folder from the command line, hands each
 * file LoadSurfaceFolder finds for "dsp" to AddSurfaceFile, and names the skipped ones in Label3.
 * Each list row stands for the surface at the same index of state_.Surfaces, so every change to
 * that vector must be followed by RefreshSurfaceList. The buttons open the rename,
 * frmStatSuperficie, operations and colouring windows as children, or import, save, delete and
 * export LandXML directly. Closing waits while an operations or colouring child is running.
 */
#include "programs/adminsup/frm_explorador_superficies.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/ui/desktop.h"
#include "platform/ui/out_of_memory.h"
#include "platform/ui/topmost.h"
#include "platform/ui/window_placement.h"
#include "programs/adminsup/frm_colores_superficie.h"
#include "programs/adminsup/frm_copia_superficie.h"
#include "programs/adminsup/frm_operaciones_superficie.h"
#include "programs/adminsup/frm_stat_superficie.h"
#include "programs/adminsup/landxml_export.h"
#include "programs/adminsup/surface_file_sets.h"
#include "programs/adminsup/widgets.h"
#include "programs/common/command_line.h"
#include "programs/common/skip_failure.h"
#include "programs/common/surface_folder.h"
#include "qorven_version.h"
#include "surface/support/number_text.h"

namespace qorven {

using namespace widgets;

namespace {

// The list's five columns, left to right: the text of the heading, the width and
// where the texts sit. The headings and the rows both follow this one table.
struct ListColumn {
  // The number of the heading's text in state_.Text.
  int heading;
  int width;
  Qt::Alignment alignment;
};
// The widths add to 570 pixels, which the constructor turns into the list's minimum width.
constexpr ListColumn kListColumns[5] = {{21, 170, Qt::AlignLeft | Qt::AlignVCenter},
                                        {22, 90, Qt::AlignRight | Qt::AlignVCenter},
                                        {23, 90, Qt::AlignRight | Qt::AlignVCenter},
                                        {24, 110, Qt::AlignRight | Qt::AlignVCenter},
                                        {25, 110, Qt::AlignRight | Qt::AlignVCenter}};

}  // namespace

// Rebuilds every row from state_.Surfaces in order, so row n is always surface n; SelectedSurface
// depends on this. Columns 3 and 4 are the lowest and highest elevations from the extents, with
// three decimals.
void RefreshSurfaceList(QTreeWidget& list, const AdminState& state) {
  list.clear();
  list.setColumnCount(5);
  for (const auto& surface : state.Surfaces) {
    double xmin, ymin, zmin, xmax, ymax, zmax;
    surface->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
    auto* row = new QTreeWidgetItem(&list);
    row->setText(0, Q(SurfaceName(*surface)));
    row->setText(1, Q(NumberText(surface->PointCount)));
    row->setText(2, Q(NumberText(surface->TriangleCount)));
    row->setText(3, Q(FormatNumber(zmin, "0.000")));
    row->setText(4, Q(FormatNumber(zmax, "0.000")));
    for (int column = 0; column < 5; ++column) row->setTextAlignment(column, kListColumns[column].alignment);
  }
  // No row is left chosen, so actions that need a selection do nothing until the user clicks a row
  // again.
  list.clearSelection();
  list.setCurrentItem(nullptr);
}

// exportPace_ calls showExportProgress at its own pace when the LandXML export reports a change.
FrmExploradorSuperficies::FrmExploradorSuperficies(AdminState& state)
    : state_(state),
      Label1(Label("Label1")),
      lblProyecto(Label("lblProyecto", "lblProyecto")),
      Label2(Label("Label2")),
      lblRuta(Label("lblRuta")),
      ListBox1(new QTreeWidget),
      cmdActual(Button("cmdActual")),
      cmdImportar(Button("cmdImportar")),
      cmdExport(Button("cmdExport")),
      cmdRenombrar(Button("cmdRenombrar")),
      cmdEliminar(Button("cmdEliminar")),
      cmdCancel(Button("cmdCancel")),
      cmdAyuda(Button("cmdAyuda")),
      cmdSurfop(Button("cmdSurfop")),
      cmdColores(Button("cmdColores")),
      cmdExportar(Button("cmdExportar", "Exportar  LandXML")),
      ProgressBar1(new QProgressBar),
      Label3(Label("Label3")),
      exportPace_(*this, [this] { showExportProgress(); }) {
  setWindowTitle("Administrador de Superficies");
  ListBox1->setObjectName("ListBox1");
  ListBox1->setColumnCount(5);
  // Headings ignore clicks, so nothing reorders the rows away from the order of state_.Surfaces.
  ListBox1->header()->setSectionsClickable(false);
  ListBox1->header()->setStretchLastSection(false);
  for (int column = 0; column < 5; ++column) {
    ListBox1->setColumnWidth(column, kListColumns[column].width);
    ListBox1->headerItem()->setTextAlignment(column, kListColumns[column].alignment);
  }
  ListBox1->setRootIsDecorated(false);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter sees Shift+left presses on the rows before the list does; see eventFilter.
  ListBox1->viewport()->installEventFilter(this);
  ProgressBar1->setObjectName("ProgressBar1");
  // Hidden until an export reports a positive maximum.
  ProgressBar1->setVisible(false);

  auto* heading = new QGridLayout;
  heading->addWidget(Label1, 0, 0);
  heading->addWidget(lblProyecto, 0, 1);
  heading->addWidget(Label2, 1, 0);
  heading->addWidget(lblRuta, 1, 1);
  heading->setColumnStretch(1, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {cmdActual, cmdImportar, cmdExport, cmdRenombrar, cmdEliminar, cmdSurfop, cmdColores,
                              cmdExportar, cmdAyuda, cmdCancel}) {
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(ListBox1, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addLayout(body, 1);
  layout->addWidget(ProgressBar1);
  layout->addWidget(Label3);
  int listWidth = 0;
  for (const ListColumn& column : kListColumns) listWidth += column.width;
  // 570 plus two frame widths plus a scroll bar's width, so all five columns fit with the vertical
  // scroll bar showing.
  ListBox1->setMinimumWidth(listWidth + 2 * ListBox1->frameWidth() +
                            ListBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  resize(sizeHint().width(), 440);

  connect(ListBox1, &QTreeWidget::itemClicked, this, [this] { onListClick(); });
  connect(ListBox1, &QTreeWidget::itemDoubleClicked, this, [this] { onListDoubleClick(); });
  connect(cmdActual, &QPushButton::clicked, this, [this] { onActual(); });
  connect(cmdImportar, &QPushButton::clicked, this, [this] { ImportarSuperficie(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] { onExport(); });
  connect(cmdRenombrar, &QPushButton::clicked, this, [this] { onRenombrar(); });
  connect(cmdEliminar, &QPushButton::clicked, this, [this] { onEliminar(); });
  connect(cmdSurfop, &QPushButton::clicked, this, [this] { onSurfop(); });
  // A new colouring window on each click, parented to this window so closeEvent can find it while
  // it runs; Load runs after show.
  connect(cmdColores, &QPushButton::clicked, this, [this] {
    if (state_.Surfaces.empty()) return;
    auto* colours = new frmColoresSuperficie(state_, this);
    PlaceBeside(*colours, *this);
    colours->show();
    colours->Load();
  });
  connect(cmdExportar, &QPushButton::clicked, this, [this] { exportLandXml(); });
  connect(cmdAyuda, &QPushButton::clicked, this, [this] { CurrentDesktop().ShowHelp(state_.HelpFile, 302); });
  // Cancel ends the whole process through the desktop with exit code 0 instead of calling close().
  connect(cmdCancel, &QPushButton::clicked, this, [] { CurrentDesktop().EndProcess(0); });
}

FrmExploradorSuperficies::~FrmExploradorSuperficies() = default;

// The status callback keeps the phase text and always passes true to Changed; the progress
// callback keeps maximum and value and passes true only on the last step, where value equals
// maximum.
void FrmExploradorSuperficies::exportLandXml() {
  exportPace_.Restart();
  // The document is written whole or not at all.
  (void)RunTellingOutOfMemory([&] {
    ExportLandXML(state_, {[this](const std::string& text) {
                             exportStatus_ = text;
                             exportPace_.Changed(true);  // a new phase, or the end
                           },
                           [this](int maximum, int value) {
                             exportMaximum_ = maximum;
                             exportValue_ = value;
                             exportPace_.Changed(value == maximum);
                           }});
  });
}

// The label follows every status; the bar stays hidden while the maximum is zero or below, as
// before the first progress report, and once shown this method never hides it again.
void FrmExploradorSuperficies::showExportProgress() {
  Label3->setText(Q(exportStatus_));
  if (exportMaximum_ <= 0) return;
  ProgressBar1->setVisible(true);
  ProgressBar1->setMaximum(exportMaximum_);
  ProgressBar1->setValue(exportValue_);
}

// Returns false only when the command line has fewer than two '^'-separated fields; for example
// "Demo^surfaces" gives ProjectName "Demo" and SurfacesFolder "surfaces". Surfaces are cleared
// first so a second Load does not list them twice.
bool FrmExploradorSuperficies::Load(const std::string& commandLine) {
  SetTopmost(this, true);
  state_.Surfaces.clear();
  const std::vector<std::string> fields = SplitFields(commandLine, '^');
  if (fields.size() < 2) return Refuse(state_, kNoSurfacesFolderText, commandLine);
  state_.ProjectName = fields[0];
  state_.SurfacesFolder = fields[1];
  // The files not listed, named in the status line: those that do not load, and
  // those that carry the name of a surface whose own file is another.
  std::string unreadable, taken;
  // Joins entries with ", ": adding "a.dsp" then "b.dsp" gives "a.dsp, b.dsp".
  const auto add = [](std::string& names, const std::string& entry) { names += (names.empty() ? "" : ", ") + entry; };
  LoadSurfaceFolder(state_.SurfacesFolder, "dsp", [&](const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    const AddOutcome added = AddSurfaceFile(state_, path);
    switch (added.result) {
      case AddResult::Unreadable: add(unreadable, file); break;
      // The entry names the file and, in brackets, the surface name already held by another file.
      case AddResult::NameTaken: add(taken, file + " (" + added.name + ")"); break;
      case AddResult::Listed:
      case AddResult::NotAdded: break;
    }
  });
  std::string status;
  // The status is the unreadable part, then "; " and the name-taken part; when nothing was skipped
  // Label3 is cleared.
  if (!unreadable.empty()) status = state_.Text(kUnreadableText) + " " + unreadable;
  if (!taken.empty()) status += (status.empty() ? "" : "; ") + state_.Text(kNameTakenText) + " " + taken;
  Label3->setText(Q(status));
  RefreshSurfaceList();
  lblProyecto->setText(Q(state_.ProjectName));
  lblRuta->setText(Q(state_.SurfacesFolder));
  // The captions come from state_.Text, so they are set after the state is loaded.
  setCaptions();
  return true;
}

void FrmExploradorSuperficies::setCaptions() {
  setWindowTitle(Q(state_.Text(2) + " " + QORVEN_VERSION_TEXT));
  // Pairs a control with its text number; only QLabel and QPushButton controls take the text, and
  // cmdSurfop is set apart below.
  const std::pair<QWidget*, int> captions[] = {
      {Label1, 3},       {Label2, 4},       {cmdActual, 7},  {cmdImportar, 8}, {cmdExport, 9},
      {cmdRenombrar, 10}, {cmdEliminar, 11}, {cmdCancel, 13}, {cmdAyuda, 14},   {cmdColores, 46}};
  for (const auto& [control, n] : captions) {
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(Q(state_.Text(n)));
    if (auto* button = qobject_cast<QPushButton*>(control)) button->setText(Q(state_.Text(n)));
  }
  for (int column = 0; column < 5; ++column) {
    ListBox1->headerItem()->setText(column, Q(state_.Text(kListColumns[column].heading)));
  }
  cmdSurfop->setText(Q(state_.Text(43)));
}

void FrmExploradorSuperficies::RefreshSurfaceList() { qorven::RefreshSurfaceList(*ListBox1, state_); }

bool FrmExploradorSuperficies::hasRows() const { return ListBox1->topLevelItemCount() > 0; }

// Null when no row is current, when the current row is not selected, or when its index falls
// outside state_.Surfaces. In multi-selection only the current row counts.
std::shared_ptr<TriangleMesh> FrmExploradorSuperficies::SelectedSurface() const {
  QTreeWidgetItem* item = ListBox1->currentItem();
  if (item == nullptr || !item->isSelected()) return nullptr;
  const int row = ListBox1->indexOfTopLevelItem(item);
  if (row < 0 || row >= static_cast<int>(state_.Surfaces.size())) return nullptr;
  return state_.Surfaces[static_cast<std::size_t>(row)];
}

// A Shift+left press switches the list to multi-selection before the press is handled, so that
// click already adds to the selection; onEliminar switches it back. The press is still passed on.
bool FrmExploradorSuperficies::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ShiftModifier) {
      ListBox1->setSelectionMode(QAbstractItemView::MultiSelection);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Only direct children are checked, and only the operations and colouring windows; a running one
// makes the close be ignored.
void FrmExploradorSuperficies::closeEvent(QCloseEvent* event) {
  // The operations and colouring windows let the message loop run while they work,
  // and they go with the explorer: it stays until they are done.
  for (QObject* child : children()) {
    const auto* operations = dynamic_cast<const frmOperacionesSuperficie*>(child);
    const auto* colouring = dynamic_cast<const frmColoresSuperficie*>(child);
    if ((operations != nullptr && operations->Running()) || (colouring != nullptr && colouring->Running())) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

// Escape goes through close(), and so through the wait in closeEvent.
void FrmExploradorSuperficies::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Makes the clicked surface current and rebuilds its index; a failure of Reindex is skipped and
// the surface stays current.
void FrmExploradorSuperficies::onListClick() {
  const std::shared_ptr<TriangleMesh> surface = SelectedSurface();
  if (!hasRows() || !surface) return;
  state_.CurrentSurface = surface;
  (void)SkipFailure([&] { surface->Reindex(); });
}

// Each double click opens a new frmStatSuperficie window for the selected surface.
void FrmExploradorSuperficies::onListDoubleClick() {
  const std::shared_ptr<TriangleMesh> surface = SelectedSurface();
  if (!hasRows() || !surface) return;
  auto* window = new frmStatSuperficie(state_, surface, this);
  PlaceOver(*window, this);
  window->show();
}

// Makes the selected surface current without rebuilding its index, unlike a click.
void FrmExploradorSuperficies::onActual() {
  const std::shared_ptr<TriangleMesh> surface = SelectedSurface();
  if (hasRows() && surface) state_.CurrentSurface = surface;
}

void FrmExploradorSuperficies::onExport() {
  if (!state_.Surfaces.empty()) saveSurfaceAs();
}

void FrmExploradorSuperficies::onRenombrar() {
  // The rename window shows the selected row's surface; without one it cannot open.
  const std::shared_ptr<TriangleMesh> surface = SelectedSurface();
  if (state_.Surfaces.empty() || !surface) return;
  // The rename window refreshes this list whether or not the rename succeeds.
  auto* window = new frmCopiaSuperficie(state_, surface, [this] { RefreshSurfaceList(); }, this);
  PlaceOver(*window, this);
  window->show();
}

// Returning to single selection ends any Shift multi-selection, whether or not anything was
// deleted.
void FrmExploradorSuperficies::onEliminar() {
  if (state_.Surfaces.empty()) return;
  confirmDeleteSurfaces();
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
}

// One operations window is created and then reused while it exists; it refreshes this list through
// the callback after its work.
void FrmExploradorSuperficies::onSurfop() {
  if (!hasRows()) return;
  if (!operations_) {
    operations_ = new frmOperacionesSuperficie(state_, [this] { RefreshSurfaceList(); }, this);
    PlaceBeside(*operations_, *this);
  }
  operations_->show();
  operations_->raise();
  operations_->activateWindow();
  RefreshSurfaceList();
}

void FrmExploradorSuperficies::fileSuperficie() {
  // SaveSurfaceAs asks before it replaces a surface, about its whole set of files
  // and whatever spelling of its name was typed.
  const std::string chosen =
      CurrentDesktop().SaveFileName(state_.Text(18), state_.SurfacesFolder, state_.Text(19) + " (*.dsp)",
                                    ReplaceQuestion::Caller);
  // A cancelled dialog leaves savePath_ empty.
  if (!chosen.empty()) savePath_ = chosen;
}

void FrmExploradorSuperficies::ImportarSuperficie() {
  const std::string chosen =
      CurrentDesktop().OpenFileName("Importar superficie", state_.SurfacesFolder, state_.Text(19) + " (*.dsp)");
  if (chosen.empty()) return;
  const AddOutcome added = AddSurfaceFile(state_, chosen);
  switch (added.result) {
    // Each refusal is shown to the user; the list is refreshed in every case.
    case AddResult::Unreadable: Refuse(state_, kUnreadableText, chosen); break;
    case AddResult::NameTaken: Refuse(state_, kNameTakenText, added.name); break;
    case AddResult::Listed:
    case AddResult::NotAdded: break;
  }
  RefreshSurfaceList();
}

void FrmExploradorSuperficies::saveSurfaceAs() {
  // Cleared first so that an empty list or a cancelled dialog stops the save instead of reusing an
  // earlier path.
  savePath_.clear();
  if (hasRows()) fileSuperficie();
  if (savePath_.empty()) return;
  SaveSurfaceAs(state_, savePath_);
  RefreshSurfaceList();
}

// Names are read from the selected rows before anything is deleted, so row indices are never used
// after state_.Surfaces changes. The question lists each name on its own line, and a failed
// deletion is skipped so the rest still go.
void FrmExploradorSuperficies::confirmDeleteSurfaces() {
  if (!hasRows()) return;
  std::vector<std::string> names;
  std::string question = state_.Text(20) + " ";
  for (int row = 0; row < ListBox1->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = ListBox1->topLevelItem(row);
    if (!item->isSelected()) continue;
    names.push_back(item->text(0).toStdString());
    question += "\r\n" + names.back();
  }
  if (CurrentDesktop().MessageBox(question, vbYesNo, "QORVEN") != vbYes) return;
  for (const std::string& name : names) (void)SkipFailure([&] { DeleteSurface(state_, name); });
  RefreshSurfaceList();
}

}  // namespace qorven
