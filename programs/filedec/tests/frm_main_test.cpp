#include "programs/filedec/frm_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/offscreen_application.h"
#include "programs/filedec/tests/point_rows.h"
#include "tests/support/fake_host.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::InUsersForm;
using testing_support::TempFolder;
using testing_support::Xyz;
using testing_support::XyzOf;

MessageList numberedTexts() {
  std::vector<std::string> texts;
  for (int n = 1; n <= 100; ++n) texts.push_back("t" + std::to_string(n));
  return MessageList(texts);
}

std::string pointFile(const std::vector<VertexRecord>& points) {
  std::ostringstream text;
  text.precision(17);
  for (const VertexRecord& p : points) text << p.X << ',' << p.Y << ',' << p.Z << "\r\n";
  return text.str();
}

// The thinning the window must match, written as the plain pairwise scan: each kept
// point, in order, removes every later point not yet removed that lies less than
// the radius away in x and in y.
std::vector<VertexRecord> pairwiseThinning(const std::vector<VertexRecord>& points, double radius) {
  std::vector<bool> removed(points.size(), false);
  std::vector<VertexRecord> kept;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (removed[i]) continue;
    kept.push_back(points[i]);
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (std::fabs(points[i].X - points[j].X) < radius && std::fabs(points[i].Y - points[j].Y) < radius) {
        removed[j] = true;
      }
    }
  }
  return kept;
}

// A, a point near it, C exactly one radius (5) from A in x, a point near C, and E,
// near neither A nor C in both x and y: A, C and E stay.
const std::vector<VertexRecord> fivePoints = {Xyz(0, 0, 10), Xyz(4.9, 4.9, 11), Xyz(5, 0, 12), Xyz(8, 1, 13),
                                              Xyz(3, 9, 14)};

class FrmMainTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override { SetDesktop(&desktop_); }
  void TearDown() override {
    SetDesktop(nullptr);
    SetHostServices(nullptr);
  }

  template <typename Widget = QAbstractButton>
  Widget* control(const char* name) {
    Widget* widget = window_.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void click(const char* name) { control(name)->click(); }
  std::string labelText(const char* name) { return control<QLabel>(name)->text().toStdString(); }
  void type(const char* name, const std::string& text) { control<QLineEdit>(name)->setText(QString::fromStdString(text)); }

  // Chooses the file and imports it.
  void import(const std::string& path) {
    desktop_.ChooseNextFile(path);
    click("cmdOpenFile");
    click("cmdImport");
  }

  TempFolder folder_;
  ScriptedDesktop desktop_;
  // The user's decimal separator as the program takes it, from the environment.
  frmMain window_{numberedTexts(), "/opt/qorven/Qorven_en.chm", "/opt/qorven", LocaleDecimalSeparator()};
};

TEST_F(FrmMainTest, ImportsThinsAndExportsAPointFile) {
  EXPECT_EQ(window_.windowTitle().toStdString(), "t25");
  EXPECT_TRUE(control("cmdOpenFile")->isEnabled());
  for (const char* name : {"cmdImport", "cmdApply", "cmdNewfile", "cmdExport", "Text2", "Label2", "Group2"}) {
    EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
  }

  const std::string input = folder_.Write("survey.txt", pointFile(fivePoints));
  import(input);
  EXPECT_EQ(control<QLineEdit>("Text1")->text().toStdString(), input);
  EXPECT_EQ(labelText("Label1"), "t22");
  EXPECT_EQ(labelText("lblCont1"), " 5");
  EXPECT_EQ(labelText("Label5"), "");
  for (const char* name : {"cmdApply", "cmdNewfile", "cmdExport", "Text2", "txtFactor", "Label2", "Option1"}) {
    EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(control<QWidget>("Group2")->isEnabled());

  click("cmdApply");  // the defaults: radius 5.0, elevations multiplied by 1.00
  EXPECT_EQ(labelText("Label3"), "t19");
  EXPECT_EQ(labelText("lblCont2"), " 3");
  EXPECT_THAT(XyzOf(*window_.DecimationPoints()),
              testing::ElementsAre(Xyz(0, 0, 10), Xyz(5, 0, 12), Xyz(3, 9, 14)));

  const std::string output = folder_.File("thinned.txt");
  desktop_.ChooseNextFile(output);
  click("cmdNewfile");
  click("cmdExport");
  std::ifstream written(output, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "0,0,10\r\n5,0,12\r\n3,9,14\r\n");
  EXPECT_EQ(labelText("Label4"), " 3 t16");
  EXPECT_TRUE(desktop_.MessagesShown().empty());
}

TEST_F(FrmMainTest, ThinsAsThePairwiseScanDoes) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(0, 200);
  std::vector<VertexRecord> points;
  for (int i = 0; i < 3000; ++i) points.push_back(Xyz(coordinate(random), coordinate(random), 100));
  // Grid points at exactly one radius apart, where the open box matters.
  for (int i = 0; i < 100; ++i) points.push_back(Xyz(2.5 * (i % 10), 2.5 * (i / 10), 100));
  import(folder_.Write("random.txt", pointFile(points)));
  type("Text2", "2.5");
  click("cmdApply");
  EXPECT_EQ(XyzOf(*window_.DecimationPoints()), pairwiseThinning(points, 2.5));
}

