#include <gmock/gmock.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <cstring>
#include <optional>
#include <regex>
#include <sstream>

#include "programs/adminsup/frm_operaciones_superficie.h"
#include "programs/adminsup/tests/explorer_fixture.h"
#include "surface/support/host_services.h"
#include "surface/support/number_text.h"
#include "tests/support/fake_host.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/memory_limit.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

using testing_support::Bytes;
using testing_support::ExplorerTest;
using testing_support::InUsersForm;
using testing_support::ReadOnlyFolder;
using testing_support::UnchangeableFile;
using testing_support::SquareSurface;
using testing_support::WriteSlopeSurface;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The elevations of a surface point file, line by line.
std::vector<double> Elevations(const std::string& xyz) {
  std::vector<double> z;
  for (const std::string& line : Lines(xyz)) {
    const std::string last = line.substr(line.rfind(' ') + 1);
    z.push_back(FullStopNumber(last.substr(0, last.find('\r'))));
  }
  return z;
}

class OperationsTest : public ExplorerTest {
 protected:
  frmOperacionesSuperficie* OpenOperations() {
    Open();
    Press("cmdSurfop");
    auto* window = Find<frmOperacionesSuperficie>("frmOperacionesSuperficie");
    EXPECT_NE(window, nullptr);
    return window;
  }

  void Apply(frmOperacionesSuperficie* window, const char* option, const std::string& factor) {
    window->findChild<QRadioButton*>(option)->click();
    window->findChild<QLineEdit*>("txtFactor")->setText(QString::fromStdString(factor));
    window->findChild<QPushButton*>("cmdCalcular")->click();
  }

  void Merge(frmOperacionesSuperficie* window, const char* second) {
    window->findChild<QRadioButton*>("Option4")->click();
    window->findChild<QComboBox*>("Combo2")->setEditText(second);
    window->findChild<QPushButton*>("cmdCalcular")->click();
  }
};

struct ElevationCase {
  std::string name;
  const char* option;
  std::string factor;
  double z;
};

class ElevationOperations : public OperationsTest, public testing::WithParamInterface<ElevationCase> {};

