#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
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

// An elevation as the list shows it, in the user's decimal separator.
std::string Z(double z) { return FormatNumber(z, "0.000"); }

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

  // Writes the square surface named tag at elevation 3 as files[0], and each other
  // file holding its own name.
  void WriteSpeltSet(const std::string& tag, const std::vector<std::string>& files) {
    testing_support::SquareSurface(tag, 3)->SaveToBinary(Surfaces.File(files[0]));
    for (std::size_t i = 1; i < files.size(); ++i) Surfaces.Write(files[i], files[i]);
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
  WriteCompanions(Surfaces, "C", {".xyz"});  // the points of a surface not built yet
  WriteCompanions(Surfaces, "d", {".brk"});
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
                                         RefusedName{"another_surface_typed_as_its_file", "b.DSP ", "t91 B"},
                                         RefusedName{"points_without_a_surface", "c", "t91 C"},
                                         RefusedName{"files_named_in_small_letters", "d", "t91 D"},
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
  Press("cmdImportar");
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"SITE.con"}));
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  ASSERT_EQ(Desktop.MessagesShown().size(), 1u);  // a folder is no surface's file: no question
  EXPECT_EQ(Desktop.MessagesShown().back().rfind("t95\r\nt96 " + Surfaces.File("SITE.con") + ": ", 0), 0u)
      << Desktop.MessagesShown().back();
}

// A surface of the folder opened again from the folder is read again into its row.
TEST_F(FileSetTest, ImportFromTheSurfacesFolderReadsTheRowAgainAndCopiesNothing) {
  const std::string path = WriteSurface(Surfaces, "site", "OTHER", 7);
  const std::string bytes = Bytes(path);
  Open();
  WriteSurface(Surfaces, "site", "OTHER", 9);  // rewritten since the list was filled
  Desktop.ChooseNextFile(Surfaces.Path().string() + "/./site.dsp");
  Press("cmdImportar");
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"OTHER", "4", "2", Z(9), Z(9)}));
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"site.dsp"}));
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[0]);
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
  // Listed, the refused surface would show what no file of the folder holds.
  EXPECT_EQ(List()->topLevelItemCount(), 0);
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

struct DeleteCase {
  std::string name;
  std::string tag;                   // the surface's name, its row's
  std::vector<std::string> deleted;  // its files that a delete removes, the ".dsp" first
  std::vector<std::string> kept;     // files of its name that a delete leaves
};

void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

class DeleteWhateverTheCase : public FileSetTest, public testing::WithParamInterface<DeleteCase> {};

// MONTE.dsp and MONTE.xyz listed as monte were "deleted" after the user's Yes: the
// row went, no message came, every file stayed and the surface was listed again at
// the next start. Delete finds the files that rename and save as find.
TEST_P(DeleteWhateverTheCase, RemovesTheListedExtensionsOfTheName) {
  const DeleteCase& c = GetParam();
  testing_support::SquareSurface(c.tag, 0)->SaveToBinary(Surfaces.File(c.deleted[0]));
  for (std::size_t i = 1; i < c.deleted.size(); ++i) Surfaces.Write(c.deleted[i], "deleted");
  for (const std::string& name : c.kept) Surfaces.Write(name, "kept");
  WriteSurface(Surfaces, "other", "other", 5);
  WriteCompanions(Surfaces, "other", {".xyz"});
  Open();
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  const int row = Row(0)[0] == c.tag ? 0 : 1;
  ASSERT_EQ(Row(row)[0], c.tag);
  ClickRow(row);
  Desktop.AnswerNextWith(vbYes);
  Press("cmdEliminar");

  EXPECT_EQ(Desktop.MessagesShown(), std::vector<std::string>{"t20 \r\n" + c.tag});
  std::set<std::string> left(c.kept.begin(), c.kept.end());
  left.insert({"other.dsp", "other.xyz"});
  EXPECT_EQ(FilesOf(Surfaces), left);
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0)[0], "other");
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeleteWhateverTheCase,
    testing::Values(DeleteCase{"files_in_capitals", "monte", {"MONTE.dsp", "MONTE.xyz"}, {}},
                    DeleteCase{"names_and_extensions_in_any_case",
                             "Monte",
                             {"monte.DSP", "MONTE.xyz", "monte.Tin", "mOnTe.col"},
                             {"MONTE.grd", "monte.txt", "montes.xyz", "MONTE.dsp.bak"}}),
    [](const auto& p) { return p.param.name; });

// With no file of the surface left in the folder, the row went as if deleted.
TEST_F(FileSetTest, DeleteOfASurfaceWithoutFilesSaysSoAndKeepsItsRow) {
  WriteSurface(Surfaces, "A", "A", 0);
  Open();
  std::filesystem::remove(Surfaces.File("A.dsp"));
  ClickRow(0);
  Desktop.AnswerNextWith(vbYes);
  Press("cmdEliminar");
  EXPECT_EQ(Desktop.MessagesShown(), (std::vector<std::string>{"t20 \r\nA", "t104 A"}));
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0)[0], "A");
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

// The row of a square surface (SquareSurface) of that name at elevation z.
std::vector<std::string> SquareRow(const std::string& name, double z) { return {name, "4", "2", Z(z), Z(z)}; }

// The surface in a binary file: its name and lowest elevation.
std::pair<std::string, double> NameAndElevation(const std::string& path) {
  TriangleMesh surface;
  if (!surface.LoadFromBinary(path)) return {"unreadable", 0};
  double xmin, ymin, zmin, xmax, ymax, zmax;
  surface.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  return {SurfaceName(surface), zmin};
}

struct SaveAsName {
  std::string name;
  std::string typed;      // the name typed in the save dialog, inside the surfaces folder
  std::string surface;    // the name the copy takes
  bool valleHasBinary;    // valle is a listed surface, not only its points and break lines
};

