// The volume calculator's windows, offscreen, with the desktop scripted.
#include "programs/volsup/frm_main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/registry/message_texts.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/tests/scoped_registry.h"
#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/event_loop_host.h"
#include "platform/ui/tests/offscreen_application.h"
#include "platform/ui/tests/shown_progress.h"
#include "programs/volsup/frm_prop_sup.h"
#include "programs/volsup/frm_reporte.h"
#include "programs/volsup/tests/volume_fixture.h"
#include "qorven_version.h"
#include "tests/support/fake_host.h"
#include "tests/support/process_locale.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::EventLoopHost;
using testing_support::FileBytes;
using testing_support::InUsersForm;
using testing_support::PlaneSurface;
using testing_support::ReadOnlyFolder;
using testing_support::ScopedRegistry;
using testing_support::ShownProgress;
using testing_support::TempFolder;

// Each file of a folder, by name, with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = FileBytes(entry.path().string());
  }
  return files;
}

class MainWindow : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "es"), RegistrySuccess);
    SetDesktop(&desktop_);
    PlaneSurface("Alto", 0, 0, 10, 10, 2, [](double, double) { return 12; })->SaveToBinary(surfaces_.File("alto.dsp"));
    PlaneSurface("Bajo", 0, 0, 10, 10, 2, [](double x, double) { return 10 + x / 10; })
        ->SaveToBinary(surfaces_.File("bajo.dsp"));
    PlaneSurface("Medio", 0, 0, 10, 10, 1, [](double, double) { return 11; })->SaveToBinary(surfaces_.File("medio.dsp"));
    program_.Write("zonasvol.txt", "ZONA_VOL\n0 0 0\n10 0 0\n10 10 0\n0 10 0\n");
  }
  void TearDown() override { SetDesktop(nullptr); }

  std::vector<std::string> itemsOf(const QComboBox* combo) const {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
  }

  ScopedRegistry registry_;
  ScriptedDesktop desktop_;
  TempFolder surfaces_;
  TempFolder program_;
};

TEST_F(MainWindow, AFolderOfThreeSurfacesFillsBothCombos) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  const std::vector<std::string> names{"Alto", "Bajo", "Medio"};
  EXPECT_EQ(itemsOf(window.cboSup1), names);
  EXPECT_EQ(itemsOf(window.cboSup2), names);
  EXPECT_EQ(window.cboSup1->currentIndex(), -1);
  EXPECT_EQ(window.cboSup2->currentIndex(), -1);
  EXPECT_EQ(window.lblStatus->text(), "");
  EXPECT_TRUE(window.ckPtos->isEnabled());
  EXPECT_EQ(window.windowTitle().toStdString(), "Cálculo de volumen " QORVEN_VERSION_TEXT);
  EXPECT_EQ(itemsOf(window.cboPaso), (std::vector<std::string>{"Auto", "0.25", "0.50", "0.75", "1.00", "1.25",
                                                                 "1.50", "1.75", "2.00", "2.50", "3.0"}));
  EXPECT_EQ(window.cboPaso->currentText(), "2.00");
  EXPECT_TRUE(window.Calculator().ZonesLoaded);
}

TEST_F(MainWindow, SaysWhatDidNotLoad) {
  surfaces_.Write("roto.dsp", "not a surface");
  frmMain broken;
  broken.Load(surfaces_.Path().string(), program_.Path().string() + "/none");
  EXPECT_EQ(itemsOf(broken.cboSup1), (std::vector<std::string>{"Alto", "Bajo", "Medio"}));
  EXPECT_EQ(broken.lblStatus->text(), "No se pudieron leer estas superficies: roto");
  EXPECT_FALSE(broken.ckPtos->isEnabled());  // no zone file

  frmMain missing;
  missing.Load(surfaces_.File("nowhere"), program_.Path().string());
  EXPECT_EQ(missing.cboSup1->count(), 0);
  EXPECT_EQ(missing.lblStatus->text().toStdString(),
            "No hay superficies en la carpeta " + surfaces_.File("nowhere"));
}