TEST_P(ElevationOperations, RewriteTheSurfaceAndItsPointsAndTriangles) {
  WriteSurface(Surfaces, "TERRENO", "TERRENO", 10);
  WriteCompanions(Surfaces, "TERRENO", {".con", ".bnd", ".brk", ".tin", ".exc", ".col", ".rgb", ".grd"});
  auto* window = OpenOperations();
  Apply(window, GetParam().option, GetParam().factor);

  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"TERRENO.dsp", "TERRENO.xyz", "TERRENO.tin", "TERRENO.exc",
                                                      "TERRENO.col", "TERRENO.rgb", "TERRENO.grd"}));
  EXPECT_EQ(Bytes(Surfaces.File("TERRENO.exc")), "TERRENO.exc\r\n");
  TriangleMesh saved;
  ASSERT_TRUE(saved.LoadFromBinary(Surfaces.File("TERRENO.dsp")));
  double xmin, ymin, zmin, xmax, ymax, zmax;
  saved.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_EQ(zmin, GetParam().z);
  EXPECT_EQ(zmax, GetParam().z);
  EXPECT_EQ(Elevations(Bytes(Surfaces.File("TERRENO.xyz"))), std::vector<double>(4, GetParam().z));
  const std::vector<std::string> tin = Lines(Bytes(Surfaces.File("TERRENO.tin")));
  EXPECT_EQ(tin.size(), 2u);
  const std::regex corner("\\(([^ ()]+) ([^ ()]+) ([^ ()]+)\\)");
  for (const std::string& line : tin) {
    EXPECT_EQ(line.back(), '\r');
    for (auto match = std::sregex_iterator(line.begin(), line.end(), corner); match != std::sregex_iterator();
         ++match) {
      EXPECT_EQ(LocaleNumber((*match)[3].str(), LocaleDecimalSeparator()), GetParam().z) << line;
    }
  }
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t75");
  EXPECT_EQ(Row(0)[3], InUsersForm(QString::number(GetParam().z, 'f', 3).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Factors, ElevationOperations,
                         testing::Values(ElevationCase{"raise_by_2", "Option1", "2", 12},
                                         ElevationCase{"lower_by_1_5", "Option1", "-1.5", 8.5},
                                         // A factor typed as the user writes numbers: "1,5" in Spain.
                                         ElevationCase{"users_form", "Option1", InUsersForm("1.5"), 11.5},
                                         ElevationCase{"scale_by_half", "Option2", "0.5", 5}),
                         [](const auto& p) { return p.param.name; });

struct RefusedFactor {
  std::string name;
  const char* option;
  std::string factor;
  std::string message;
  double z = 10;  // the surface's lowest elevation
};

class RefusedFactors : public OperationsTest, public testing::WithParamInterface<RefusedFactor> {};

TEST_P(RefusedFactors, ChangeNothingOnDisk) {
  WriteSurface(Surfaces, "TERRENO", "TERRENO", GetParam().z, 5);
  WriteCompanions(Surfaces, "TERRENO", {".xyz", ".tin", ".con"});
  auto* window = OpenOperations();
  const auto before = Contents();
  Apply(window, GetParam().option, GetParam().factor);
  EXPECT_EQ(Contents(), before);
  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].text, GetParam().message);
  EXPECT_EQ(State.Surfaces[0]->TriangleCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusedFactors,
                         testing::Values(RefusedFactor{"raise_empty", "Option1", "", "t92 "},
                                         RefusedFactor{"scale_letters", "Option2", "abc", "t92 abc"},
                                         RefusedFactor{"split_empty", "Option5", "", "t92 "},
                                         // Past the largest number: infinite elevations
                                         // went into the files.
                                         RefusedFactor{"scale_past_the_numbers", "Option2", "1e308", "t105 1e308"},
                                         RefusedFactor{"raise_past_the_numbers", "Option1", "1e308", "t105 1e308",
                                                       1e308},
                                         // Finite, but past the elevations that the library
                                         // finds in plan: the rebuild failed on "Subscript
                                         // out of range".
                                         RefusedFactor{"raise_past_1e30", "Option1", "1e308", "t105 1e308"},
                                         RefusedFactor{"lower_past_1e30", "Option1", "-1.1e30", "t105 -1.1e30"},
                                         RefusedFactor{"scale_past_1e30", "Option2", "1e30", "t105 1e30"},
                                         RefusedFactor{"grid_side_1", "Option3", "1", "t76"},
                                         RefusedFactor{"grid_side_0_4", "Option3", "0.4", "t76"},
                                         RefusedFactor{"grid_empty", "Option3", "", "t76"}),
                         [](const auto& p) { return p.param.name; });

struct LockedCase {
  std::string name;
  const char* option;
  std::string factor;  // for a merge, the second surface
  std::vector<std::string> unwritten;
};

class InAReadOnlyFolder : public OperationsTest, public testing::WithParamInterface<LockedCase> {};

// Each said "finished" and listed elevations that no file held.
TEST_P(InAReadOnlyFolder, OperationsChangeNothingAndSayWhichFilesWereNotWritten) {
  WriteSurface(Surfaces, "TERRENO", "TERRENO", 10, 5);
  SquareSurface("Z", 10, 0, 10)->SaveToBinary(Surfaces.File("Z.dsp"));
  WriteCompanions(Surfaces, "TERRENO", {".xyz", ".tin", ".bnd"});
  auto* window = OpenOperations();
  const auto before = Contents();
  const std::vector<std::string> rows = Row(0);
  {
    ReadOnlyFolder locked(Surfaces.Path());
    if (!locked.Refuses()) GTEST_SKIP() << ReadOnlyFolder::kCannotRefuse;
    if (std::string(GetParam().option) == "Option4") {
      Merge(window, GetParam().factor.c_str());
    } else {
      Apply(window, GetParam().option, GetParam().factor);
    }
  }
  EXPECT_EQ(Contents(), before);
  std::string report = "t95";
  for (const std::string& file : GetParam().unwritten) {
    report += "\r\nt96 " + Surfaces.File(file) + ": Path/File access error";
  }
  EXPECT_EQ(Desktop.MessagesShown(), std::vector<std::string>{report});
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t95");
  // The list and the loaded surface show what the files hold.
  EXPECT_EQ(Row(0), rows);
  TriangleMesh& loaded = *State.Surfaces[0];
  EXPECT_EQ(SurfaceName(loaded), "TERRENO");
  double x, y, z;
  loaded.GetPoint(3, x, y, z);
  EXPECT_EQ(z, 15);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, InAReadOnlyFolder,
    testing::Values(LockedCase{"raise", "Option1", "2", {"TERRENO.dsp"}},
                    LockedCase{"scale", "Option2", "0.5", {"TERRENO.dsp"}},
                    LockedCase{"grid", "Option3", "2", {"TERRENO.grd"}},
                    LockedCase{"merge", "Option4", "z", {"TERRENO_Z.dsp"}},
                    LockedCase{"split", "Option5", "12", {"TERRENO_inferior.dsp", "TERRENO_superior.dsp"}}),
    [](const auto& p) { return p.param.name; });

