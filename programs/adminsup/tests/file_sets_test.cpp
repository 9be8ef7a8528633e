#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "platform/registry/atomic_file.h"
#include "programs/adminsup/file_set_change.h"
#include "programs/adminsup/frm_copia_superficie.h"
#include "programs/adminsup/tests/explorer_fixture.h"
#include "surface/support/number_text.h"
#include "tests/support/read_only_folder.h"

namespace qorven {
namespace {

using testing_support::Bytes;
using testing_support::ExplorerTest;
using testing_support::ReadOnlyFolder;
using testing_support::TempFolder;

const std::vector<std::string> kAllCompanions = {".xyz", ".con", ".tin", ".bnd", ".brk", ".exc", ".rgb", ".col"};

class FileSetTest : public ExplorerTest {
 protected:
  // Opens the rename window on row `row`, types name and applies it.
  void Rename(int row, const std::string& name) {
    ClickRow(row);
    Press("cmdRenombrar");
    auto* window = Find<frmCopiaSuperficie>("frmCopiaSuperficie");
    ASSERT_NE(window, nullptr);
    window->findChild<QLineEdit*>("Text1")->setText(QString::fromStdString(name));
    window->findChild<QPushButton*>("cmdApply")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(FileSetTest, RenameMovesItsCompanionsAndLeavesTheOthers) {
  WriteSurface(Surfaces, "terrain", "terrain", 0);
  WriteCompanions(Surfaces, "terrain", kAllCompanions);
  Open();
  ClickRow(0);
  auto* window = (Press("cmdRenombrar"), Find<frmCopiaSuperficie>("frmCopiaSuperficie"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->findChild<QLineEdit*>("Text1")->text(), "terrain");
  EXPECT_EQ(window->windowTitle(), "t10");
  window->findChild<QLineEdit*>("Text1")->setText("terrain2");
  window->findChild<QPushButton*>("cmdApply")->click();

  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"TERRAIN2.dsp", "TERRAIN2.xyz", "TERRAIN2.bnd", "TERRAIN2.brk",
                                                      "TERRAIN2.con", "TERRAIN2.tin", "terrain.exc", "terrain.rgb",
                                                      "terrain.col"}));
  EXPECT_EQ(Bytes(Surfaces.File("TERRAIN2.brk")), "terrain.brk\r\n");
  EXPECT_EQ(Row(0)[0], "TERRAIN2");
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[0]);
  TriangleMesh reloaded;
  ASSERT_TRUE(reloaded.LoadFromBinary(Surfaces.File("TERRAIN2.dsp")));
  EXPECT_EQ(reloaded.Tag.ToText(), "TERRAIN2");
}

TEST_F(FileSetTest, RenameToItsOwnNameKeepsEveryFile) {
  WriteSurface(Surfaces, "ROAD", "ROAD", 0);
  WriteCompanions(Surfaces, "ROAD", kAllCompanions);
  Open();
  const std::set<std::string> before = FilesOf(Surfaces);
  Rename(0, "road");
  EXPECT_EQ(FilesOf(Surfaces), before);
  EXPECT_EQ(Bytes(Surfaces.File("ROAD.xyz")), "ROAD.xyz\r\n");
  EXPECT_EQ(Find<frmCopiaSuperficie>("frmCopiaSuperficie"), nullptr);
}

struct RefusedName {
  std::string name;
  std::string typed;
  std::string message;
};

class RefusedRenames : public FileSetTest, public testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedRenames, ChangeNoFile) {
  WriteSurface(Surfaces, "A", "A", 0);
  WriteSurface(Surfaces, "B", "B", 0);
  WriteCompanions(Surfaces, "A", {".xyz", ".tin"});
  WriteCompanions(Surfaces, "B", {".xyz", ".tin"});
  Open();
  const std::set<std::string> before = FilesOf(Surfaces);
  const std::string bBytes = Bytes(Surfaces.File("B.dsp"));
  Rename(0, GetParam().typed);