// monte (current, elevation 3) with its points and triangles, and valle (elevation
// 7) with its own points, break lines and triangles, or only valle's points and
// break lines, written before its surface was built.
class SaveAsOverASurface : public FileSetTest, public testing::WithParamInterface<SaveAsName> {
 protected:
  void SetUp() override {
    FileSetTest::SetUp();
    WriteSurface(Surfaces, "monte", "monte", 3);
    WriteCompanions(Surfaces, "monte", {".xyz", ".tin"});
    if (GetParam().valleHasBinary) WriteSurface(Surfaces, "valle", "valle", 7);
    WriteCompanions(Surfaces, "valle", {".xyz", ".brk", ".tin"});
    Open();
    ClickRow(0);
    Before = Contents();
    Desktop.ChooseNextFile(Surfaces.File(GetParam().typed));
  }

  std::vector<std::vector<std::string>> Rows() const {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < List()->topLevelItemCount(); ++row) rows.push_back(Row(row));
    return rows;
  }

  std::map<std::string, std::string> Before;
};

// A name typed without ".dsp" used to replace valle.dsp and valle.xyz unasked, left
// valle's break lines beside them and listed valle twice.
TEST_P(SaveAsOverASurface, AsksAndNoChangesNothing) {
  const auto rows = Rows();
  Desktop.AnswerNextWith(vbNo);
  Press("cmdExport");
  ASSERT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(Desktop.Asked[1].text, "t99\r\n" + GetParam().surface);
  EXPECT_EQ(Desktop.Asked[1].style, vbYesNo + vbQuestion);
  EXPECT_EQ(Contents(), Before);
  EXPECT_EQ(Rows(), rows);
}

// Typing valle.dsp brought Qt's own "already exists, replace?" box, in English,
// before the program's question, which covers valle's whole set and its other
// spellings: the dialog leaves the question to the program.
TEST_P(SaveAsOverASurface, IsAskedOnceAboutTheWholeSet) {
  Desktop.AnswerNextWith(vbYes);
  Press("cmdExport");
  ASSERT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(Desktop.Asked[0].kind, ScriptedDesktop::Kind::SaveFileName);
  EXPECT_EQ(Desktop.Asked[0].replace, ReplaceQuestion::Caller);
  EXPECT_EQ(Desktop.Asked[1].kind, ScriptedDesktop::Kind::MessageBox);
}

TEST_P(SaveAsOverASurface, YesReplacesValleWithItsWholeSet) {
  Desktop.AnswerNextWith(vbYes);
  Press("cmdExport");
  const std::string copy = GetParam().surface;
  std::map<std::string, std::string> after = Before;
  for (const char* extension : {".dsp", ".xyz", ".brk", ".tin"}) after.erase(std::string("valle") + extension);
  after[copy + ".dsp"] = Bytes(Surfaces.File(copy + ".dsp"));
  after[copy + ".xyz"] = "monte.xyz\r\n";
  after[copy + ".tin"] = "monte.tin\r\n";
  EXPECT_EQ(Contents(), after);
  EXPECT_EQ(NameAndElevation(Surfaces.File(copy + ".dsp")), std::make_pair(copy, 3.0));
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{SquareRow("monte", 3), SquareRow(copy, 3)}));
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[0]);
  EXPECT_EQ(Desktop.MessagesShown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    TypedNames, SaveAsOverASurface,
    testing::Values(SaveAsName{"without_extension", "valle", "valle", true},
                    SaveAsName{"with_extension", "valle.dsp", "valle", true},
                    SaveAsName{"extension_in_capitals", "valle.DSP", "valle", true},
                    SaveAsName{"all_in_capitals", "VALLE.DSP", "VALLE", true},
                    SaveAsName{"trailing_blanks", "valle  ", "valle", true},
                    SaveAsName{"extension_and_trailing_blank", "valle.dsp ", "valle", true},
                    SaveAsName{"through_the_parent_folder", "../surfaces/valle", "valle", true},
                    SaveAsName{"over_points_without_a_surface", "valle", "valle", false}),
    [](const auto& p) { return p.param.name; });

class SaveAsOntoItsOwnName : public FileSetTest, public testing::WithParamInterface<std::string> {};

// The copy would be the surface itself, whose files already hold it.
TEST_P(SaveAsOntoItsOwnName, ChangesNothing) {
  WriteSurface(Surfaces, "monte", "monte", 3);
  WriteCompanions(Surfaces, "monte", {".xyz", ".brk", ".tin"});
  Open();
  const auto before = Contents();
  Desktop.ChooseNextFile(Surfaces.File(GetParam()));
  Press("cmdExport");
  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(Desktop.Asked.size(), 1u);
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), SquareRow("monte", 3));
}