struct ApplyCase {
  std::string name;
  std::string radius;
  std::string factor;
  const char* option;  // the option button selected, or nullptr
  std::vector<std::string> messages;
  std::vector<double> elevations;  // of the points left
};

class ApplyCases : public FrmMainTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyCases, ThinAndCorrectTheElevations) {
  import(folder_.Write("survey.txt", pointFile(fivePoints)));
  type("Text2", GetParam().radius);
  type("txtFactor", GetParam().factor);
  if (GetParam().option != nullptr) click(GetParam().option);
  click("cmdApply");
  EXPECT_EQ(desktop_.MessagesShown(), GetParam().messages);
  std::vector<double> elevations;
  for (const VertexRecord& p : XyzOf(*window_.DecimationPoints())) elevations.push_back(p.Z);
  EXPECT_EQ(elevations, GetParam().elevations);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ApplyCases,
    testing::Values(ApplyCase{"zero_radius", "0", "2", "Option1", {"t20"}, {10, 11, 12, 13, 14}},
                    ApplyCase{"negative_radius", "-1", "2", "Option1", {"t20"}, {10, 11, 12, 13, 14}},
                    ApplyCase{"letters_for_radius", "abc", "2", "Option1", {"t20"}, {10, 11, 12, 13, 14}},
                    ApplyCase{"radius_beyond_range", "1E400", "2", "Option1", {"t20"}, {10, 11, 12, 13, 14}},
                    ApplyCase{"zero_factor_thins_only", "5.0", "0", "Option2", {}, {10, 12, 14}},
                    ApplyCase{"no_option_multiplies", "5.0", "2", nullptr, {}, {20, 24, 28}},
                    ApplyCase{"option1_adds", "5.0", "1.00", "Option1", {}, {11, 13, 15}},
                    ApplyCase{"option2_multiplies", "5.0", "0.5", "Option2", {}, {5, 6, 7}},
                    // Both boxes as the user writes numbers: "5,0" and "0,5" in Spain.
                    ApplyCase{"users_form", InUsersForm("5.0"), InUsersForm("0.5"), "Option2", {}, {5, 6, 7}},
                    // An elevation beyond the range of a 64-bit float: thinned, not corrected.
                    ApplyCase{"factor_beyond_range", "5.0", "1E308", "Option2", {"t30"}, {10, 12, 14}}),
    [](const testing::TestParamInfo<ApplyCase>& p) { return p.param.name; });

// Memory that runs out while the points are thinned (a pass of the message loop that
// fails to allocate stands for it) left the handler for the event loop, which ended the
// program: it is now told, and the imported points stay for the next Apply.
TEST_F(FrmMainTest, MemoryRunningOutWhileThinningIsToldAndKeepsThePoints) {
  import(folder_.Write("survey.txt", pointFile(fivePoints)));
  test::FakeHost host = test::OutOfMemoryAtFirstPass();
  SetHostServices(&host);
  click("cmdApply");
  EXPECT_EQ(desktop_.MessagesShown(), std::vector<std::string>{"Out of memory"});
  EXPECT_EQ(XyzOf(*window_.DecimationPoints()).size(), 5u);
  click("cmdApply");
  EXPECT_EQ(XyzOf(*window_.DecimationPoints()).size(), 3u);
  EXPECT_EQ(labelText("Label3"), "t19");
}