  EXPECT_EQ(FilesOf(Surfaces), before);
  EXPECT_EQ(Bytes(Surfaces.File("B.dsp")), bBytes);
  EXPECT_EQ(Row(0)[0], "A");
  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].text, GetParam().message);
  // The window stays open for another name.
  EXPECT_NE(Find<frmCopiaSuperficie>("frmCopiaSuperficie"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedRenames,
                         testing::Values(RefusedName{"another_surface", "b", "t91 B"},
                                         RefusedName{"parent_folder", "../x", "t90 ../X"},
                                         RefusedName{"empty", "", "t90 "}),
                         [](const auto& p) { return p.param.name; });

// Why the new files of a rename cannot be written.
enum class Unwritable { ReadOnlyFolder, NoTriangles };

struct UnwritableRename {
  std::string name;
  Unwritable cause;
  std::string reason;
};

class UnwritableRenames : public FileSetTest, public testing::WithParamInterface<UnwritableRename> {};

// The surface keeps its name and every file until its new files are all written: a
// rename that gave the name first left later operations on files that did not exist.
TEST_P(UnwritableRenames, KeepTheNameAndEveryFileAndSayWhy) {
  WriteSurface(Surfaces, "A", "A", 0);
  WriteCompanions(Surfaces, "A", kAllCompanions);
  Open();
  if (GetParam().cause == Unwritable::NoTriangles) {
    // A listed surface that has lost its triangles has none to save.
    TriangleMesh& surface = *State.Surfaces[0];
    while (surface.TriangleCount > 0) surface.RemoveTriangle(surface.TriangleCount);
  }
  const auto before = Contents();
  std::optional<ReadOnlyFolder> locked;
  if (GetParam().cause == Unwritable::ReadOnlyFolder) {
    locked.emplace(Surfaces.Path());
    if (!locked->Refuses()) GTEST_SKIP() << ReadOnlyFolder::kCannotRefuse;
  }
  Rename(0, "b");
  locked.reset();

  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(Row(0)[0], "A");
  EXPECT_EQ(SurfaceName(*State.Surfaces[0]), "A");
  EXPECT_EQ(Desktop.MessagesShown(),
            std::vector<std::string>{"t100\r\nt96 " + Surfaces.File("B.dsp") + ": " + GetParam().reason});
  EXPECT_NE(Find<frmCopiaSuperficie>("frmCopiaSuperficie"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnwritableRenames,
    testing::Values(UnwritableRename{"read_only_folder", Unwritable::ReadOnlyFolder, "Path/File access error"},
                    UnwritableRename{"surface_without_triangles", Unwritable::NoTriangles, "t98"}),
    [](const auto& p) { return p.param.name; });

TEST_F(FileSetTest, SaveAsCopiesItsCompanionsToTheChosenFolder) {
  WriteSurface(Surfaces, "site", "SITE", 3);
  WriteCompanions(Surfaces, "SITE", kAllCompanions);
  Open();
  const auto original = State.CurrentSurface;
  Desktop.ChooseNextFile(Other.File("copy"));
  Press("cmdExport");

  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].kind, ScriptedDesktop::Kind::SaveFileName);
  EXPECT_EQ(Desktop.Asked[0].text, "t18");
  EXPECT_EQ(FilesOf(Other), (std::set<std::string>{"copy.dsp", "copy.xyz", "copy.bnd", "copy.con", "copy.tin"}));
  EXPECT_EQ(Bytes(Other.File("copy.con")), "SITE.con\r\n");
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(1)[0], "copy");
  EXPECT_EQ(State.CurrentSurface, original);
}

TEST_F(FileSetTest, SaveAsOntoItselfKeepsTheFiles) {
  WriteSurface(Surfaces, "SITE", "SITE", 3);
  WriteCompanions(Surfaces, "SITE", {".xyz", ".tin"});
  Open();
  const std::string xyz = Bytes(Surfaces.File("SITE.xyz"));
  Desktop.ChooseNextFile(Surfaces.File("SITE.dsp"));
  Press("cmdExport");
  EXPECT_EQ(Bytes(Surfaces.File("SITE.xyz")), xyz);
  TriangleMesh reloaded;
  ASSERT_TRUE(reloaded.LoadFromBinary(Surfaces.File("SITE.dsp")));
  EXPECT_EQ(reloaded.TriangleCount, 2);
}

TEST_F(FileSetTest, ACancelledDialogChangesNothing) {
  WriteSurface(Surfaces, "SITE", "SITE", 3);
  Open();
  Press("cmdExport");
  Press("cmdImportar");
  EXPECT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"SITE.dsp"}));
}

