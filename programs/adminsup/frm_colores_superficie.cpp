/*
 * Lets the user colour a loaded surface by elevation or by slope, using a palette of ranges: each
 * row holds a lower bound, an upper bound and red, green and blue fields. Load hooks the library's
 * progress and Esc events, sets captions from the message list, fills the surface and palette
 * combos, then runs onSurfaceChosen and onPaletteChosen for the first entries. Choosing a palette
 * reads its .rgb file, shows the ranges as tab-separated rows in List1 and writes them to the
 * surface's own .rgb file. The edit buttons change those rows; Apply reads them back and writes
 * the surface's .col file, with running_, percent_ and pace_ driving the progress bar and keeping
 * the window open.
 */
#include "programs/adminsup/frm_colores_superficie.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <cmath>

#include "platform/registry/case_fold.h"
#include "platform/registry/program_folder.h"
#include "platform/ui/desktop.h"
#include "platform/ui/out_of_memory.h"
#include "platform/ui/topmost.h"
#include "platform/ui/window_placement.h"
#include "programs/adminsup/frm_paleta.h"
#include "programs/adminsup/palette_ranges.h"
#include "programs/adminsup/surface_file_sets.h"
#include "programs/adminsup/widgets.h"
#include "programs/common/leading_number.h"
#include "programs/common/skip_failure.h"
#include "programs/common/surface_folder.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "surface/support/number_text.h"
#include "surface/support/rounding.h"
#include "surface/support/surface_name.h"