TEST_F(FrmMainTest, OptionButtonsChooseTheBoxTheyGuide) {
  import(folder_.Write("survey.txt", pointFile(fivePoints)));
  click("Option1");
  EXPECT_FALSE(control<QWidget>("Text2")->isEnabled());
  EXPECT_TRUE(control<QWidget>("txtFactor")->isEnabled());
  click("Label2");
  EXPECT_TRUE(control<QWidget>("Text2")->isEnabled());
  EXPECT_FALSE(control<QWidget>("txtFactor")->isEnabled());
  EXPECT_FALSE(control<QRadioButton>("Option1")->isChecked());
}

TEST_F(FrmMainTest, ApplyIgnoresClicksWhileItRuns) {
  import(folder_.Write("survey.txt", pointFile(fivePoints)));
  const std::string other = folder_.Write("other.txt", "1,1,1\r\n");
  test::FakeHost host;
  SetHostServices(&host);
  // The first pass of the message loop clicks again.
  bool clicked = false;
  host.onDoEvents = [&] {
    if (std::exchange(clicked, true)) return;
    click("cmdApply");
    desktop_.ChooseNextFile(other);
    click("cmdOpenFile");
    click("cmdImport");
  };
  click("Option1");
  click("cmdApply");
  std::vector<double> elevations;
  for (const VertexRecord& p : XyzOf(*window_.DecimationPoints())) elevations.push_back(p.Z);
  EXPECT_EQ(elevations, (std::vector<double>{11, 13, 15}));
  EXPECT_NE(window_.InputFileName(), other);
}

TEST_F(FrmMainTest, LinesWithoutThreeNumbersAreCountedInTheStatusLine) {
  import(folder_.Write("survey.txt", "X,Y,Z\r\n1,2,3\r\n\r\n4,5\r\n6,7,8\r\n"));
  EXPECT_EQ(labelText("lblCont1"), " 5");
  EXPECT_EQ(labelText("Label5"), "t27 3");
  EXPECT_THAT(XyzOf(*window_.DecimationPoints()), testing::ElementsAre(Xyz(1, 2, 3), Xyz(6, 7, 8)));
}

// The window as a new user meets it, with QApplication's process locale: a file of
// comma decimals in the user's form (full stops where the user has them) comes out
// in full stops with every digit, and the next import clears what the earlier
// Apply and export reported.
using WindowUnderProcessLocale = testing_support::UnderProcessLocale<FrmMainTest>;

TEST_P(WindowUnderProcessLocale, ImportsTheUsersFormAndExportsEveryDigit) {
  const std::string survey = InUsersForm("500323.833;1100150.849;806.037\r\n500340.5;1100170.25;-7.125\r\n");
  import(folder_.Write("survey.txt", survey));
  EXPECT_EQ(labelText("lblCont1"), " 2");
  EXPECT_EQ(labelText("Label5"), "");
  click("cmdApply");
  EXPECT_EQ(labelText("lblCont2"), " 2");
  const std::string output = folder_.File("thinned.txt");
  desktop_.ChooseNextFile(output);
  click("cmdNewfile");
  click("cmdExport");
  std::ifstream written(output, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
            "500323.833;1100150.849;806.037\r\n500340.5;1100170.25;-7.125\r\n");
  EXPECT_EQ(labelText("Label4"), " 2 t16");

  import(folder_.Write("columns.txt", "  500323.833   1100150.849    806.037\r\n  1  2\r\n"));
  EXPECT_THAT(XyzOf(*window_.DecimationPoints()), testing::ElementsAre(Xyz(500323.833, 1100150.849, 806.037)));
  EXPECT_EQ(labelText("lblCont1"), " 2");
  EXPECT_EQ(labelText("Label5"), "t27 1");
  for (const char* result : {"Label3", "lblCont2", "Label4"}) EXPECT_EQ(labelText(result), "") << result;
  EXPECT_TRUE(desktop_.MessagesShown().empty());
}

QORVEN_UNDER_PROCESS_LOCALES(WindowUnderProcessLocale);

TEST_F(FrmMainTest, AFileThatCannotBeReadKeepsTheEarlierPoints) {
  import(folder_.Write("survey.txt", pointFile(fivePoints)));
  import(folder_.File("gone.txt"));
  ASSERT_EQ(desktop_.MessagesShown().size(), 1u);
  EXPECT_THAT(desktop_.MessagesShown()[0], testing::StartsWith("t28\n\n" + folder_.File("gone.txt") + "\n"));
  EXPECT_EQ(window_.DecimationPoints()->count, 5);
}