// What keeps the new point file from being written while the binary file can be.
enum class PointFileBlock { Unchangeable, FolderInItsPlace };

struct PointFileCase {
  std::string name;
  PointFileBlock block;
};

class UnwritablePointFile : public OperationsTest, public testing::WithParamInterface<PointFileCase> {};

// The binary file was replaced and the triangle list deleted before the point file
// failed, so the surface's files came from two builds; rebuilt from the old points
// that stayed, the triangle list would have shown the old surface too.
TEST_P(UnwritablePointFile, LeavesEveryFileAsItWasAndSaysWhich) {
  WriteSurface(Surfaces, "TERRENO", "TERRENO", 10);
  WriteCompanions(Surfaces, "TERRENO", {".tin", ".con", ".bnd"});
  std::optional<UnchangeableFile> locked;
  if (GetParam().block == PointFileBlock::Unchangeable) {
    Surfaces.Write("TERRENO.xyz", "0 0 10\r\n10 0 10\r\n10 10 10\r\n0 10 10\r\n");
    locked.emplace(Surfaces.File("TERRENO.xyz"));
    if (!locked->Refuses()) GTEST_SKIP() << UnchangeableFile::kCannotRefuse;
  } else {
    std::filesystem::create_directories(Surfaces.Path() / "TERRENO.xyz" / "taken");  // no file can take that name
  }
  auto* window = OpenOperations();
  const auto before = Contents();
  const std::vector<std::string> row = Row(0);
  Apply(window, "Option1", "2");
  locked.reset();

  EXPECT_EQ(Contents(), before);
  ASSERT_EQ(Desktop.MessagesShown().size(), 1u);
  EXPECT_EQ(Desktop.MessagesShown()[0].rfind("t95\r\nt96 " + Surfaces.File("TERRENO.xyz") + ": ", 0), 0u)
      << Desktop.MessagesShown()[0];
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t95");
  EXPECT_EQ(Row(0), row);
  double x, y, z;
  State.Surfaces[0]->GetPoint(1, x, y, z);
  EXPECT_EQ(z, 10);
}

INSTANTIATE_TEST_SUITE_P(Blocks, UnwritablePointFile,
                         testing::Values(PointFileCase{"unchangeable_old_point_file", PointFileBlock::Unchangeable},
                                         PointFileCase{"folder_in_its_place", PointFileBlock::FolderInItsPlace}),
                         [](const auto& p) { return p.param.name; });

// Where memory runs out: at the second pass of the message loop in a step, within the
// step's own work.
struct OutOfMemoryCase {
  std::string name;
  const char* option;
  std::string factor;  // for a merge, the second surface
  std::string step;    // the step's text, as lblStatus names it
  std::string unwritten;  // the file told as not written; "" where a box tells it
};

class MemoryRunningOut : public OperationsTest, public testing::WithParamInterface<OutOfMemoryCase> {};