INSTANTIATE_TEST_SUITE_P(TypedNames, SaveAsOntoItsOwnName, testing::Values("monte", "monte.dsp", "MONTE.DSP", "monte "),
                         [](const auto& p) {
                           std::string name;
                           for (char c : p.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The surfaces folder's valle keeps its row; the copy lives in the other folder.
TEST_F(FileSetTest, SaveAsElsewhereUnderAListedNameListsTheNameOnce) {
  WriteSurface(Surfaces, "monte", "monte", 3);
  WriteSurface(Surfaces, "valle", "valle", 7);
  Open();
  ClickRow(0);
  const auto before = Contents();
  Desktop.ChooseNextFile(Other.File("valle"));
  Press("cmdExport");
  EXPECT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(FilesOf(Other), (std::set<std::string>{"valle.dsp"}));
  EXPECT_EQ(NameAndElevation(Other.File("valle.dsp")), std::make_pair(std::string("valle"), 3.0));
  EXPECT_EQ(Contents(), before);
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(1), SquareRow("valle", 7));
}

// Opened again from the folder, valle was listed twice; after a raise through the
// first row, the second still showed and exported the old elevations.
TEST_F(FileSetTest, ImportOfASurfaceOfTheFolderListsItOnceAndEveryRowExportsItsFiles) {
  WriteSurface(Surfaces, "valle", "valle", 120.121);
  WriteCompanions(Surfaces, "valle", {".brk"});
  Open();
  const auto before = Contents();
  Desktop.ChooseNextFile(Surfaces.File("valle.dsp"));
  Press("cmdImportar");
  EXPECT_EQ(Contents(), before);
  EXPECT_EQ(List()->topLevelItemCount(), 1);

  Press("cmdSurfop");
  auto* operations = Find<QWidget>("frmOperacionesSuperficie");
  ASSERT_NE(operations, nullptr);
  operations->findChild<QRadioButton*>("Option1")->click();
  operations->findChild<QLineEdit*>("txtFactor")->setText("10");
  operations->findChild<QPushButton*>("cmdCalcular")->click();
  ASSERT_NEAR(NameAndElevation(Surfaces.File("valle.dsp")).second, 130.121, 1e-9);

  for (int row = 0; row < List()->topLevelItemCount(); ++row) {
    ClickRow(row);
    const std::string xml = Other.File("row" + std::to_string(row) + ".xml");
    Desktop.ChooseNextFile(xml);
    Press("cmdExportar");
    EXPECT_NE(Bytes(xml).find("elevMin=\"130.121\""), std::string::npos) << "row " << row;
    EXPECT_EQ(Row(row)[3], Z(130.121));
  }
}

// A copy of valle.dsp made by hand still carries the name valle.
TEST_F(FileSetTest, AFileCarryingTheNameOfAnotherSurfaceOfTheFolderIsNotListed) {
  WriteSurface(Surfaces, "valle", "valle", 7);
  WriteSurface(Surfaces, "copia", "valle", 5);
  Open();
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), SquareRow("valle", 7));
  EXPECT_EQ(Explorer->findChild<QLabel*>("Label3")->text(), "t91 copia.dsp (valle)");

  const auto before = Contents();
  Desktop.ChooseNextFile(Surfaces.File("copia.dsp"));
  Press("cmdImportar");
  EXPECT_EQ(Desktop.MessagesShown(), std::vector<std::string>{"t91 valle"});
  EXPECT_EQ(Contents(), before);
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), SquareRow("valle", 7));
}

// On a file system where case counts, VALLE.dsp and valle.dsp were two surfaces that
// the windows, which choose surfaces by name in capitals, could not tell apart.
TEST_F(FileSetTest, ImportOfANameInOtherCapitalsAsksAndYesReplacesTheWholeSet) {
  WriteSurface(Surfaces, "valle", "valle", 7);
  WriteCompanions(Surfaces, "valle", {".xyz", ".brk"});
  const std::string imported = WriteSurface(Other, "valle", "VALLE", 9);
  WriteCompanions(Other, "valle", {".tin"});
  Open();
  const auto before = Contents();
  Desktop.ChooseNextFile(imported);
  Desktop.AnswerNextWith(vbNo);
  Press("cmdImportar");
  EXPECT_EQ(Desktop.MessagesShown(), std::vector<std::string>{"t99\r\nVALLE"});
  EXPECT_EQ(Contents(), before);

  Desktop.ChooseNextFile(imported);
  Desktop.AnswerNextWith(vbYes);
  Press("cmdImportar");
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"VALLE.dsp", "VALLE.tin"}));
  EXPECT_EQ(Bytes(Surfaces.File("VALLE.dsp")), Bytes(imported));
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), SquareRow("VALLE", 9));
}

// The chosen file itself is the surface's binary file, whatever its extension.
TEST_F(FileSetTest, ImportOfAFileWithAnotherExtensionCopiesTheFileItself) {
  const std::string path = Other.File("site.DSP");
  testing_support::SquareSurface("SITE", 7)->SaveToBinary(path);
  WriteCompanions(Other, "site", {".bnd"});
  Open();
  Desktop.ChooseNextFile(path);
  Press("cmdImportar");
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"SITE.dsp", "SITE.bnd"}));
  EXPECT_EQ(Bytes(Surfaces.File("SITE.dsp")), Bytes(path));
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), SquareRow("SITE", 7));
}

struct RenameSpelling {
  std::string name;
  std::string tag;                           // the surface's name
  std::vector<std::string> files;            // its files as the folder spells them (WriteSpeltSet)
  std::string typed;                         // the new name typed
  std::string renamed;                       // the name it takes
  std::map<std::string, std::string> after;  // the folder's files after it, but the new ".dsp": what each holds
};

void PrintTo(const RenameSpelling& c, std::ostream* out) { *out << c.name; }

class RenameWhateverTheCase : public FileSetTest, public testing::WithParamInterface<RenameSpelling> {};