// A truncated copy of a surface file keeps the surface's name in its header: it is
// named as unreadable and never offered, so the name picks the surface that loaded.
TEST_F(MainWindow, ATruncatedCopyIsNamedAndNeverOffered) {
  const std::string whole = FileBytes(surfaces_.File("medio.dsp"));
  surfaces_.Write("a_backup.dsp", whole.substr(0, whole.size() / 2));
  const std::map<std::string, std::string> before = FolderBytes(surfaces_.Path());
  {
    ReadOnlyFolder locked(surfaces_.Path());
    if (!locked.Refuses()) GTEST_SKIP() << ReadOnlyFolder::kCannotRefuse;

    frmMain window;
    window.Load(surfaces_.Path().string(), program_.Path().string());
    window.Calculator().DecimalSeparator = ',';
    EXPECT_EQ(itemsOf(window.cboSup1), (std::vector<std::string>{"Alto", "Bajo", "Medio"}));
    EXPECT_EQ(itemsOf(window.cboSup2), (std::vector<std::string>{"Alto", "Bajo", "Medio"}));
    EXPECT_EQ(window.lblStatus->text(), "No se pudieron leer estas superficies: a_backup");

    window.ckSup->setChecked(true);
    emit window.cboSup1->textActivated("Medio");
    emit window.cboSup2->textActivated("Alto");
    window.cboPaso->setCurrentText("1.00");
    window.cmdCalcular->click();
    ASSERT_NE(window.ReportWindow(), nullptr);
    const std::string shown = window.ReportWindow()->RichTextBox1->toPlainText().toStdString();
    // Medio, 1 m below Alto over the 10 m square zone, as loaded from its own file.
    EXPECT_NE(shown.find("Puntos (4) Triángulos (2) Cota mínima 11,000"), std::string::npos) << shown;
    EXPECT_NE(shown.find("001\t        0,00\t      100,00"), std::string::npos) << shown;
  }
  EXPECT_EQ(FolderBytes(surfaces_.Path()), before);
}

struct ChainCase {
  std::string name;
  std::vector<std::string> clicks;  // each toggles its box
  std::vector<std::string> enabled;
  std::vector<std::string> disabled;
};

class ModeChains : public MainWindow, public testing::WithParamInterface<ChainCase> {};

TEST_P(ModeChains, EnableAndDisableTheirControls) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  const auto control = [&](const std::string& name) {
    QWidget* found = window.findChild<QWidget*>(QString::fromStdString(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  };
  for (const std::string& box : GetParam().clicks) static_cast<QCheckBox*>(control(box))->toggle();
  for (const std::string& name : GetParam().enabled) EXPECT_TRUE(control(name)->isEnabled()) << name;
  for (const std::string& name : GetParam().disabled) EXPECT_FALSE(control(name)->isEnabled()) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ModeChains,
    testing::Values(
        ChainCase{"two_surfaces",
                  {"ckSup"},
                  {"cboSup2"},
                  {"ckNiveles", "ckNivel", "txtNivel", "txtNivelini", "txtNivelfin", "txtRango"}},
        // Clearing ckSup runs its handler, which enables the level fields again before
        // cboSup2 is disabled.
        ChainCase{"level_after_two_surfaces",
                  {"ckSup", "ckNivel"},
                  {"txtNivelini", "txtNivelfin", "txtRango", "ckNiveles", "cboPaso", "txtNivel"},
                  {"ckSup", "cboSup2"}},
        ChainCase{"series",
                  {"ckNiveles"},
                  {"cboPaso", "txtNivelini"},
                  {"ckSup", "cboSup2", "ckNivel", "txtNivel", "ckPtos", "txtGsize", "Label5"}},
        // Clearing the series ticks ckSup, whose handler disables ckNivel and txtNivel
        // before the series' handler enables them again.
        ChainCase{"series_cleared",
                  {"ckNiveles", "ckNiveles"},
                  {"ckSup", "cboSup2", "ckNivel", "txtNivel", "ckPtos", "txtGsize"},
                  {"ckNiveles", "txtNivelini", "txtRango"}},
        ChainCase{"level_cleared", {"ckNivel", "ckNivel"}, {"ckSup", "cboSup2", "ckNiveles", "txtRango"}, {"ckPtos"}}),
    [](const auto& p) { return p.param.name; });

TEST_F(MainWindow, LevelFieldsOnLeavingThem) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  const auto leave = [](QLineEdit* field, const char* text) {
    field->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
    return field->text().toStdString();
  };
  EXPECT_EQ(leave(window.txtNivelini, "12.5abc"), InUsersForm("12.5"));
  EXPECT_EQ(leave(window.txtNivelfin, "abc"), "0");
  EXPECT_EQ(leave(window.txtRango, "0.5"), "0.5");  // left as typed
  EXPECT_TRUE(desktop_.MessagesShown().empty());
  EXPECT_EQ(leave(window.txtRango, "-1"), "1");
  EXPECT_EQ(leave(window.txtRango, "abc"), "1");
  EXPECT_EQ(desktop_.MessagesShown(), (std::vector<std::string>{kIntervalMessage, kIntervalMessage}));
  EXPECT_EQ(desktop_.Asked[0].title, kProgramTitle);
}