TEST_F(FileSetTest, ImportCopiesTheSurfaceAndItsCompanionsUnderItsName) {
  WriteSurface(Surfaces, "OLD", "OLD", 0);
  const std::string path = WriteSurface(Other, "site", "SITE", 7);
  WriteCompanions(Other, "site", {".bnd", ".con", ".tin", ".xyz", ".brk", ".exc"});
  Open();
  Desktop.ChooseNextFile(path);
  Press("cmdImportar");

  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].kind, ScriptedDesktop::Kind::OpenFileName);
  EXPECT_EQ(Desktop.Asked[0].title, Surfaces.Path().string());  // the dialog starts in the folder
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"OLD.dsp", "SITE.dsp", "SITE.bnd", "SITE.con", "SITE.tin"}));
  EXPECT_EQ(Bytes(Surfaces.File("SITE.dsp")), Bytes(path));
  EXPECT_EQ(Bytes(Surfaces.File("SITE.tin")), "site.tin\r\n");
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(1)[0], "SITE");
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[1]);
}

// An elevation as the list shows it, in the user's decimal separator.
std::string Z(double z) { return FormatNumber(z, "0.000"); }

class ImportOverASurface : public FileSetTest {
 protected:
  // TERRENO of the surfaces folder, scaled (elevation 5) with its point, triangle and
  // colour files, and terreno.dsp of another folder, named TERRENO too (elevation 7),
  // with a boundary.
  void SetUp() override {
    FileSetTest::SetUp();
    WriteSurface(Surfaces, "TERRENO", "TERRENO", 5);
    WriteCompanions(Surfaces, "TERRENO", {".xyz", ".tin", ".col"});
    WriteSurface(Surfaces, "OTRA", "OTRA", 1);
    Imported = WriteSurface(Other, "terreno", "TERRENO", 7);
    WriteCompanions(Other, "terreno", {".bnd"});
    Open();
    Before = Contents();
    Desktop.ChooseNextFile(Imported);
  }

  std::string Imported;
  std::map<std::string, std::string> Before;
};

TEST_F(ImportOverASurface, AsksAndNoChangesNothing) {
  Desktop.AnswerNextWith(vbNo);
  Press("cmdImportar");
  ASSERT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(Desktop.Asked[1].text, "t99\r\nTERRENO");
  EXPECT_EQ(Desktop.Asked[1].style, vbYesNo + vbQuestion);
  EXPECT_EQ(Contents(), Before);
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"OTRA", "4", "2", Z(1), Z(1)}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"TERRENO", "4", "2", Z(5), Z(5)}));
}

TEST_F(ImportOverASurface, YesReplacesTheWholeSetAndTheRow) {
  const std::shared_ptr<TriangleMesh> loaded = State.Surfaces[1];
  Desktop.AnswerNextWith(vbYes);
  Press("cmdImportar");
  std::map<std::string, std::string> after = Before;
  for (const char* extension : {".xyz", ".tin", ".col"}) after.erase(std::string("TERRENO") + extension);
  after["TERRENO.dsp"] = Bytes(Imported);
  after["TERRENO.bnd"] = "terreno.bnd\r\n";
  EXPECT_EQ(Contents(), after);
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"TERRENO", "4", "2", Z(7), Z(7)}));
  // The loaded surface itself holds the import, so windows that hold it see it.
  EXPECT_EQ(State.Surfaces[1], loaded);
  EXPECT_EQ(State.CurrentSurface, loaded);
  EXPECT_EQ(Desktop.MessagesShown().size(), 1u);
}

TEST_F(ImportOverASurface, InAReadOnlyFolderChangesNothingAndSaysWhy) {
  Desktop.AnswerNextWith(vbYes);
  {
    ReadOnlyFolder locked(Surfaces.Path());
    if (!locked.Refuses()) GTEST_SKIP() << ReadOnlyFolder::kCannotRefuse;
    Press("cmdImportar");
  }
  EXPECT_EQ(Contents(), Before);
  ASSERT_EQ(Desktop.MessagesShown().size(), 2u);
  EXPECT_EQ(Desktop.MessagesShown()[1], "t95\r\nt96 " + Surfaces.File("TERRENO.dsp") + ": Path/File access error");
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(1)[3], Z(5));
}