// monte listed from MONTE.dsp beside MONTE.xyz: renamed to cerro, the copies and the
// deletions looked for monte.xyz and monte.dsp, so CERRO.dsp came alone, without a
// message, and both old files stayed; renamed to monte, MONTE.dsp was taken for
// another surface's.
TEST_P(RenameWhateverTheCase, CarriesTheSurfacesOwnFiles) {
  const RenameSpelling& c = GetParam();
  WriteSpeltSet(c.tag, c.files);
  Open();
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  Rename(0, c.typed);

  EXPECT_TRUE(Desktop.MessagesShown().empty());
  EXPECT_EQ(Find<frmCopiaSuperficie>("frmCopiaSuperficie"), nullptr);
  EXPECT_EQ(Row(0), SquareRow(c.renamed, 3));
  EXPECT_EQ(NameAndElevation(Surfaces.File(c.renamed + ".dsp")), std::make_pair(c.renamed, 3.0));
  std::map<std::string, std::string> after = Contents();
  after.erase(c.renamed + ".dsp");
  EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, RenameWhateverTheCase,
    testing::Values(RenameSpelling{"files_in_capitals",
                                   "monte",
                                   {"MONTE.dsp", "MONTE.xyz", "MONTE.tin", "MONTE.exc"},
                                   "cerro",
                                   "CERRO",
                                   {{"CERRO.xyz", "MONTE.xyz"},
                                    {"CERRO.tin", "MONTE.tin"},
                                    {"MONTE.exc", "MONTE.exc"}}},
                    RenameSpelling{"names_and_extensions_in_any_case",
                                   "Monte",
                                   {"monte.DSP", "MONTE.Xyz", "Monte.bnd", "mOnTe.BRK", "monte.con", "MONTE.col"},
                                   "cerro",
                                   "CERRO",
                                   {{"CERRO.xyz", "MONTE.Xyz"},
                                    {"CERRO.bnd", "Monte.bnd"},
                                    {"CERRO.brk", "mOnTe.BRK"},
                                    {"CERRO.con", "monte.con"},
                                    {"MONTE.col", "MONTE.col"}}},
                    RenameSpelling{"its_own_name_as_its_files_spell_it",
                                   "monte",
                                   {"MONTE.dsp", "MONTE.xyz"},
                                   "monte",
                                   "MONTE",
                                   {{"MONTE.xyz", "MONTE.xyz"}}},
                    RenameSpelling{"its_own_name_its_files_in_small_letters",
                                   "MONTE",
                                   {"monte.dsp", "monte.xyz", "monte.rgb"},
                                   "Monte",
                                   "MONTE",
                                   {{"MONTE.xyz", "monte.xyz"}, {"monte.rgb", "monte.rgb"}}},
                    RenameSpelling{"its_own_name_its_files_spelt_in_several_ways",
                                   "Monte",
                                   {"MONTE.dsp", "monte.xyz", "Monte.TIN"},
                                   "MONTE",
                                   "MONTE",
                                   {{"MONTE.xyz", "monte.xyz"}, {"MONTE.tin", "Monte.TIN"}}}),
    [](const auto& p) { return p.param.name; });

// monte.xyz is monte's own; MONTE.xyz beside it is another file, which a rename to
// MONTE wrote over.
TEST_F(FileSetTest, RenameLeavesAnotherSpellingOfAFileOfTheSurface) {
  WriteSpeltSet("monte", {"monte.dsp", "monte.xyz", "MONTE.xyz"});
  Open();
  const auto before = Contents();
  Rename(0, "MONTE");
  EXPECT_EQ(Desktop.MessagesShown(), std::vector<std::string>{"t91 MONTE"});
  EXPECT_EQ(Contents(), before);

  auto* window = Find<frmCopiaSuperficie>("frmCopiaSuperficie");
  ASSERT_NE(window, nullptr);  // open for another name
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Rename(0, "cerro");
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"CERRO.dsp", "CERRO.xyz", "MONTE.xyz"}));
  EXPECT_EQ(Bytes(Surfaces.File("CERRO.xyz")), "monte.xyz");
  EXPECT_EQ(Bytes(Surfaces.File("MONTE.xyz")), "MONTE.xyz");
}

struct SaveAsSpelling {
  std::string name;
  std::string tag;                            // the current surface's name
  std::vector<std::string> files;             // its files as the folder spells them (WriteSpeltSet)
  bool intoSurfacesFolder;                    // else into the other folder
  std::string typed;                          // the name typed in the save dialog
  std::string copy;                           // the copy's name
  std::map<std::string, std::string> copied;  // the copy's files but its ".dsp": what each holds
};

void PrintTo(const SaveAsSpelling& c, std::ostream* out) { *out << c.name; }

class SaveAsWhateverTheCase : public FileSetTest, public testing::WithParamInterface<SaveAsSpelling> {};