namespace qorven {
namespace {

using namespace widgets;

// The colour sample's widths in the picker's full and compact layouts.
constexpr int kSampleWidth = 96;
constexpr int kCompactSampleWidth = 40;
constexpr int kListTabStop = 80;  // pixels; Qt's default tab stop for item texts

std::string S(const QString& text) { return text.toStdString(); }

// Removes leading blanks only; tabs and other white space stay.
std::string TrimLeft(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// Always gives at least one field: "" gives one empty field, and "a\tb\t" gives "a", "b" and "".
// When no tab is left, the count tab - start exceeds the rest, so substr takes the rest.
std::vector<std::string> SplitTabs(const std::string& entry) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = entry.find('\t', start);
    fields.push_back(entry.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The inverse of SplitTabs: the fields joined with one tab between each two.
std::string JoinTabs(const ColourRange& fields) {
  std::string entry;
  for (std::size_t f = 0; f < fields.size(); ++f) entry += (f > 0 ? "\t" : "") + fields[f];
  return entry;
}

// The palette file's lines, none when it holds none.
LineTable ReadPalette(const std::string& path) {
  try {
    return ReadLines(path, " ", LineEnds::CrLfPairs, false);
  } catch (const AutomationError& e) {
    // Only errInvalidProcedureCall counts as a palette with no lines; any other error goes on to
    // the caller.
    if (e.Number() != errInvalidProcedureCall) throw;
    return {};
  }
}

// The file of the folder with that name, compared without regard to case as the
// palette names are shown in capitals; the name itself when none matches.
std::string FileOfFolder(const std::string& folder, const std::string& name) {
  const FileNameList found = ListFiles(folder + name);
  // Element 0 of ListFiles's result is empty, so element 1 is the first match.
  return folder + (found.size() > 1 ? found[1] : name);
}

int Component(const std::string& field) {
  // A value past the int32 range gives 0; any other is rounded and held in 0 to 255, so "300"
  // gives 255 and "-4" gives 0.
  const double value = LeadingNumber(field);
  return std::abs(value) < 2147483647.0 ? std::clamp(RoundToInt32(value), 0, 255) : 0;
}

}  // namespace

frmColoresSuperficie::frmColoresSuperficie(AdminState& state, QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      Combo1(new QComboBox),
      Combo2(new QComboBox),
      Text1(TextBox("Text1")),
      Text2(TextBox("Text2")),
      Text3(TextBox("Text3", "1.0")),
      Text4(TextBox("Text4")),
      Text5(TextBox("Text5")),
      Text6(TextBox("Text6")),
      List1(new QListWidget),
      Show_Selected(Button("Show_Selected")),
      Picture1(Label("Picture1")),
      Label14(Label("Label14", "RGB")),
      Label7(Label("Label7")),
      Label9(Label("Label9")),
      lblAlertas(Label("lblAlertas")),
      ProgressBar1(new QProgressBar),
      cmdCalcular(Button("cmdCalcular", "Apply")),
      cmdCancel(Button("cmdCancel", "Cancel")),
      cmdAyuda(Button("cmdAyuda", "Help")),
      cmdLeer(Button("cmdLeer", "Abrir...")),
      cmdGuardarcomo(Button("cmdGuardarcomo", "Guardar como...")),
      cmdAgregar(Button("cmdAgregar", "Agregar")),
      cmdModificar(Button("cmdModificar", "Modificar")),
      cmdEliminar(Button("cmdEliminar", "Eliminar")),
      run_([this](bool began) {
        // run_ reports here: its percent is kept for showProgress, which pace_ calls at its own
        // rhythm.
        percent_ = run_.Percent();
        pace_.Changed(began);
      }),
      pace_(*this, [this] { showProgress(); }) {
  setObjectName("frmColoresSuperficie");
  setWindowTitle("Colores de Superficie");
  setAttribute(Qt::WA_DeleteOnClose);
  Combo1->setObjectName("Combo1");
  Combo2->setObjectName("Combo2");
  List1->setObjectName("List1");
  ProgressBar1->setObjectName("ProgressBar1");
  QSizePolicy keepsItsPlace = ProgressBar1->sizePolicy();
  // The hidden bar keeps its room, so showing it during a run does not shift the rows around it.
  keepsItsPlace.setRetainSizeWhenHidden(true);
  ProgressBar1->setSizePolicy(keepsItsPlace);
  ProgressBar1->setVisible(false);
  Show_Selected->setToolTip("Sample Colour");
  Show_Selected->setFixedSize(kSampleWidth, 24);
  // A sunken box, so that the sample shows before any colour is set.
  Show_Selected->setStyleSheet("QPushButton { border: 2px inset gray; }");
  Text4->setReadOnly(true);
  // Room for a range's five fields, which the list shows at its tab stops.
  List1->setMinimumWidth(4 * kListTabStop + List1->fontMetrics().horizontalAdvance("00000") + 40);

  QLabel* lblSurflist = Label("lblSurflist");
  // The object names of the row captions and the message texts they take in Load.
  const std::pair<const char*, int> labels[] = {{"Label1", 48}, {"Label2", 49}, {"Label3", 50}, {"Label4", 52},
                                                {"Label5", 53}, {"Label6", 71}, {"Label8", 55}, {"Label12", 54}};
  auto* layout = new QGridLayout(this);
  layout->addWidget(lblSurflist, 0, 0);
  layout->addWidget(Combo1, 0, 1, 1, 3);
  // Load replaces each control's text with message text n, so the captions given here show only
  // until then.
  captions_ = {{lblSurflist, 1}, {cmdAyuda, 40},      {cmdCalcular, 41},  {cmdCancel, 42},  {cmdLeer, 8},
               {cmdAgregar, 56}, {cmdModificar, 57}, {cmdEliminar, 58}, {cmdGuardarcomo, 59}, {Label7, 60},
               {Label9, 61}};
  // named follows labels: named[5] is Label6, named[6] is Label8 beside the sample and named[7] is
  // Label12 beside the list.
  QLabel* named[8];
  for (int i = 0; i < 8; ++i) {
    named[i] = Label(labels[i].first);
    captions_.push_back({named[i], labels[i].second});
  }
  layout->addWidget(named[0], 1, 0);
  layout->addWidget(Combo2, 1, 1, 1, 3);
  layout->addWidget(named[1], 2, 0);
  layout->addWidget(Text1, 2, 1);
  layout->addWidget(named[2], 2, 2);
  layout->addWidget(Text2, 2, 3);
  layout->addWidget(named[3], 3, 0);
  layout->addWidget(Text3, 3, 1);
  layout->addWidget(named[4], 4, 0);
  layout->addWidget(Text4, 4, 1, 1, 2);
  layout->addWidget(cmdLeer, 4, 3);
  layout->addWidget(named[5], 5, 0);
  layout->addWidget(Picture1, 5, 1, 1, 3);
  layout->addWidget(named[7], 6, 0);
  layout->addWidget(List1, 6, 1, 1, 3);
  layout->addWidget(Label7, 7, 0);
  layout->addWidget(Text5, 7, 1);
  layout->addWidget(Label9, 7, 2);
  layout->addWidget(Text6, 7, 3);
  layout->addWidget(named[6], 8, 0);
  layout->addWidget(Show_Selected, 8, 1);
  layout->addWidget(Label14, 8, 2, 1, 2);
  layout->addWidget(cmdAgregar, 9, 0);
  layout->addWidget(cmdModificar, 9, 1);
  layout->addWidget(cmdEliminar, 9, 2);
  layout->addWidget(cmdGuardarcomo, 9, 3);
  layout->addWidget(lblAlertas, 10, 0, 1, 4);
  layout->addWidget(ProgressBar1, 11, 0, 1, 4);
  layout->addWidget(cmdCalcular, 12, 1);
  layout->addWidget(cmdCancel, 12, 2);
  layout->addWidget(cmdAyuda, 12, 3);

  // activated fires only on the user's choice, not on setCurrentIndex, so Load calls the two
  // handlers itself.
  connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { onSurfaceChosen(); });
  connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this] { onPaletteChosen(); });
  connect(List1, &QListWidget::itemClicked, this, [this] { onRangeClicked(); });
  connect(cmdCalcular, &QPushButton::clicked, this, [this] { onApply(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(cmdAyuda, &QPushButton::clicked, this, [this] { CurrentDesktop().ShowHelp(state_.HelpFile, 1038); });
  connect(cmdLeer, &QPushButton::clicked, this, [this] { onOpenPalette(); });
  connect(cmdGuardarcomo, &QPushButton::clicked, this, [this] { onSavePalette(); });
  connect(cmdAgregar, &QPushButton::clicked, this, [this] { onAdd(); });
  connect(cmdModificar, &QPushButton::clicked, this, [this] { onChange(); });
  connect(cmdEliminar, &QPushButton::clicked, this, [this] { onRemove(); });
  connect(Show_Selected, &QPushButton::clicked, this, [this] { onSampleClicked(); });
}

frmColoresSuperficie::~frmColoresSuperficie() {
  // No library event may reach a window that is gone.
  if (status_) status_->Enabled = false;
  if (picker_) picker_->close();
}

// Setup that needs the message list and the loaded surfaces happens here, not in the constructor.
// An AutomationError stops it where it stands and is shown with its number and description; the
// steps before it stay done.
void frmColoresSuperficie::Load() {
  try {
    SetTopmost(this, true);
    // status_ is kept so that the destructor can switch its events off.
    status_ = std::make_shared<Status>();
    status_->OnProgress([this](std::int32_t& percent) {
      percent_ = percent;
      pace_.Changed();
    });
    status_->OnEscKeyPressed([this](bool& cancel) {
      // Esc during a library run asks message text 1 with Yes and No buttons; Yes cancels the run
      // and ends the process with code 0.
      if (CurrentDesktop().MessageBox(text(1), vbYesNo + vbQuestion, text(2)) == vbYes) {
        cancel = true;
        CurrentDesktop().EndProcess(0);
      }
    });
    status_->Listen();
    setWindowTitle(Q(text(38)));
    for (const auto& [control, n] : captions_) {
      if (auto* label = qobject_cast<QLabel*>(control)) label->setText(Q(text(n)));
      if (auto* button = qobject_cast<QPushButton*>(control)) button->setText(Q(text(n)));
    }
    Combo1->clear();
    for (const auto& surface : state_.Surfaces) Combo1->addItem(Q(surface->Tag.ToText()));
    Combo1->setCurrentIndex(0);
    // With no surfaces loaded the combo is empty and onSurfaceChosen returns at once.
    onSurfaceChosen();

    ListFolderFiles(state_, ProgramFolder(), "rgb");
    Combo2->clear();
    // Starts at 1 because element 0 of FolderFiles is empty.
    for (std::size_t i = 1; i < state_.FolderFiles.size(); ++i) {
      // The name is cut at its first full stop, so "a.b.rgb" shows as "A", trimmed and in
      // capitals; FileOfFolder later finds the file again without regard to case.
      const std::string name = state_.FolderFiles[i].substr(0, state_.FolderFiles[i].find('.'));
      Combo2->addItem(Q(InCapitals(S(Q(name).trimmed()))));
    }
    // A folder without palettes raises 380; the catch shows it, and onPaletteChosen is never
    // reached.
    if (Combo2->count() == 0) Raise(380, "Invalid property value");
    Combo2->setCurrentIndex(0);
    onPaletteChosen();
  } catch (const AutomationError& e) {
    CurrentDesktop().MessageBox("Error: " + std::to_string(e.Number()) + " " + e.Description(), vbOKOnly, "");
  }
}

// The first surface whose name matches the combo's text in capitals becomes both sup1_ and the
// state's current surface, and its lowest and highest elevations fill Text1 and Text2 with three
// decimals. When no name matches, nothing changes except the cleared alert.
void frmColoresSuperficie::onSurfaceChosen() {
  if (state_.Surfaces.empty()) return;
  const std::string chosen = InCapitals(S(Combo1->currentText()));
  for (const auto& surface : state_.Surfaces) {
    if (InCapitals(surface->Tag.ToText()) != chosen) continue;
    sup1_ = surface;
    state_.CurrentSurface = surface;
    double xmin, ymin, zmin, xmax, ymax, zmax;
    surface->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
    Text1->setText(Q(FormatNumber(zmin, "0.000")));
    Text2->setText(Q(FormatNumber(zmax, "0.000")));
    break;
  }
  lblAlertas->clear();
}

bool frmColoresSuperficie::slopePalette() const {
  // The slope palette is the one whose shown name equals message text 67, without leading blanks
  // and in capitals, the form in which the combo shows names.
  return S(Combo2->currentText()) == InCapitals(TrimLeft(text(67)));
}

void frmColoresSuperficie::fillList(const std::vector<ColourRange>& ranges) {
  List1->clear();
  for (const ColourRange& range : ranges) List1->addItem(Q(JoinTabs(range)));
}

void frmColoresSuperficie::onPaletteChosen() {
  List1->clear();
  lblAlertas->clear();
  if (state_.Surfaces.empty() || !state_.CurrentSurface) return;
  try {
    const std::shared_ptr<TriangleMesh> surface = state_.CurrentSurface;
    const std::string name = surface->Tag.ToText();
    // A surface name that cannot name a file is refused before any path is built from it.
    if (!IsPlainName(name)) Raise(errBadFileNameOrNumber, text(kNotPlainNameText) + " " + name);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    surface->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
    // Typed bounds are cut toward zero, then kept inside the surface's own cut range: with zmin
    // 12.7 and 5 typed, lowest becomes 12 and Text1 shows "12.00".
    double lowest = std::trunc(TypedNumber(S(Text1->text())));
    double highest = std::trunc(TypedNumber(S(Text2->text())));
    // Cleared first, so a failure before the new path is found leaves no path from the previous
    // palette.
    palettePath_.clear();
    if (lowest < std::trunc(zmin)) {
      lowest = std::trunc(zmin);
      Text1->setText(Q(FormatNumber(lowest, "0.00")));
    }
    if (highest > std::trunc(zmax)) {
      highest = std::trunc(zmax);
      Text2->setText(Q(FormatNumber(highest, "0.00")));
    }
    const double interval = TypedNumber(S(Text3->text()));
    const std::string folder = WithTrailingSeparator(ProgramFolder());
    palettePath_ = FileOfFolder(folder, S(Combo2->currentText()) + ".rgb");
    const std::string legend = FileOfFolder(folder, S(Combo2->currentText()) + ".jpg");
    // Without a legend picture, the previous picture stays shown.
    if (FileExists(legend)) Picture1->setPixmap(QPixmap(Q(legend)));

    paletteLines_ = ReadPalette(palettePath_);
    std::vector<ColourRange> ranges;
    // A slope palette is used as read, with its bounds in degrees; an elevation palette is spread
    // from lowest to highest at the typed interval.
    if (slopePalette()) {
      Label7->setText(Q(text(60) + "(º):"));
      Label9->setText(Q(text(61) + "(º):"));
      ranges = LoadSurfacePalette(paletteLines_, LocaleDecimalSeparator());
    } else {
      Label7->setText(Q(text(60) + ":"));
      Label9->setText(Q(text(61) + "(m):"));
      ranges = BuildSurfacePalette(paletteLines_, interval, lowest, highest, LocaleDecimalSeparator());
    }
    fillList(ranges);
    // The shown ranges go to the surface's own .rgb file in the surfaces folder each time a
    // palette is chosen.
    WriteFileAtomically(state_.SurfacePath(name, ".rgb"), [&](std::ostream& out) { out << PaletteFileText(ranges); });
  } catch (const AutomationError& e) {
    CurrentDesktop().MessageBox(e.Description(), vbOKOnly, "");
  }
}

std::vector<ColourRange> frmColoresSuperficie::Ranges() const {
  std::vector<ColourRange> ranges;
  for (int i = 0; i < List1->count(); ++i) {
    ranges.push_back(SplitTabs(S(List1->item(i)->text())));
    if (ranges.back().size() < 5) ranges.back().resize(5);  // an opened palette line may lack fields
  }
  return ranges;
}

void frmColoresSuperficie::onApply() {
  if (running_ || !sup1_) return;  // a second Apply waits for the run to end
  // The state's current surface is preferred; sup1_ is used only when there is none.
  const std::shared_ptr<TriangleMesh> surface = state_.CurrentSurface ? state_.CurrentSurface : sup1_;
  const std::string name = surface->Tag.ToText();
  if (!IsPlainName(name)) {
    Refuse(state_, kNotPlainNameText, name);
    return;
  }
  // Set before the run, so that closeEvent keeps the window open and a second Apply returns at
  // once.
  running_ = true;
  // The colour file is written whole or not at all.
  const bool ran = RunTellingOutOfMemory([&] {
    (void)SkipFailure([&] { sup1_->Reindex(); });
    const bool bySlope = slopePalette();
    const std::vector<ColourRange> ranges = Ranges();
    const char separator = LocaleDecimalSeparator();
    // The alert shows text 63 in blue while the run lasts, text 64 once the file is written, and
    // nothing after a failure.
    lblAlertas->setStyleSheet("color: blue");
    lblAlertas->setText(Q(text(63)));
    pace_.Restart();
    run_.Begin(text(63));
    try {
      WriteFileAtomically(state_.SurfacePath(name, ".col"), [&](std::ostream& out) {
        // Each coloured line is written with a CR LF ending.
        const ColouredLineSink write = [&](const std::string& line) {
          out << line << "\r\n";
          pace_.Changed();  // the message loop runs at the pace's rhythm
        };
        const ColouringProgress progress = run_.Counter();
        if (bySlope) {
          ColourBySlope(*surface, ranges, separator, write, progress);
        } else {
          ColourByElevation(
              surface, TypedNumber(S(Text1->text()), separator), TypedNumber(S(Text3->text()), separator), ranges,
              separator, write,
              [&](const ColourRange& range) {
                const int red = Component(range[2]), green = Component(range[3]), blue = Component(range[4]);
                if (picker_) picker_->SetSelected(blue, green, red);
                SetSampleColour(blue, green, red);
              },
              progress);
        }
      });
      lblAlertas->setText(Q(text(64)));
    } catch (const AutomationError& e) {
      lblAlertas->clear();
      CurrentDesktop().MessageBox(e.Description(), vbOKOnly + vbCritical, "");
    }
  });
  // When the run did not finish, the alert is cleared.
  if (!ran) lblAlertas->clear();
  running_ = false;
  // percent_ at 100 with running_ false is what makes showProgress hide the bar.
  percent_ = 100;
  pace_.Changed(true);  // the bar hidden at once
}

void frmColoresSuperficie::onRangeClicked() {
  QListWidgetItem* item = List1->currentItem();
  if (item == nullptr) return;
  // The row is trimmed, split at tabs and padded to five fields, so a short row gives empty colour
  // fields instead of an index past the end.
  std::vector<std::string> fields = SplitTabs(S(item->text().trimmed()));
  fields.resize(std::max<std::size_t>(fields.size(), 5));
  Text5->setText(Q(fields[0]));
  Text6->setText(Q(fields[1]));
  SetSampleColour(Component(fields[2]), Component(fields[3]), Component(fields[4]));
  // The caption shows the fields as written in the row, not the clamped values used for the
  // sample.
  SetComponentsCaption("R: " + fields[2] + "  G: " + fields[3] + "  B: " + fields[4] + " ");
}

std::string frmColoresSuperficie::newEntry() const {
  // No row is made when either bound or pickColor is empty.
  if (Text5->text().isEmpty() || Text6->text().isEmpty() || pickColor.empty()) return {};
  try {
    const char separator = LocaleDecimalSeparator();
    // Each bound is read with the locale's decimal separator or a full stop and written again by
    // FullStopNumberText; pickColor supplies the rest of the row as it stands.
    return FullStopNumberText(LocaleOrFullStopNumber(S(Text5->text()), separator)) + "\t" +
           FullStopNumberText(LocaleOrFullStopNumber(S(Text6->text()), separator)) + "\t" + pickColor;
  } catch (const AutomationError&) {
    // A bound that is not a number is refused with text 92 and both typed values; nothing is added
    // or changed.
    Refuse(state_, kNotANumberText, S(Text5->text()) + " " + S(Text6->text()));
    return {};
  }
}

void frmColoresSuperficie::onAdd() {
  const std::string entry = newEntry();
  // Appended at the end, with no check for a duplicate row.
  if (!entry.empty()) List1->addItem(Q(entry));
}

void frmColoresSuperficie::onChange() {
  QListWidgetItem* item = List1->currentItem();
  // Needs a current row that is also selected.
  if (item == nullptr || !item->isSelected()) return;
  const std::string entry = newEntry();
  if (entry.empty()) return;
  // The changed row is removed and appended, so it moves to the end of the list.
  delete List1->takeItem(List1->row(item));
  List1->addItem(Q(entry));
}

void frmColoresSuperficie::onRemove() {
  QListWidgetItem* item = List1->currentItem();
  if (item != nullptr && item->isSelected()) delete List1->takeItem(List1->row(item));
}

void frmColoresSuperficie::onOpenPalette() {
  const std::string path =
      CurrentDesktop().OpenFileName(text(66), ProgramFolder(), text(65) + " (*.rgb)");
  if (path.empty()) return;
  // Unlike onPaletteChosen, opening a palette only fills the list and Text4; the surface's own
  // .rgb file is not written.
  try {
    palettePath_ = path;
    paletteLines_ = ReadPalette(path);
    Text4->setText(Q(path));
    std::vector<ColourRange> entries;
    for (const auto& line : paletteLines_) {
      // Each line keeps at most its first five fields; shorter lines stay as they are and are
      // padded only when read back.
      entries.emplace_back(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(line.size(), 5)));
    }
    fillList(entries);
  } catch (const AutomationError& e) {
    CurrentDesktop().MessageBox(e.Description() + " " + path, vbOKOnly + vbCritical, "");
  }
}

void frmColoresSuperficie::onSavePalette() {
  const std::string path =
      CurrentDesktop().SaveFileName(text(66), ProgramFolder(), text(65) + " (*.rgb)", ReplaceQuestion::Dialog);
  if (path.empty()) return;
  std::vector<ColourRange> lines;
  for (ColourRange fields : Ranges()) {
    // Leading blanks of each field are removed before the lines are written.
    for (std::string& field : fields) field = TrimLeft(field);
    lines.push_back(fields);
  }
  try {
    WriteFileAtomically(path, [&](std::ostream& out) { out << PaletteFileText(lines); });
  } catch (const AutomationError& e) {
    CurrentDesktop().MessageBox(e.Description() + " " + path, vbOKOnly + vbCritical, "");
  }
}

void frmColoresSuperficie::onSampleClicked() {
  // The picker is made once and placed beside this window at that time; later clicks show the same
  // window where it was left.
  if (!picker_) {
    picker_ = new frmPaleta(state_, this);
    PlaceBeside(*picker_, *this);
  }
  picker_->show();
}

void frmColoresSuperficie::SetSampleColour(int red, int green, int blue) {
  // The inset border stays with the colour, so the sample keeps its sunken look.
  Show_Selected->setStyleSheet(
      QString("QPushButton { border: 2px inset gray; background-color: %1; }").arg(QColor(red, green, blue).name()));
}

void frmColoresSuperficie::SetSampleCompact(bool compact) {
  Show_Selected->setFixedWidth(compact ? kCompactSampleWidth : kSampleWidth);
}

void frmColoresSuperficie::showProgress() {
  // The bar is visible while a run lasts or percent_ is not yet 100; values outside 0 to 100 are
  // held at its ends.
  ProgressBar1->setVisible(running_ || percent_ != 100);
  ProgressBar1->setValue(std::clamp(percent_, 0, 100));
}

void frmColoresSuperficie::closeEvent(QCloseEvent* event) {
  // A run lets the message loop run; the window it writes from must stay.
  if (running_) {
    event->ignore();
    return;
  }
  event->accept();
}

void frmColoresSuperficie::SetComponentsCaption(const std::string& caption) {
  Label14->setText(Q(caption));
  // Painted at once, without waiting for the event loop's next pass.
  Label14->repaint();
}

}  // namespace qorven