// A file set aside waits under a temporary file's name; every atomic write of the
// folder clears such names once they are a minute old and unlocked. An import over an
// old surface that failed after its first copy lost the old .dsp that way.
TEST(FileSetChange, AFileSetAsideOutlivesTheWritesBesideIt) {
  const TempFolder folder;
  const std::string old = folder.Write("A.dsp", "old surface");
  std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  {
    FileSetChange change;
    change.SetAside(old);
    ASSERT_EQ(ReplaceFileAtomically(folder.File("B.dsp"), [](std::ostream& out) { out << "new"; }), 0);
    change.Undo();
  }
  EXPECT_EQ(Bytes(old), "old surface");
}

// A change killed while a file waited aside left it unlocked under a temporary
// file's name: the next write in the folder swept the user's surface away.
TEST(FileSetChange, AFileSetAsideByAKilledChangeOutlivesTheNextWrite) {
  const TempFolder folder;
  const std::string old = folder.Write("A.dsp", "old surface");
  std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  const pid_t changer = ::fork();
  if (changer == 0) {
    FileSetChange change;
    change.SetAside(old);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(changer, &status, 0), changer);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(ReplaceFileAtomically(folder.File("B.dsp"), [](std::ostream& out) { out << "new"; }), 0);
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (Bytes(entry.path().string()) == "old surface") kept.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(kept.size(), 1u);
}

TEST_F(FileSetTest, ImportThatCannotCopyEveryFileAddsNothing) {
  const std::string path = WriteSurface(Other, "site", "SITE", 7);
  WriteCompanions(Other, "site", {".bnd", ".con"});
  std::filesystem::create_directories(Surfaces.Path() / "SITE.con" / "taken");  // no file can take that name
  Open();
  Desktop.ChooseNextFile(path);
  Desktop.AnswerNextWith(vbYes);
  Press("cmdImportar");
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"SITE.con"}));
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  ASSERT_EQ(Desktop.MessagesShown().size(), 2u);
  EXPECT_EQ(Desktop.MessagesShown().back().rfind("t95\r\nt96 " + Surfaces.File("SITE.con") + ": ", 0), 0u)
      << Desktop.MessagesShown().back();
}

TEST_F(FileSetTest, ImportFromTheSurfacesFolderAddsAnEntryAndCopiesNothing) {
  const std::string path = WriteSurface(Surfaces, "site", "OTHER", 7);
  const std::string bytes = Bytes(path);
  Open();
  Desktop.ChooseNextFile(Surfaces.Path().string() + "/./site.dsp");
  Press("cmdImportar");
  EXPECT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"site.dsp"}));
  EXPECT_EQ(Bytes(path), bytes);
}

TEST_F(FileSetTest, ImportOfASurfaceWhoseNameIsAPathIsRefused) {
  const std::string path = WriteSurface(Other, "site", "../escape", 7);
  WriteCompanions(Other, "site", {".tin"});
  Open();
  Desktop.ChooseNextFile(path);
  Press("cmdImportar");
  ASSERT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(Desktop.Asked[1].text, "t90 ../escape");
  EXPECT_TRUE(FilesOf(Surfaces).empty());
  EXPECT_FALSE(std::filesystem::exists(Surfaces.Path().parent_path() / "escape.dsp"));
  EXPECT_EQ(List()->topLevelItemCount(), 1);
}

// A copy of TERRENO.dsp cut short still carries the name TERRENO. Listed, it showed
// no points and deleting its row deleted TERRENO's own files; now neither it nor an
// empty file is offered, and the status line names them.
TEST_F(FileSetTest, FilesThatDoNotLoadAreNotOfferedAndAreNamed) {
  const std::string good = WriteSurface(Surfaces, "TERRENO", "TERRENO", 5);
  WriteCompanions(Surfaces, "TERRENO", {".xyz"});
  const std::string bytes = Bytes(good);
  Surfaces.Write("copia.dsp", bytes.substr(0, bytes.size() - 20));
  Surfaces.Write("vacio.dsp", "");
  Open();
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"TERRENO", "4", "2", Z(5), Z(5)}));
  EXPECT_EQ(Explorer->findChild<QLabel*>("Label3")->text(), "t101 copia.dsp, vacio.dsp");
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[0]);

  // Imported from elsewhere, a file that does not load is refused and copies nothing.
  const std::string cut = Other.Write("terreno.dsp", bytes.substr(0, bytes.size() - 20));
  WriteCompanions(Other, "terreno", {".bnd", ".tin"});
  const std::set<std::string> files = FilesOf(Surfaces);
  Desktop.ChooseNextFile(cut);
  Press("cmdImportar");
  EXPECT_EQ(Desktop.MessagesShown(), std::vector<std::string>{"t101 " + cut});
  EXPECT_EQ(FilesOf(Surfaces), files);
  EXPECT_EQ(Bytes(good), bytes);
  EXPECT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[0]);
}