// Memory that ran out in a file step was told as "t96 ...: std::bad_alloc"; in the
// merge itself it was not told at all, and a half-merged surface was written and said
// finished. Each is told as Out of memory, and the folder's files stay as they were.
TEST_P(MemoryRunningOut, IsToldAsOutOfMemoryAndLeavesTheFilesAsTheyWere) {
  const OutOfMemoryCase& c = GetParam();
  WriteSlopeSurface(Surfaces.File("TERRENO.dsp"), "TERRENO", 10);
  SquareSurface("Z", 100, 0, 9)->SaveToBinary(Surfaces.File("Z.dsp"));
  WriteCompanions(Surfaces, "TERRENO", {".xyz", ".tin", ".con", ".bnd", ".grd"});
  auto* window = OpenOperations();
  const auto before = Contents();
  const std::vector<std::string> row = Row(0);
  const QLabel* status = window->findChild<QLabel*>("lblStatus");
  test::FakeHost host = test::FastClock();
  host.onDoEvents = [&, passes = 0]() mutable {
    if (status->text().endsWith(QString::fromStdString(": " + c.step)) && ++passes == 2) throw std::bad_alloc();
  };
  SetHostServices(&host);
  if (std::string(c.option) == "Option4") {
    Merge(window, c.factor.c_str());
  } else {
    Apply(window, c.option, c.factor);
  }
  SetHostServices(nullptr);

  const std::string told =
      c.unwritten.empty() ? "Out of memory" : "t95\r\nt96 " + Surfaces.File(c.unwritten) + ": Out of memory";
  // The grid names what ran out of memory after the text of error 7.
  EXPECT_THAT(Desktop.MessagesShown(), testing::ElementsAre(testing::StartsWith(told)));
  EXPECT_EQ(status->text(), "t95");
  if (std::string(c.option) == "Option5") {
    // The other part was written whole; the surface's own files stay.
    for (const auto& [name, bytes] : before) EXPECT_EQ(Contents()[name], bytes) << name;
    EXPECT_TRUE(std::filesystem::exists(Surfaces.File("TERRENO_superior.tin")));
    EXPECT_FALSE(std::filesystem::exists(Surfaces.File("TERRENO_inferior.dsp")));
  } else {
    EXPECT_EQ(Contents(), before);
  }
  EXPECT_EQ(Row(0), row);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MemoryRunningOut,
    testing::Values(OutOfMemoryCase{"raise_writing_points", "Option1", "1", "t81", "TERRENO.xyz"},
                    OutOfMemoryCase{"raise_triangulating", "Option1", "1", "t89", "TERRENO.tin"},
                    OutOfMemoryCase{"scale_writing_triangles", "Option2", "2", "t103", "TERRENO.tin"},
                    OutOfMemoryCase{"grid_laying_cells", "Option3", "2", "t86", "TERRENO.grd"},
                    OutOfMemoryCase{"grid_writing", "Option3", "2", "t87", "TERRENO.grd"},
                    OutOfMemoryCase{"merging", "Option4", "Z", "t84", ""},
                    OutOfMemoryCase{"split_triangulating_a_part", "Option5", "103", "t89", "TERRENO_inferior.tin"}),
    [](const auto& p) { return p.param.name; });

// A file that failed to write past a full disk (here the file size limit) was told as a
// bare Path/File access error, as a read-only folder is.
TEST_F(OperationsTest, AFileThatFailsToWriteIsToldWithTheSystemsReason) {
  WriteSlopeSurface(Surfaces.File("TERRENO.dsp"), "TERRENO", 10);
  WriteCompanions(Surfaces, "TERRENO", {".xyz", ".tin", ".con"});
  auto* window = OpenOperations();
  const auto before = Contents();
  {
    // Room for the binary file and the point file; the triangle list, its elevations
    // written with nine decimals, is larger.
    const testing_support::FileSizeLimit limit(8000);
    Apply(window, "Option1", "0.123456789");
  }
  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(Desktop.MessagesShown(),
            std::vector<std::string>{"t95\r\nt96 " + Surfaces.File("TERRENO.tin") +
                                     ": Path/File access error: " + std::strerror(EFBIG)});
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t95");
}