TEST_F(MainWindow, PropertiesOfTheChosenSurfaces) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  window.cmdPropSup1->click();
  EXPECT_EQ(window.lblStatus->text(), "Elija primero una superficie.");
  EXPECT_EQ(window.PropertiesWindow(), nullptr);

  emit window.cboSup1->textActivated("bajo");  // names compare without regard to case
  EXPECT_EQ(window.txtNivelini->text().toStdString(), InUsersForm("10.000"));
  EXPECT_EQ(window.txtNivelfin->text().toStdString(), InUsersForm("11.000"));
  window.cmdPropSup1->click();
  ASSERT_NE(window.PropertiesWindow(), nullptr);
  const auto shown = [&] {
    std::vector<std::string> values;
    for (QLineEdit* text : window.PropertiesWindow()->Texts) values.push_back(text->text().toStdString());
    return values;
  };
  // Mean elevation 10.5 over 100 m2.
  EXPECT_EQ(shown(), (std::vector<std::string>{"Bajo", "9", "8", InUsersForm("10.000"), InUsersForm("11.000"),
                                               InUsersForm("1050.000"), InUsersForm("100.00")}));
  EXPECT_EQ(window.PropertiesWindow()->Labels[5]->text(), "Volumen (m3)");

  emit window.cboSup2->textActivated("Medio");
  frmPropSup* same = window.PropertiesWindow();
  window.cmdPropSup2->click();
  EXPECT_EQ(window.PropertiesWindow(), same);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Medio", "4", "2", InUsersForm("11.000"), InUsersForm("11.000"),
                                               InUsersForm("1100.000"), InUsersForm("100.00")}));
}

TEST_F(MainWindow, CalculatesAndShowsTheReport) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  window.Calculator().Clock = [] { return ReportStamp{"01/02/2026", "03:04:05"}; };
  window.ckSup->setChecked(true);
  emit window.cboSup1->textActivated("Alto");
  emit window.cboSup2->textActivated("Medio");
  window.cboPaso->setCurrentText("1.00");
  window.cmdCalcular->click();
  EXPECT_TRUE(desktop_.MessagesShown().empty());
  ASSERT_NE(window.ReportWindow(), nullptr);
  const std::string shown = window.ReportWindow()->RichTextBox1->toPlainText().toStdString();
  EXPECT_NE(shown.find(InUsersForm("001\t      100.00")), std::string::npos) << shown;
  EXPECT_EQ(window.lblStatus->text(), "Cálculo terminado.");
}