// The companions of monte listed from MONTE.dsp were looked for as monte.xyz and the
// rest: the copy came without them.
TEST_P(SaveAsWhateverTheCase, CopiesTheSurfacesOwnFiles) {
  const SaveAsSpelling& c = GetParam();
  WriteSpeltSet(c.tag, c.files);
  Open();
  const auto before = Contents();
  const TempFolder& folder = c.intoSurfacesFolder ? Surfaces : Other;
  Desktop.ChooseNextFile(folder.File(c.typed));
  Press("cmdExport");

  EXPECT_TRUE(Desktop.MessagesShown().empty());
  EXPECT_EQ(NameAndElevation(folder.File(c.copy + ".dsp")), std::make_pair(c.copy, 3.0));
  std::map<std::string, std::string> files;
  for (const std::string& name : FilesOf(folder)) files[name] = Bytes(folder.File(name));
  files.erase(c.copy + ".dsp");
  std::map<std::string, std::string> expected = c.copied;
  if (c.intoSurfacesFolder) expected.insert(before.begin(), before.end());
  EXPECT_EQ(files, expected);
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(1), SquareRow(c.copy, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SaveAsWhateverTheCase,
    testing::Values(SaveAsSpelling{"files_in_capitals_to_another_folder",
                                   "monte",
                                   {"MONTE.dsp", "MONTE.xyz", "MONTE.bnd", "MONTE.brk", "MONTE.con", "MONTE.tin"},
                                   false,
                                   "cerro",
                                   "cerro",
                                   {{"cerro.xyz", "MONTE.xyz"},
                                    {"cerro.bnd", "MONTE.bnd"},
                                    {"cerro.con", "MONTE.con"},
                                    {"cerro.tin", "MONTE.tin"}}},
                    SaveAsSpelling{"any_case_into_the_surfaces_folder",
                                   "Monte",
                                   {"monte.DSP", "MONTE.Xyz", "mOnTe.TIN", "Monte.con", "MONTE.exc"},
                                   true,
                                   "Cerro.dsp",
                                   "Cerro",
                                   {{"Cerro.xyz", "MONTE.Xyz"},
                                    {"Cerro.tin", "mOnTe.TIN"},
                                    {"Cerro.con", "Monte.con"}}}),
    [](const auto& p) { return p.param.name; });

struct IllFormedNeighbour {
  std::string name;
  bool surfaceA;                   // the folder holds the surface a too
  std::vector<std::string> asked;  // the messages shown
};

void PrintTo(const IllFormedNeighbour& c, std::ostream* out) { *out << c.name; }

class SaveAsBesideAnIllFormedName : public FileSetTest, public testing::WithParamInterface<IllFormedNeighbour> {};

// A user's file named in Latin-1, "\xC1\xA1.brk", read as an overlong form of "a",
// counted into a's set: a save as onto "a" asked about replacing a set that did not
// exist, or one that held that file, and Yes deleted it.
TEST_P(SaveAsBesideAnIllFormedName, KeepsTheUsersFile) {
  WriteSurface(Surfaces, "b", "b", 3);
  if (GetParam().surfaceA) WriteSurface(Surfaces, "a", "a", 7);
  const std::string user = Surfaces.Write("\xC1\xA1.brk", "user's break lines");
  Open();
  const int rowOfB = Row(0)[0] == "b" ? 0 : 1;
  ClickRow(rowOfB);
  ASSERT_EQ(SurfaceName(*State.CurrentSurface), "b");
  Desktop.AnswerEveryOtherWith(vbYes);
  Desktop.ChooseNextFile(Surfaces.File("a"));
  Press("cmdExport");

  EXPECT_EQ(Desktop.MessagesShown(), GetParam().asked);
  EXPECT_EQ(FilesOf(Surfaces), (std::set<std::string>{"a.dsp", "b.dsp", "\xC1\xA1.brk"}));
  EXPECT_EQ(Bytes(user), "user's break lines");
  EXPECT_EQ(NameAndElevation(Surfaces.File("a.dsp")), std::make_pair(std::string("a"), 3.0));
}

INSTANTIATE_TEST_SUITE_P(Folders, SaveAsBesideAnIllFormedName,
                         testing::Values(IllFormedNeighbour{"without_a", false, {}},
                                         IllFormedNeighbour{"beside_a", true, {"t99\r\na"}}),
                         [](const auto& p) { return p.param.name; });

struct ImportSpelling {
  std::string name;
  std::string chosen;                         // the chosen file, in the other folder; its surface is SITE
  std::vector<std::string> beside;            // files beside it, each holding its own name
  std::map<std::string, std::string> copied;  // the surfaces folder's files but SITE.dsp: what each holds
};

void PrintTo(const ImportSpelling& c, std::ostream* out) { *out << c.name; }

class ImportWhateverTheCase : public FileSetTest, public testing::WithParamInterface<ImportSpelling> {};

// site.dsp imported with SITE.BND beside it came without its boundary: the import
// looked for site.bnd alone.
TEST_P(ImportWhateverTheCase, CopiesTheChosenSurfacesOwnCompanions) {
  const ImportSpelling& c = GetParam();
  testing_support::SquareSurface("SITE", 7)->SaveToBinary(Other.File(c.chosen));
  for (const std::string& name : c.beside) Other.Write(name, name);
  Open();
  Desktop.ChooseNextFile(Other.File(c.chosen));
  Press("cmdImportar");

  EXPECT_EQ(Desktop.Asked.size(), 1u);  // the open dialog, no question
  EXPECT_EQ(Bytes(Surfaces.File("SITE.dsp")), Bytes(Other.File(c.chosen)));
  std::map<std::string, std::string> copied = Contents();
  copied.erase("SITE.dsp");
  EXPECT_EQ(copied, c.copied);
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), SquareRow("SITE", 7));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, ImportWhateverTheCase,
    testing::Values(ImportSpelling{"companions_in_capitals",
                                   "site.dsp",
                                   {"SITE.BND", "SITE.CON", "SITE.TIN", "SITE.XYZ", "SITE.BRK"},
                                   {{"SITE.bnd", "SITE.BND"}, {"SITE.con", "SITE.CON"}, {"SITE.tin", "SITE.TIN"}}},
                    ImportSpelling{"names_and_extensions_in_any_case",
                                   "Site.DSP",
                                   {"site.Bnd", "SITE.con", "sItE.tin", "Site.exc"},
                                   {{"SITE.bnd", "site.Bnd"}, {"SITE.con", "SITE.con"}, {"SITE.tin", "sItE.tin"}}},
                    // Of several spellings of one file the chosen file's own spelling is its.
                    ImportSpelling{"its_own_spelling_among_others",
                                   "site.dsp",
                                   {"SITE.BND", "site.bnd", "Site.bnd", "SITE.TIN"},
                                   {{"SITE.bnd", "site.bnd"}, {"SITE.tin", "SITE.TIN"}}},
                    // Without it, none is: which one the surface was built with is unknown.
                    ImportSpelling{"several_other_spellings",
                                   "site.dsp",
                                   {"SITE.BND", "Site.Bnd", "site.con"},
                                   {{"SITE.con", "site.con"}}},
                    // Names in a one-byte code page match only the same bytes.
                    ImportSpelling{"one_byte_names",
                                   "s\xedte.dsp",
                                   {"s\xedte.bnd", "S\xcdTE.tin", "site.con"},
                                   {{"SITE.bnd", "s\xedte.bnd"}}}),
    [](const auto& p) { return p.param.name; });

// What a binary surface file holds, as Described gives it: its surface's name and
// lowest elevation.
std::string SurfaceHeld(const std::string& name, double z) { return "surface " + name + " " + Z(z); }

// A folder's files and what each holds: its bytes, a binary surface file as
// SurfaceHeld, a folder as "<folder>".
std::map<std::string, std::string> Described(const TempFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string path = entry.path().string();
    std::string& held = files[entry.path().filename().string()];
    if (entry.is_directory()) {
      held = "<folder>";
    } else if (const auto [name, z] = NameAndElevation(path); name != "unreadable") {
      held = SurfaceHeld(name, z);
    } else {
      held = Bytes(path);
    }
  }
  return files;
}

// What an operation on a file set does with the surfaces folder: the files it
// removes (none: a file gone) and writes, by name.
using FolderChanges = std::map<std::string, std::optional<std::string>>;