TEST_F(OperationsTest, MergeOfTwoAdjacentSurfacesWritesANewSurface) {
  SquareSurface("A", 10)->SaveToBinary(Surfaces.File("A.dsp"));
  SquareSurface("B", 10, 0, 10)->SaveToBinary(Surfaces.File("B.dsp"));
  const std::string a = Bytes(Surfaces.File("A.dsp"));
  const std::string b = Bytes(Surfaces.File("B.dsp"));
  Merge(OpenOperations(), "b");

  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"A.dsp", "B.dsp", "A_B.dsp", "A_B.xyz", "A_B.tin"}));
  EXPECT_EQ(Bytes(Surfaces.File("A.dsp")), a);
  EXPECT_EQ(Bytes(Surfaces.File("B.dsp")), b);
  TriangleMesh merged;
  ASSERT_TRUE(merged.LoadFromBinary(Surfaces.File("A_B.dsp")));
  EXPECT_EQ(merged.PointCount, 6);
  EXPECT_EQ(merged.TriangleCount, 4);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"A_B", "6", "4", InUsersForm("10.000"), InUsersForm("10.000")}));
  EXPECT_EQ(Row(1)[0], "B");
}

// The surface listed as A_B since an earlier merge went on showing the old A_B.
TEST_F(OperationsTest, MergeOntoAListedNameListsItOnce) {
  SquareSurface("A", 10)->SaveToBinary(Surfaces.File("A.dsp"));
  SquareSurface("B", 10, 0, 10)->SaveToBinary(Surfaces.File("B.dsp"));
  SquareSurface("A_B", 1)->SaveToBinary(Surfaces.File("A_B.dsp"));
  Merge(OpenOperations(), "B");
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"A_B", "6", "4", InUsersForm("10.000"), InUsersForm("10.000")}));
  EXPECT_EQ(Row(1)[0], "B");
}

// A part listed since an earlier split went on showing the old part.
TEST_F(OperationsTest, SplitShowsTheNewPartInItsRow) {
  WriteSurface(Surfaces, "TERRENO", "TERRENO", 0, 10);
  WriteSurface(Surfaces, "TERRENO_inferior", "TERRENO_inferior", -20);
  Apply(OpenOperations(), "Option5", "5");
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  TriangleMesh saved;
  ASSERT_TRUE(saved.LoadFromBinary(Surfaces.File("TERRENO_inferior.dsp")));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"TERRENO_inferior", NumberText(saved.PointCount),
                                              NumberText(saved.TriangleCount), InUsersForm("0.000"),
                                              InUsersForm("5.000")}));
}

// A merge or a split onto the name of another surface of the folder replaced its
// ".dsp", ".xyz" and ".tin" without a question and left its other files beside them.
struct TakenNameCase {
  std::string name;
  bool split;  // else a merge of A with B
  MsgBoxResult answer;
};

class OperationOntoATakenName : public OperationsTest, public testing::WithParamInterface<TakenNameCase> {};

TEST_P(OperationOntoATakenName, AsksAndReplacesTheWholeSetOnlyOnYes) {
  const TakenNameCase& c = GetParam();
  const std::string taken = c.split ? "TERRENO_inferior" : "A_B";
  if (c.split) {
    WriteSurface(Surfaces, "TERRENO", "TERRENO", 0, 10);
  } else {
    SquareSurface("A", 10)->SaveToBinary(Surfaces.File("A.dsp"));
    SquareSurface("B", 10, 0, 10)->SaveToBinary(Surfaces.File("B.dsp"));
  }
  WriteSurface(Surfaces, taken, taken, -20);
  WriteCompanions(Surfaces, taken, {".xyz", ".brk", ".exc", ".col"});
  const auto before = Contents();
  auto* window = OpenOperations();
  const int rows = List()->topLevelItemCount();
  Desktop.AnswerNextWith(c.answer);
  if (c.split) {
    Apply(window, "Option5", "5");
  } else {
    Merge(window, "B");
  }

  ASSERT_FALSE(Desktop.MessagesShown().empty());
  EXPECT_EQ(Desktop.MessagesShown().front(), "t99\r\n" + taken);
  if (c.answer == vbNo) {
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(List()->topLevelItemCount(), rows);
    EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "");
    return;
  }
  std::set<std::string> files;
  for (const auto& [name, bytes] : before) files.insert(name);
  for (const char* gone : {".brk", ".exc", ".col"}) files.erase(taken + gone);
  for (const char* written : {".dsp", ".xyz", ".tin"}) files.insert(taken + written);
  if (c.split) files.insert({"TERRENO_superior.dsp", "TERRENO_superior.xyz", "TERRENO_superior.tin"});
  EXPECT_EQ(FilesOf(Surfaces), files);
  TriangleMesh written;
  ASSERT_TRUE(written.LoadFromBinary(Surfaces.File(taken + ".dsp")));
  EXPECT_GE(written.PointCount, 4);  // the new surface, not the old square at -20
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  written.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_GE(zmin, 0);
  EXPECT_EQ(List()->topLevelItemCount(), c.split ? rows : rows - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OperationOntoATakenName,
                         testing::Values(TakenNameCase{"merge_no", false, vbNo}, TakenNameCase{"merge_yes", false, vbYes},
                                         TakenNameCase{"split_no", true, vbNo}, TakenNameCase{"split_yes", true, vbYes}),
                         [](const auto& p) { return p.param.name; });