// Memory that ran out in a calculation (a pass of the message loop that fails to
// allocate stands for it) was told as "Error: std::bad_alloc", or ended the program; it
// is told as Out of memory, and the calculator computes again.
TEST_F(MainWindow, MemoryRunningOutInACalculationIsToldAsOutOfMemory) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  window.ckSup->setChecked(true);
  emit window.cboSup1->textActivated("Alto");
  emit window.cboSup2->textActivated("Medio");
  window.cboPaso->setCurrentText("1.00");
  test::FakeHost host = test::OutOfMemoryAtFirstPass();
  SetHostServices(&host);
  SetProgressRunsMessageLoop(true);
  window.cmdCalcular->click();
  SetProgressRunsMessageLoop(false);
  SetHostServices(nullptr);
  EXPECT_EQ(desktop_.MessagesShown(), std::vector<std::string>{"Out of memory"});
  window.cmdCalcular->click();
  EXPECT_EQ(desktop_.MessagesShown().size(), 1u);
  ASSERT_NE(window.ReportWindow(), nullptr);
}

struct RunEndCase {
  std::string name;
  const char* mode;  // the mode box ticked
  std::string step;  // cboPaso, with full stops (typed in the user's form)
  bool differenceFile = false;  // ckPtos ticked, and no file chosen: the dialog is cancelled
  bool zoneFile = true;
  int outOfMemoryAtPass = 0;  // the pass of the message loop that fails to allocate; 0 none
  std::string message;        // the beginning of the one message box shown; "" none
  bool finished = false;
};

void PrintTo(const RunEndCase& c, std::ostream* out) { *out << c.name; }

class RunEnds : public MainWindow, public testing::WithParamInterface<RunEndCase> {};

// The status line told "Cálculo terminado." after a comparison that was refused, ran
// out of memory or was cancelled, and kept the last step (or an earlier run's end) after
// a level run that stopped. A run says it finished only when it did; otherwise the status
// says it did not, the bar is back at 0, and nothing of the user's files changed.
TEST_P(RunEnds, TheStatusSaysWhetherTheRunFinished) {
  const RunEndCase& c = GetParam();
  if (!c.zoneFile) std::filesystem::remove(program_.File("zonasvol.txt"));
  const auto before = std::pair(FolderBytes(surfaces_.Path()), FolderBytes(program_.Path()));
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  emit window.cboSup1->textActivated("Alto");
  emit window.cboSup2->textActivated("Medio");
  window.findChild<QCheckBox*>(c.mode)->setChecked(true);
  window.ckPtos->setChecked(c.differenceFile);
  window.cboPaso->setCurrentText(QString::fromStdString(InUsersForm(c.step)));
  {
    test::FakeHost host;
    host.onDoEvents = [&, passes = 0]() mutable {
      if (++passes == c.outOfMemoryAtPass) throw std::bad_alloc();
    };
    SetHostServices(&host);
    window.cmdCalcular->click();
    SetHostServices(nullptr);
  }
  const std::vector<std::string> shown = desktop_.MessagesShown();
  if (c.message.empty()) {
    EXPECT_TRUE(shown.empty()) << shown[0];
  } else {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(c.message, 0), 0u) << shown[0];
  }
  if (c.finished) {
    EXPECT_EQ(window.lblStatus->text(), "Cálculo terminado.");
    EXPECT_EQ(window.ProgressBar1->value(), window.ProgressBar1->maximum());
    EXPECT_NE(window.ReportWindow(), nullptr);
  } else {
    EXPECT_EQ(window.lblStatus->text(), "El cálculo no terminó.");
    EXPECT_EQ(window.ProgressBar1->value(), 0);
    EXPECT_EQ(window.ReportWindow(), nullptr);
  }
  EXPECT_EQ(std::pair(FolderBytes(surfaces_.Path()), FolderBytes(program_.Path())), before);
}