TEST_F(FileSetTest, DeleteAsksAndRemovesEverySelectedSet) {
  for (const char* name : {"A", "B", "C"}) {
    WriteSurface(Surfaces, name, name, 0);
    WriteCompanions(Surfaces, name, kAllCompanions);
  }
  Open();
  ClickRow(0, Qt::ShiftModifier);
  ClickRow(2);
  Desktop.AnswerNextWith(vbYes);
  Press("cmdEliminar");

  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].text, "t20 \r\nA\r\nC");
  EXPECT_EQ(Desktop.Asked[0].style, vbYesNo);
  EXPECT_EQ(Desktop.Asked[0].title, "QORVEN");
  std::set<std::string> left = {"B.dsp"};
  for (const std::string& extension : kAllCompanions) left.insert("B" + extension);
  EXPECT_EQ(FilesOf(Surfaces), left);
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0)[0], "B");
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(FileSetTest, DeleteWithoutSelectionAsksAboutNoSurface) {
  WriteSurface(Surfaces, "A", "A", 0);
  Open();
  Desktop.AnswerNextWith(vbYes);
  Press("cmdEliminar");
  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].text, "t20 ");
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"A.dsp"}));
}

TEST_F(FileSetTest, DeleteInAReadOnlyFolderKeepsTheRowAndSaysWhichFilesStay) {
  WriteSurface(Surfaces, "A", "A", 0);
  WriteCompanions(Surfaces, "A", {".xyz"});
  Open();
  ClickRow(0);
  Desktop.AnswerNextWith(vbYes);
  {
    ReadOnlyFolder locked(Surfaces.Path());
    if (!locked.Refuses()) GTEST_SKIP() << ReadOnlyFolder::kCannotRefuse;
    Press("cmdEliminar");
  }
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"A.dsp", "A.xyz"}));
  ASSERT_EQ(Desktop.MessagesShown().size(), 2u);
  const std::string report = Desktop.MessagesShown()[1];
  EXPECT_EQ(report.rfind("t95\r\nt97 " + Surfaces.File("A.dsp") + ": ", 0), 0u) << report;
  EXPECT_NE(report.find("\r\nt97 " + Surfaces.File("A.xyz") + ": "), std::string::npos) << report;
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0)[0], "A");
}

TEST_F(FileSetTest, SaveAsIntoAReadOnlyFolderListsNoCopy) {
  WriteSurface(Surfaces, "SITE", "SITE", 3);
  Open();
  Desktop.ChooseNextFile(Other.File("copy.dsp"));
  {
    ReadOnlyFolder locked(Other.Path());
    if (!locked.Refuses()) GTEST_SKIP() << ReadOnlyFolder::kCannotRefuse;
    Press("cmdExport");
  }
  EXPECT_TRUE(FilesOf(Other).empty());
  EXPECT_EQ(Desktop.MessagesShown(),
            std::vector<std::string>{"t95\r\nt96 " + Other.File("copy.dsp") + ": Path/File access error"});
  EXPECT_EQ(List()->topLevelItemCount(), 1);
}

// Only the ASCII letters used to go into capitals: "mi ladera é" became "MI LADERA é".
TEST_F(FileSetTest, RenamePutsEveryLetterOfTheCodePageInCapitals) {
  WriteSurface(Surfaces, "terrain", "terrain", 0);
  WriteCompanions(Surfaces, "terrain", {".xyz"});
  Open();
  Rename(0, "mi ladera \u00e9\u00f1\u0153");
  const std::string renamed = "MI LADERA \u00c9\u00d1\u0152";
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{renamed + ".dsp", renamed + ".xyz"}));
  EXPECT_EQ(Row(0)[0], renamed);
  TriangleMesh reloaded;
  ASSERT_TRUE(reloaded.LoadFromBinary(Surfaces.File(renamed + ".dsp")));
  EXPECT_EQ(reloaded.Tag.ToText(), renamed);
}

}  // namespace
}  // namespace qorven