TEST_F(OperationsTest, MergeWithItselfWorksOnACopy) {
  SquareSurface("A", 10)->SaveToBinary(Surfaces.File("A.dsp"));
  Merge(OpenOperations(), "A");
  TriangleMesh merged;
  ASSERT_TRUE(merged.LoadFromBinary(Surfaces.File("A_A.dsp")));
  EXPECT_EQ(merged.PointCount, 4);
  EXPECT_EQ(merged.TriangleCount, 4);
}

TEST_F(OperationsTest, MergeWithoutASecondSurfaceChangesNothing) {
  SquareSurface("A", 10)->SaveToBinary(Surfaces.File("A.dsp"));
  Merge(OpenOperations(), "nothing of that name");
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"A.dsp"}));
}

TEST_F(OperationsTest, SplitWritesTwoSurfacesOnTheirSidesOfTheElevation) {
  WriteSurface(Surfaces, "TERRENO", "TERRENO", 0, 10);
  const std::string original = Bytes(Surfaces.File("TERRENO.dsp"));
  auto* window = OpenOperations();
  Apply(window, "Option5", "5");

  EXPECT_EQ(FilesOf(Surfaces),
            (std::set<std::string>{"TERRENO.dsp", "TERRENO_inferior.dsp", "TERRENO_inferior.xyz",
                                   "TERRENO_inferior.tin", "TERRENO_superior.dsp", "TERRENO_superior.xyz",
                                   "TERRENO_superior.tin"}));
  EXPECT_EQ(Bytes(Surfaces.File("TERRENO.dsp")), original);
  for (double z : Elevations(Bytes(Surfaces.File("TERRENO_inferior.xyz")))) EXPECT_LE(z, 5);
  for (double z : Elevations(Bytes(Surfaces.File("TERRENO_superior.xyz")))) EXPECT_GE(z, 5);
  EXPECT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t75");
}

// Each cell line: four corner groups of three numbers, the fourth repeating the third.
void ExpectGridLayout(const std::string& grd, std::size_t cells) {
  const std::vector<std::string> lines = Lines(grd);
  ASSERT_EQ(lines.size(), 2 * cells);
  const std::regex group("\\(\\((\\S+ \\S+ \\S+)\\)\\((\\S+ \\S+ \\S+)\\)\\((\\S+ \\S+ \\S+)\\)\\((\\S+ \\S+ \\S+)\\)\\)\r");
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    std::smatch first, second;
    ASSERT_TRUE(std::regex_match(lines[i], first, group)) << lines[i];
    ASSERT_TRUE(std::regex_match(lines[i + 1], second, group)) << lines[i + 1];
    EXPECT_EQ(first[4], first[3]);
    EXPECT_EQ(second[4], second[3]);
    EXPECT_EQ(second[1], first[1]);
    EXPECT_EQ(second[2], first[3]);
  }
}