// An import that failed kept the points of the import before, but the window went on
// showing the failed file's name and, when memory ran out while it read, its running
// count ("Lines read: 1" beside the new name, while the export wrote the earlier
// points). It shows the name and line count of the points it holds, which the export
// writes; nothing before a first import that read its file.
struct FailedImportCase {
  const char* name;
  bool importedBefore;
  bool outOfMemory;  // memory runs out at the first line, else the file cannot be read
};

void PrintTo(const FailedImportCase& c, std::ostream* out) { *out << c.name; }

class FailedImports : public FrmMainTest, public testing::WithParamInterface<FailedImportCase> {};

TEST_P(FailedImports, ShowThePointsStillHeld) {
  const FailedImportCase& c = GetParam();
  const std::string held = folder_.Write("survey.txt", pointFile(fivePoints));
  if (c.importedBefore) import(held);
  const std::string failing = c.outOfMemory ? folder_.Write("larger.txt", "1,1,1\r\n2,2,2\r\n3,3,3\r\n")
                                            : folder_.File("gone.txt");
  test::FakeHost host = c.outOfMemory ? test::OutOfMemoryAtFirstPass() : test::FakeHost();
  SetHostServices(&host);
  import(failing);
  ASSERT_EQ(desktop_.MessagesShown().size(), 1u);
  EXPECT_EQ(desktop_.MessagesShown()[0].rfind(c.outOfMemory ? "Out of memory" : "t28\n\n" + failing, 0), 0u);

  EXPECT_EQ(window_.InputFileName(), c.importedBefore ? held : "");
  EXPECT_EQ(control<QLineEdit>("Text1")->text().toStdString(), window_.InputFileName());
  EXPECT_EQ(control<QWidget>("cmdImport")->isEnabled(), c.importedBefore);
  EXPECT_EQ(labelText("Label1"), c.importedBefore ? "t22" : "");
  EXPECT_EQ(labelText("lblCont1"), c.importedBefore ? " 5" : "");
  EXPECT_EQ(window_.DecimationPoints() ? window_.DecimationPoints()->count : 0, c.importedBefore ? 5 : 0);

  const std::string output = folder_.File("exported.txt");
  desktop_.ChooseNextFile(output);
  click("cmdNewfile");
  click("cmdExport");
  std::ifstream written(output, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
            c.importedBefore ? "0,0,10\r\n4.9,4.9,11\r\n5,0,12\r\n8,1,13\r\n3,9,14\r\n" : "");
  EXPECT_EQ(labelText("Label4"), c.importedBefore ? " 5 t16" : "");
}

INSTANTIATE_TEST_SUITE_P(Window, FailedImports,
                         testing::Values(FailedImportCase{"out_of_memory_after_an_import", true, true},
                                         FailedImportCase{"unreadable_after_an_import", true, false},
                                         FailedImportCase{"out_of_memory_at_the_first_import", false, true},
                                         FailedImportCase{"unreadable_at_the_first_import", false, false}),
                         [](const testing::TestParamInfo<FailedImportCase>& p) { return p.param.name; });

TEST_F(FrmMainTest, ExportSaysWhyNothingWasWritten) {
  import(folder_.Write("survey.txt", pointFile(fivePoints)));
  click("cmdExport");
  EXPECT_EQ(desktop_.MessagesShown(), std::vector<std::string>{"t31"});

  const std::string notAFolder = folder_.Write("plain.txt", "old");
  desktop_.ChooseNextFile(notAFolder + "/out.txt");
  click("cmdNewfile");
  click("cmdExport");
  ASSERT_EQ(desktop_.MessagesShown().size(), 2u);
  EXPECT_THAT(desktop_.MessagesShown()[1], testing::StartsWith("t29\n\n" + notAFolder + "/out.txt\n"));
  EXPECT_EQ(labelText("Label4"), "");
}

TEST_F(FrmMainTest, HelpAndExitGoToTheDesktop) {
  click("cmdHelp");
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].kind, ScriptedDesktop::Kind::Help);
  EXPECT_EQ(desktop_.Asked[0].text, "/opt/qorven/Qorven_en.chm");
  EXPECT_EQ(desktop_.Asked[0].style, 1014);
  EXPECT_THROW(window_.cmdExit_Click(), ProcessEnded);
  EXPECT_EQ(desktop_.EndedWith, 0);
}

}  // namespace
}  // namespace qorven