constexpr const char* kPastMemory = "Los puntos de la malla de cálculo ocuparían más memoria de la disponible:";

// A step of 0.0001 over the 10 m zone lays 100001 x 100001 positions; pass 20 of the
// message loop falls in the laying of the grid.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunEnds,
    testing::Values(RunEndCase{.name = "surfaces_finished", .mode = "ckSup", .step = "1.00", .finished = true},
                    RunEndCase{.name = "surfaces_step_refused", .mode = "ckSup", .step = "0.0001",
                               .message = kPastMemory},
                    RunEndCase{.name = "surfaces_out_of_memory", .mode = "ckSup", .step = "1.00",
                               .outOfMemoryAtPass = 20, .message = "Out of memory"},
                    RunEndCase{.name = "surfaces_difference_file_cancelled", .mode = "ckSup", .step = "1.00",
                               .differenceFile = true},
                    RunEndCase{.name = "surfaces_without_zone_file", .mode = "ckSup", .step = "1.00",
                               .zoneFile = false,
                               .message = "No hay zonas de volumen o no se eligió la superficie."},
                    RunEndCase{.name = "step_past_the_range", .mode = "ckSup", .step = "1e400",
                               .message = "Error: 6 Overflow"},
                    RunEndCase{.name = "level_finished", .mode = "ckNivel", .step = "1.00", .finished = true},
                    RunEndCase{.name = "level_step_refused", .mode = "ckNivel", .step = "0.0001",
                               .message = kPastMemory},
                    RunEndCase{.name = "level_out_of_memory", .mode = "ckNivel", .step = "1.00",
                               .outOfMemoryAtPass = 20, .message = "Out of memory"},
                    RunEndCase{.name = "level_difference_file_cancelled", .mode = "ckNivel", .step = "1.00",
                               .differenceFile = true},
                    RunEndCase{.name = "series_finished", .mode = "ckNiveles", .step = "1.00", .finished = true},
                    RunEndCase{.name = "series_step_refused", .mode = "ckNiveles", .step = "0.0001",
                               .message = kPastMemory},
                    RunEndCase{.name = "series_out_of_memory", .mode = "ckNiveles", .step = "1.00",
                               .outOfMemoryAtPass = 20, .message = "Out of memory"}),
    [](const auto& p) { return p.param.name; });

// A zone 60 m square at a 1 m step, run as the program runs it (the library's reports
// let the message loop run) on a clock that moves on: the status line names each step
// in turn and the bar rises within each. It used to sit still while the grid was laid
// and triangulated, which reported nothing to the window.
TEST_F(MainWindow, EveryStepOfACalculationMovesTheBar) {
  PlaneSurface("Llano", 0, 0, 60, 60, 6, [](double, double) { return 12; })->SaveToBinary(surfaces_.File("llano.dsp"));
  PlaneSurface("Ladera", 0, 0, 60, 60, 6, [](double x, double) { return 10 + x / 10; })
      ->SaveToBinary(surfaces_.File("ladera.dsp"));
  program_.Write("zonasvol.txt", "ZONA_VOL\n0 0 0\n60 0 0\n60 60 0\n0 60 0\n");
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.ckSup->setChecked(true);
  emit window.cboSup1->textActivated("Llano");
  emit window.cboSup2->textActivated("Ladera");
  window.cboPaso->setCurrentText("1.00");

  ShownProgress shown(window.ProgressBar1, window.lblStatus);
  {
    EventLoopHost host(0.001);
    SetProgressRunsMessageLoop(true);
    QTest::mouseClick(window.cmdCalcular, Qt::LeftButton);
    SetProgressRunsMessageLoop(false);
  }
  ASSERT_NE(window.ReportWindow(), nullptr);
  EXPECT_TRUE(shown.MovesThrough({"Calculando volúmenes entre superficies...",
                                  "Calculando la zona 001 de la superficie Llano...",
                                  "Zona 001: Triangulando la malla...",
                                  "Zona 001: Insertando los bordes de la zona y de las superficies...",
                                  "Zona 001: Recortando la malla a la zona...",
                                  "Zona 001: Guardando los triángulos...",
                                  "Zona 001: Interpolando las cotas de las superficies..."}));
  EXPECT_GE(shown.PercentsOf("Zona 001: Triangulando la malla...").size(), 10u);  // the triangulation itself
  EXPECT_EQ(shown.Frames.back().status, "Cálculo terminado.");
}