std::map<std::string, std::string> Changed(std::map<std::string, std::string> files, const FolderChanges& changes) {
  for (const auto& [name, held] : changes) {
    if (held) {
      files[name] = *held;
    } else {
      files.erase(name);
    }
  }
  return files;
}

// The operations of the explorer on a surface's file set.
enum class SetOperation {
  Rename,           // the surface's row renamed to the name
  Delete,           // the surface's row deleted
  SaveAsElsewhere,  // the surface saved as the name in the other folder
  SaveOver,         // the row of "otra" saved as the name in the surfaces folder
  ImportOver,       // a surface of the name (elevation 7) imported from the other folder
};

struct SetOperationCase {
  std::string name;
  SetOperation operation;
  std::string newName;
  std::vector<std::string> messages;           // the messages shown
  FolderChanges changes;                       // of the surfaces folder
  std::map<std::string, std::string> other;    // the other folder's files after it
  std::vector<std::vector<std::string>> rows;  // at the next start
};

void PrintTo(const SetOperationCase& c, std::ostream* out) { *out << c.name; }

class SetOperationTest : public FileSetTest {
 protected:
  // The row of the surface of that name.
  int RowOf(const std::string& name) const {
    for (int row = 0; row < List()->topLevelItemCount(); ++row) {
      if (Row(row)[0] == name) return row;
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
  }

  // Runs the operation on the surface of that name, answering Yes to its question.
  void Run(SetOperation operation, const std::string& surface, const std::string& name) {
    Desktop.AnswerEveryOtherWith(vbYes);
    switch (operation) {
      case SetOperation::Rename: Rename(RowOf(surface), name); break;
      case SetOperation::Delete:
        ClickRow(RowOf(surface));
        Press("cmdEliminar");
        break;
      case SetOperation::SaveAsElsewhere:
        ClickRow(RowOf(surface));
        Desktop.ChooseNextFile(Other.File(name));
        Press("cmdExport");
        break;
      case SetOperation::SaveOver:
        ClickRow(RowOf("otra"));
        Desktop.ChooseNextFile(Surfaces.File(name));
        Press("cmdExport");
        break;
      case SetOperation::ImportOver:
        testing_support::SquareSurface(name, 7)->SaveToBinary(Other.File(name + ".dsp"));
        Other.Write(name + ".bnd", "imported boundary");
        Desktop.ChooseNextFile(Other.File(name + ".dsp"));
        Press("cmdImportar");
        break;
    }
  }

  // Runs the case's operation on the surface and checks every file of both folders
  // and the rows at the next start.
  void RunAndCheck(const SetOperationCase& c, const std::string& surface) {
    const auto before = Described(Surfaces);
    Run(c.operation, surface, c.newName);
    EXPECT_EQ(Desktop.MessagesShown(), c.messages);
    EXPECT_EQ(Described(Surfaces), Changed(before, c.changes));
    EXPECT_EQ(Described(Other), c.other);
    EXPECT_EQ(RowsAtTheNextStart(), c.rows);
  }

  // The rows of the explorer opened again on the folder.
  std::vector<std::vector<std::string>> RowsAtTheNextStart() {
    Explorer.reset();
    Open();
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < List()->topLevelItemCount(); ++row) rows.push_back(Row(row));
    return rows;
  }
};

// cañada as a surfaces folder copied from an older system has it: its binary file
// holds its name in its one-byte code page, and its files are named in that code
// page too.
const std::string kCanada = "ca\u00f1ada";
const std::string kCanadaFiles = "ca\xf1" "ada";

// cañada (elevation 3) with its points and break lines, otra (elevation 5) with its
// points, and a user's file named in capitals in the one-byte code page, which is
// another name's: one-byte names are matched exactly, never folded.
class LatinOneSetTest : public SetOperationTest {
 protected:
  void SetUp() override {
    SetOperationTest::SetUp();
    WriteSpeltSet(kCanada, {kCanadaFiles + ".dsp", kCanadaFiles + ".xyz", kCanadaFiles + ".brk"});
    WriteSurface(Surfaces, "otra", "otra", 5);
    WriteCompanions(Surfaces, "otra", {".xyz"});
    Surfaces.Write("CA\xd1" "ADA.tin", "user's triangles");
    Open();
  }
};

class LatinOneFolder : public LatinOneSetTest, public testing::WithParamInterface<SetOperationCase> {};

// The rename wrote NUEVO.dsp alone, left the three old files and said nothing, and
// both rows came back at the next start; delete found no file; save as and import
// left the old files beside the new ones, or copied none of them.
TEST_P(LatinOneFolder, FindsTheSetUnderItsOneByteSpelling) {
  ASSERT_EQ(Row(0), SquareRow(kCanada, 3));
  RunAndCheck(GetParam(), kCanada);
}

const FolderChanges kCanadaGone = {{kCanadaFiles + ".dsp", std::nullopt},
                                   {kCanadaFiles + ".xyz", std::nullopt},
                                   {kCanadaFiles + ".brk", std::nullopt}};