TEST_F(OperationsTest, SquareGridOfAPlaneIsWrittenAsAGridTriangleList) {
  WriteSurface(Surfaces, "PLANE", "PLANE", 10);
  const std::string original = Bytes(Surfaces.File("PLANE.dsp"));
  auto* window = OpenOperations();
  Apply(window, "Option3", "2.5");  // halves to even: cells of side 2
  ASSERT_TRUE(std::filesystem::exists(Surfaces.File("PLANE.grd")));
  ExpectGridLayout(Bytes(Surfaces.File("PLANE.grd")), 25);
  EXPECT_NE(Bytes(Surfaces.File("PLANE.grd")).find("(0 0 10)"), std::string::npos);
  EXPECT_EQ(Bytes(Surfaces.File("PLANE.dsp")), original);
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t75");
}

// Regression: the grid was counted over the surface's extents made square, so a road
// 12 km long and 10 m wide, at side 5 (2401 x 2401 points), was refused; its grid
// holds 4800 cells.
TEST_F(OperationsTest, ACorridorIsGriddedByTheCellsOnIt) {
  TriangleMesh road;
  for (const auto& [x, y] : {std::pair{0, 0}, {12000, 0}, {12000, 10}, {0, 10}}) road.AddPoint(x, y, 10);
  road.AddTriangle(0, 0, 10, 1, 12000, 0, 10, 2, 12000, 10, 10, 3);
  road.AddTriangle(0, 0, 10, 1, 12000, 10, 10, 3, 0, 10, 10, 4);
  road.Tag = "ROAD";
  road.SaveToBinary(Surfaces.File("ROAD.dsp"));
  auto* window = OpenOperations();
  Apply(window, "Option3", "5");
  EXPECT_TRUE(Desktop.MessagesShown().empty());
  ExpectGridLayout(Bytes(Surfaces.File("ROAD.grd")), 4800);
}

// Cells of side 2 over a sliver along the diagonal of 5 km: its triangle's box holds
// 2501 x 2501 grid points, whose quads would take some 800 MB, past the 64 MB that the
// memory limit leaves. The grid is refused before it is sampled, the reason is shown
// and no grid file is written.
TEST_F(OperationsTest, SquareGridPastTheMemoryIsRefusedAndWritesNothing) {
  TriangleMesh wide;
  for (const auto& [x, y] : {std::pair{0, 0}, {5000, 5000}, {0, 1}}) wide.AddPoint(x, y, 10);
  wide.AddTriangle(0, 0, 10, 1, 5000, 5000, 10, 2, 0, 1, 10, 3);
  wide.Tag = "WIDE";
  wide.SaveToBinary(Surfaces.File("WIDE.dsp"));
  auto* window = OpenOperations();
  {
    const testing_support::MemoryLimit limit(RLIMIT_AS, 64'000'000);
    Apply(window, "Option3", "2");
  }
  EXPECT_FALSE(std::filesystem::exists(Surfaces.File("WIDE.grd")));
  ASSERT_EQ(Desktop.MessagesShown().size(), 1u);
  EXPECT_THAT(Desktop.MessagesShown()[0],
              testing::StartsWith("t95\r\nt96 " + Surfaces.File("WIDE.grd") +
                                  ": Invalid procedure call or argument: the cell side 2 gives up to 6255001 quads "
                                  "on the surface, which would take 801 MB of memory; "));
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t95");
}

// Memory that runs out while the grid is sampled (the library's pass of the message
// loop after its first column, the second of the operation, failing to allocate stands
// for the library's own) is told as Out of memory, and no grid file is written.
TEST_F(OperationsTest, SquareGridThatRunsOutOfMemoryIsToldSoAndWritesNothing) {
  WriteSurface(Surfaces, "PLANE", "PLANE", 10);
  auto* window = OpenOperations();
  test::FakeHost host;
  host.onDoEvents = [&host] {
    if (host.messageLoopPasses == 2) throw std::bad_alloc();
  };
  SetHostServices(&host);
  Apply(window, "Option3", "2");
  SetHostServices(nullptr);
  EXPECT_FALSE(std::filesystem::exists(Surfaces.File("PLANE.grd")));
  ASSERT_EQ(Desktop.MessagesShown().size(), 1u);
  EXPECT_EQ(Desktop.MessagesShown()[0], "t95\r\nt96 " + Surfaces.File("PLANE.grd") +
                                            ": Out of memory: the cell side 2 gave a square grid that took more "
                                            "memory than was available");
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t95");
}