TEST_F(MainWindow, ASavedReportIsWindows1252WithCrLf) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  window.Calculator().ReportText = "Relleno m3 ñ\r\nÚltima";
  window.cmdReporte->click();
  ASSERT_NE(window.ReportWindow(), nullptr);
  desktop_.ChooseNextFile(program_.File("reporte"));
  window.ReportWindow()->cmdGuardar->click();
  QApplication::processEvents();
  EXPECT_EQ(FileBytes(program_.File("reporte.txt")), "Relleno m3 \xF1\r\n\xDAltima\r\n");
  EXPECT_EQ(window.ReportWindow(), nullptr);  // saving closes the window
}

// The dialog asked before overwriting the name typed, "reporte"; the ".txt" added
// after it replaced an existing reporte.txt without a question.
TEST_F(MainWindow, AReportNamedWithoutExtensionReplacesAnExistingFileOnlyWithTheUsersYes) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  window.Calculator().ReportText = "new report";
  const std::string existing = program_.Write("reporte.txt", "the user's report");
  for (const MsgBoxResult answer : {vbNo, vbYes}) {
    desktop_.Asked.clear();
    window.cmdReporte->click();
    desktop_.ChooseNextFile(program_.File("reporte"));  // after No the dialog comes again: cancelled
    desktop_.AnswerNextWith(answer);
    window.ReportWindow()->cmdGuardar->click();
    QApplication::processEvents();
    const auto asked = [&](ScriptedDesktop::Kind kind) {
      return std::count_if(desktop_.Asked.begin(), desktop_.Asked.end(), [&](const auto& r) { return r.kind == kind; });
    };
    EXPECT_EQ(asked(ScriptedDesktop::Kind::SaveFileName), answer == vbNo ? 2 : 1);
    EXPECT_EQ(desktop_.MessagesShown(), std::vector<std::string>{"Ya existe el archivo; ¿desea reemplazarlo? " + existing});
    EXPECT_EQ(FileBytes(existing), answer == vbNo ? "the user's report" : "new report\r\n");
  }
}

TEST_F(MainWindow, AReportThatCannotBeWrittenSaysSoAndWritesNothing) {
  frmMain window;
  window.Load(surfaces_.Path().string(), program_.Path().string());
  window.Calculator().ReportText = "report";
  // A folder without write permission (root writes there all the same), and a
  // "folder" that is a file.
  const std::filesystem::path locked = program_.Path() / "locked";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0500);
  const std::string underAFile = program_.Write("plain", "x") + "/r.txt";
  std::vector<std::string> targets{underAFile};
  if (::geteuid() != 0) targets.push_back((locked / "r.txt").string());
  for (const std::string& target : targets) {
    desktop_.Asked.clear();
    window.cmdReporte->click();
    desktop_.ChooseNextFile(target);
    window.ReportWindow()->cmdGuardar->click();
    QApplication::processEvents();
    ASSERT_EQ(desktop_.MessagesShown().size(), 1u);
    EXPECT_EQ(desktop_.MessagesShown()[0].rfind("No se pudo escribir el archivo " + target + ": ", 0), 0u) << desktop_.MessagesShown()[0];
  }
  ::chmod(locked.c_str(), 0700);
  EXPECT_TRUE(std::filesystem::is_empty(locked));
  EXPECT_EQ(FileBytes(program_.File("plain")), "x");
}

}  // namespace
}  // namespace qorven