FolderChanges With(FolderChanges changes, const FolderChanges& more) {
  changes.insert(more.begin(), more.end());
  return changes;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LatinOneFolder,
    testing::Values(
        SetOperationCase{"rename",
                         SetOperation::Rename,
                         "nuevo",
                         {},
                         With(kCanadaGone, {{"NUEVO.dsp", SurfaceHeld("NUEVO", 3)},
                                            {"NUEVO.xyz", kCanadaFiles + ".xyz"},
                                            {"NUEVO.brk", kCanadaFiles + ".brk"}}),
                         {},
                         {SquareRow("NUEVO", 3), SquareRow("otra", 5)}},
        SetOperationCase{
            "delete", SetOperation::Delete, "", {"t20 \r\n" + kCanada}, kCanadaGone, {}, {SquareRow("otra", 5)}},
        SetOperationCase{"save_as_elsewhere",
                         SetOperation::SaveAsElsewhere,
                         "copia",
                         {},
                         {},
                         {{"copia.dsp", SurfaceHeld("copia", 3)}, {"copia.xyz", kCanadaFiles + ".xyz"}},
                         {SquareRow(kCanada, 3), SquareRow("otra", 5)}},
        SetOperationCase{
            "another_saved_over_it",
            SetOperation::SaveOver,
            kCanada,
            {"t99\r\n" + kCanada},
            With(kCanadaGone, {{kCanada + ".dsp", SurfaceHeld(kCanada, 5)}, {kCanada + ".xyz", "otra.xyz\r\n"}}),
            {},
            {SquareRow(kCanada, 5), SquareRow("otra", 5)}},
        SetOperationCase{"another_imported_over_it",
                         SetOperation::ImportOver,
                         kCanada,
                         {"t99\r\n" + kCanada},
                         With(kCanadaGone,
                              {{kCanada + ".dsp", SurfaceHeld(kCanada, 7)}, {kCanada + ".bnd", "imported boundary"}}),
                         {{kCanada + ".dsp", SurfaceHeld(kCanada, 7)}, {kCanada + ".bnd", "imported boundary"}},
                         {SquareRow(kCanada, 7), SquareRow("otra", 5)}}),
    [](const auto& p) { return p.param.name; });

// What keeps a rename or a delete of cañada from changing the folder.
enum class Obstacle {
  ReadOnlyFolder,
  UnreplaceableNewFile,   // a folder where a new file goes
  OneByteFilesOfTheName,  // the points of a surface of the new name, named in one byte
};

struct LatinOneObstacle {
  std::string name;
  Obstacle obstacle;
  SetOperation operation;
  std::string newName;
  std::vector<std::string> messages;  // how each message shown begins; {surfaces} is the surfaces folder
};

void PrintTo(const LatinOneObstacle& c, std::ostream* out) { *out << c.name; }

class LatinOneObstacles : public LatinOneSetTest, public testing::WithParamInterface<LatinOneObstacle> {};

TEST_P(LatinOneObstacles, LeaveEveryFileAndSayWhy) {
  const LatinOneObstacle& c = GetParam();
  if (c.obstacle == Obstacle::UnreplaceableNewFile) {
    std::filesystem::create_directories(Surfaces.Path() / "NUEVO.brk" / "keep");
  }
  if (c.obstacle == Obstacle::OneByteFilesOfTheName) Surfaces.Write("A\xd1O.xyz", "points of a surface not built yet");
  const auto before = Described(Surfaces);
  std::optional<ReadOnlyFolder> locked;
  if (c.obstacle == Obstacle::ReadOnlyFolder) {
    locked.emplace(Surfaces.Path());
    if (!locked->Refuses()) GTEST_SKIP() << ReadOnlyFolder::kCannotRefuse;
  }
  Run(c.operation, kCanada, c.newName);
  locked.reset();

  const std::vector<std::string> shown = Desktop.MessagesShown();
  ASSERT_EQ(shown.size(), c.messages.size()) << testing::PrintToString(shown);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    std::string expected = c.messages[i];
    if (const std::size_t at = expected.find("{surfaces}"); at != std::string::npos) {
      expected.replace(at, 10, Surfaces.Path().string());
    }
    EXPECT_EQ(shown[i].rfind(expected, 0), 0u) << shown[i];
  }
  EXPECT_EQ(Described(Surfaces), before);
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(Row(0), SquareRow(kCanada, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, LatinOneObstacles,
    testing::Values(LatinOneObstacle{"rename_in_a_read_only_folder",
                                     Obstacle::ReadOnlyFolder,
                                     SetOperation::Rename,
                                     "nuevo",
                                     {"t100\r\nt96 {surfaces}/NUEVO.dsp: Path/File access error"}},
                    LatinOneObstacle{"rename_onto_a_file_that_cannot_be_replaced",
                                     Obstacle::UnreplaceableNewFile,
                                     SetOperation::Rename,
                                     "nuevo",
                                     {"t100\r\nt96 {surfaces}/NUEVO.brk: "}},
                    LatinOneObstacle{"rename_onto_a_name_whose_files_are_named_in_one_byte",
                                     Obstacle::OneByteFilesOfTheName,
                                     SetOperation::Rename,
                                     "a\u00f1o",
                                     {"t91 A\u00d1O"}},
                    LatinOneObstacle{"delete_in_a_read_only_folder",
                                     Obstacle::ReadOnlyFolder,
                                     SetOperation::Delete,
                                     "",
                                     {"t20 \r\n" + kCanada, "t95\r\nt97 {surfaces}/" + kCanadaFiles + ".dsp: "}}),
    [](const auto& p) { return p.param.name; });

// A file made immutable while it lives, where the file system and the process's
// capabilities allow: it can then be neither written nor removed.
struct ImmutableFile {
  explicit ImmutableFile(std::string file) : path(std::move(file)) { testing_support::SetImmutable(path, true); }
  ~ImmutableFile() { testing_support::SetImmutable(path, false); }
  bool Refuses() const { return ::access(path.c_str(), W_OK) != 0; }
  std::string path;
};

// The new files are written and the surface renamed, but an old file that cannot go
// is named: a set left half renamed is never passed over in silence.
TEST_F(LatinOneSetTest, RenameNamesAnOldFileThatCannotGo) {
  const std::string brk = Surfaces.File(kCanadaFiles + ".brk");
  const ImmutableFile locked(brk);
  if (!locked.Refuses()) GTEST_SKIP() << "this process cannot make a file immutable";
  const auto before = Described(Surfaces);
  Rename(0, "nuevo");

  const std::vector<std::string> shown = Desktop.MessagesShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("t95\r\nt97 " + brk + ": ", 0), 0u) << shown[0];
  EXPECT_EQ(Described(Surfaces), Changed(before, {{kCanadaFiles + ".dsp", std::nullopt},
                                                  {kCanadaFiles + ".xyz", std::nullopt},
                                                  {"NUEVO.dsp", SurfaceHeld("NUEVO", 3)},
                                                  {"NUEVO.xyz", kCanadaFiles + ".xyz"},
                                                  {"NUEVO.brk", kCanadaFiles + ".brk"}}));
  EXPECT_EQ(Row(0), SquareRow("NUEVO", 3));
}