// Presses the window's commands again whenever the message loop runs. Its clock moves
// a second at every reading, as on a machine so loaded that every showing of the
// progress comes after the pace's interval and lets the loop run.
class PressingAgain : public HostServices {
 public:
  explicit PressingAgain(frmOperacionesSuperficie* window) : window_(window) {}
  void DoEvents() override {
    ++Passes;
    window_->findChild<QPushButton*>("cmdCalcular")->click();
    window_->close();
  }
  double Seconds() override { return seconds_ += 1; }
  int Passes = 0;

 private:
  frmOperacionesSuperficie* window_;
  double seconds_ = 0;
};

// The showing that hides the bar once the grid is written lets the loop run too: a
// close let in there took the window away before it had shown the outcome.
TEST_F(OperationsTest, ASecondApplyOrACloseWhileTheGridIsWrittenIsRefused) {
  WriteSurface(Surfaces, "PLANE", "PLANE", 10);
  auto* window = OpenOperations();
  PressingAgain host(window);
  SetHostServices(&host);
  Apply(window, "Option3", "2");
  SetHostServices(nullptr);
  EXPECT_GE(host.Passes, 25);  // the grid itself lets the loop run once per column too
  ExpectGridLayout(Bytes(Surfaces.File("PLANE.grd")), 25);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->findChild<QLabel*>("lblStatus")->text(), "t75");
  EXPECT_FALSE(window->findChild<QProgressBar*>("ProgressBar1")->isVisible());
  EXPECT_FALSE(window->Running());
  window->close();
  EXPECT_FALSE(window->isVisible());
}

class EscapeHeld : public HostServices {
 public:
  bool EscapeKeyDown() override { return true; }
};

TEST_F(OperationsTest, EscapeAsksWhetherToEndAndNoLetsTheWorkGoOn) {
  WriteSurface(Surfaces, "PLANE", "PLANE", 10);
  auto* window = OpenOperations();
  EscapeHeld host;
  SetHostServices(&host);
  Desktop.AnswerEveryOtherWith(vbNo);
  Apply(window, "Option3", "5");
  SetHostServices(nullptr);
  ASSERT_FALSE(Desktop.Asked.empty());
  EXPECT_EQ(Desktop.Asked[0].text, "t1");
  EXPECT_EQ(Desktop.Asked[0].title, "t2");
  EXPECT_EQ(Desktop.Asked[0].style, vbYesNo + vbQuestion);
  ExpectGridLayout(Bytes(Surfaces.File("PLANE.grd")), 4);
  EXPECT_FALSE(Desktop.EndedWith);
}

TEST_F(OperationsTest, WindowListsTheSurfacesAndChoosesTheFirst) {
  for (const char* name : {"a", "b"}) WriteSurface(Surfaces, name, name, 0);
  auto* window = OpenOperations();
  EXPECT_EQ(window->windowTitle(), "t37");
  EXPECT_EQ(window->findChild<QComboBox*>("Combo1")->count(), 2);
  EXPECT_EQ(window->findChild<QComboBox*>("Combo2")->currentText(), "");
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[0]);
  window->findChild<QRadioButton*>("Option2")->click();
  EXPECT_EQ(window->findChild<QLabel*>("lblFactor")->text(), "t73 :");
  EXPECT_FALSE(window->findChild<QComboBox*>("Combo2")->isEnabled());
  window->findChild<QRadioButton*>("Option4")->click();
  EXPECT_TRUE(window->findChild<QComboBox*>("Combo2")->isEnabled());
  // Opening the window empties the explorer's selection; a second press brings the same window.
  EXPECT_TRUE(List()->selectedItems().isEmpty());
  Press("cmdSurfop");
  EXPECT_EQ(Explorer->findChildren<QWidget*>("frmOperacionesSuperficie").size(), 1);
}

}  // namespace
}  // namespace qorven