// monte.dsp, listed, with its points; Monte.DSP, another surface's file that also
// carries the name monte, with its points; monte.dſp, a user's file whose extension
// is no ".dsp" (the long s is no "s" in capitals); and otra (elevation 5).
class TwoSpellingsFolder : public SetOperationTest, public testing::WithParamInterface<SetOperationCase> {
 protected:
  void SetUp() override {
    SetOperationTest::SetUp();
    WriteSpeltSet("monte", {"monte.dsp", "monte.xyz"});
    testing_support::SquareSurface("monte", 9)->SaveToBinary(Surfaces.File("Monte.DSP"));
    Surfaces.Write("Monte.XYZ", "Monte.XYZ");
    Surfaces.Write("monte.d\u017fp", "user's file");
    WriteSurface(Surfaces, "otra", "otra", 5);
    WriteCompanions(Surfaces, "otra", {".xyz"});
    Open();
  }
};

// Delete of monte removed Monte.DSP, Monte.XYZ and monte.dſp as well, though its
// question named only monte; save as and import over monte replaced them.
TEST_P(TwoSpellingsFolder, TakesOnlyTheListedSetsOwnFiles) {
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  ASSERT_EQ(Row(0), SquareRow("monte", 3));
  EXPECT_EQ(Explorer->findChild<QLabel*>("Label3")->text().toStdString(),
            "t101 monte.d\u017fp; t91 Monte.DSP (monte)");
  RunAndCheck(GetParam(), "monte");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TwoSpellingsFolder,
    testing::Values(
        SetOperationCase{"delete",
                         SetOperation::Delete,
                         "",
                         {"t20 \r\nmonte"},
                         {{"monte.dsp", std::nullopt}, {"monte.xyz", std::nullopt}},
                         {},
                         // Monte.DSP is now the only spelling of the name.
                         {SquareRow("monte", 9), SquareRow("otra", 5)}},
        SetOperationCase{"another_saved_over_it",
                         SetOperation::SaveOver,
                         "monte",
                         {"t99\r\nmonte"},
                         {{"monte.dsp", SurfaceHeld("monte", 5)}, {"monte.xyz", "otra.xyz\r\n"}},
                         {},
                         {SquareRow("monte", 5), SquareRow("otra", 5)}},
        SetOperationCase{
            "another_imported_over_it",
            SetOperation::ImportOver,
            "monte",
            {"t99\r\nmonte"},
            {{"monte.dsp", SurfaceHeld("monte", 7)}, {"monte.xyz", std::nullopt}, {"monte.bnd", "imported boundary"}},
            {{"monte.dsp", SurfaceHeld("monte", 7)}, {"monte.bnd", "imported boundary"}},
            {SquareRow("monte", 7), SquareRow("otra", 5)}},
        SetOperationCase{"rename",
                         SetOperation::Rename,
                         "cerro",
                         {},
                         {{"monte.dsp", std::nullopt},
                          {"monte.xyz", std::nullopt},
                          {"CERRO.dsp", SurfaceHeld("CERRO", 3)},
                          {"CERRO.xyz", "monte.xyz"}},
                         {},
                         {SquareRow("CERRO", 3), SquareRow("monte", 9), SquareRow("otra", 5)}}),
    [](const auto& p) { return p.param.name; });

// A listed surface whose own binary file the folder does not hold: its name in other
// capitals than the one-byte names of its files (matched exactly), or a file named
// for another surface beside that surface's points.
struct SetNotFound {
  std::string name;
  std::string tag;
  std::vector<std::string> files;  // WriteSpeltSet
  SetOperation operation;
  std::vector<std::string> messages;
};

void PrintTo(const SetNotFound& c, std::ostream* out) { *out << c.name; }

class SetNotFoundCases : public SetOperationTest, public testing::WithParamInterface<SetNotFound> {};

// The rename wrote the new binary file alone, and the surface came back under its
// old name at the next start; the delete removed the points beside it and the row,
// which came back too.
TEST_P(SetNotFoundCases, IsNeitherRenamedNorDeletedAndTheMessageSaysSo) {
  const SetNotFound& c = GetParam();
  WriteSpeltSet(c.tag, c.files);
  Open();
  ASSERT_EQ(Row(0), SquareRow(c.tag, 3));
  const auto before = Described(Surfaces);
  Run(c.operation, c.tag, "nuevo");
  EXPECT_EQ(Desktop.MessagesShown(), c.messages);
  EXPECT_EQ(Described(Surfaces), before);
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), SquareRow(c.tag, 3));
}

const std::string kCanadaInCapitals = "CA\u00d1ADA";

INSTANTIATE_TEST_SUITE_P(
    Sets, SetNotFoundCases,
    testing::Values(SetNotFound{"one_byte_names_in_other_capitals_renamed",
                                kCanadaInCapitals,
                                {kCanadaFiles + ".dsp", kCanadaFiles + ".xyz"},
                                SetOperation::Rename,
                                {"t106 " + kCanadaInCapitals}},
                    SetNotFound{"one_byte_names_in_other_capitals_deleted",
                                kCanadaInCapitals,
                                {kCanadaFiles + ".dsp", kCanadaFiles + ".xyz"},
                                SetOperation::Delete,
                                {"t20 \r\n" + kCanadaInCapitals, "t104 " + kCanadaInCapitals}},
                    SetNotFound{"file_of_another_name_renamed",
                                "bar",
                                {"foo.dsp", "bar.xyz"},
                                SetOperation::Rename,
                                {"t106 bar"}},
                    SetNotFound{"file_of_another_name_deleted",
                                "bar",
                                {"foo.dsp", "bar.xyz"},
                                SetOperation::Delete,
                                {"t20 \r\nbar", "t104 bar"}}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
