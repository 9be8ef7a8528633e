/*
 * Tests of the surface explorer window, driven through the ExplorerTest fixture. Each test writes
 * surface files into the fixture's Surfaces folder, opens the explorer, then presses buttons,
 * clicks rows or types into child windows. It then checks the list's rows, the labels, the shared
 * State and the questions that the scripted Desktop recorded. Texts such as "t101" are the
 * program's keyed messages as the fixture supplies them.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "programs/adminsup/frm_stat_superficie.h"
#include "programs/adminsup/tests/explorer_fixture.h"
#include "qorven_version.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

using testing_support::ExplorerTest;
using testing_support::InUsersForm;

// Of the five files, only three .dsp files load and are listed; notes.txt, not being a .dsp, is
// neither listed nor named.
TEST_F(ExplorerTest, LoadListsEverySurfaceFileOfTheFolder) {
  WriteSurface(Surfaces, "alpha", "ALPHA", 0);
  WriteSurface(Surfaces, "beta", "BETA", -2.25, 4.5);
  WriteSurface(Surfaces, "gamma", "GAMMA", 100);
  Surfaces.Write("notes.txt", "not a surface");
  Surfaces.Write("broken.dsp", "not a surface either");
  Open();

  // A file that cannot be read is named in the status line, not listed.
  ASSERT_EQ(List()->topLevelItemCount(), 3);
  // Each row holds the name, two counts and two elevations, and the elevations go through
  // InUsersForm so the test passes under any decimal separator.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"ALPHA", "4", "2", InUsersForm("0.000"), InUsersForm("0.000")}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"BETA", "4", "2", InUsersForm("-2.250"), InUsersForm("2.250")}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"GAMMA", "4", "2", InUsersForm("100.000"), InUsersForm("100.000")}));
  // Only the .dsp that failed to load follows the t101 text in the status line.
  EXPECT_EQ(Explorer->findChild<QLabel*>("Label3")->text(), "t101 broken.dsp");
  EXPECT_TRUE(List()->selectedItems().isEmpty());
  // The last file loaded is current although no row is selected.
  EXPECT_EQ(State.CurrentSurface, State.Surfaces.back());

  EXPECT_EQ(Explorer->findChild<QLabel*>("lblProyecto")->text(), "Project");
  EXPECT_EQ(Explorer->findChild<QLabel*>("lblRuta")->text().toStdString(), Surfaces.Path().string());
  EXPECT_EQ(Explorer->windowTitle().toStdString(), "t2 " QORVEN_VERSION_TEXT);
  // The headings are the list's own, so they stand over their columns, and each
  // sits in its column as the column's texts do.
  ASSERT_FALSE(List()->isHeaderHidden());
  EXPECT_EQ(List()->headerItem()->text(3), "t24");
  // All five columns of the header must share the alignment of the first row's texts.
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(List()->headerItem()->textAlignment(column), List()->topLevelItem(0)->textAlignment(column));
  }
  EXPECT_EQ(Explorer->findChild<QPushButton*>("cmdSurfop")->text(), "t43");
  EXPECT_EQ(Explorer->findChild<QPushButton*>("cmdExportar")->text(), "Exportar  LandXML");
}

// A command line without a folder part makes Load fail, and exactly one message quotes that
// command line after t93.
TEST_F(ExplorerTest, ACommandLineWithoutFolderIsRefused) {
  FrmExploradorSuperficies explorer(State);
  EXPECT_FALSE(explorer.Load("Project only"));
  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].text, "t93 Project only");
}

TEST_F(ExplorerTest, AClickMakesTheRowCurrentAndReindexesIt) {
  WriteSurface(Surfaces, "a", "A", 0);
  WriteSurface(Surfaces, "b", "B", 5);
  Open();
  TriangleMesh& first = *State.Surfaces[0];
  // A triangle added without its points: only a re-index counts them.
  first.AddTriangle(20, 0, 0, 0, 20, 10, 0, 0, 30, 0, 0, 0);
  // The count stays at the loaded surface's 4 until a re-index counts the new triangle's points.
  ASSERT_EQ(first.PointCount, 4);

  // Open left the last loaded surface, index 1, current, and cmdActual does nothing while no row
  // is selected.
  Press("cmdActual");  // no row selected: nothing changes
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[1]);

  ClickRow(0);
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[0]);
  // The mouse click both makes row 0 current and re-indexes it, so the count rises from 4 to 7.
  EXPECT_EQ(first.PointCount, 7);

  State.Surfaces[1]->AddTriangle(20, 0, 0, 0, 20, 10, 0, 0, 30, 0, 0, 0);
  // setCurrentItem selects the row without a mouse click, so cmdActual only makes it current and
  // PointCount stays at 4.
  List()->setCurrentItem(List()->topLevelItem(1));
  Press("cmdActual");  // current without re-indexing
  EXPECT_EQ(State.CurrentSurface, State.Surfaces[1]);
  EXPECT_EQ(State.Surfaces[1]->PointCount, 4);
}

TEST_F(ExplorerTest, ShiftClickTurnsMultipleSelectionOnUntilADelete) {
  for (const char* name : {"a", "b", "c"}) WriteSurface(Surfaces, name, name, 0);
  Open();
  // Shift held together with Control does not switch the mode; the next click, with Shift alone,
  // does.
  ClickRow(0, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
  ClickRow(1, Qt::ShiftModifier);
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::MultiSelection);
  ClickRow(2);
  ClickRow(0);  // each click toggles its row
  EXPECT_EQ(List()->selectedItems().size(), 2);
  // A refresh of the list keeps multiple selection; only the delete command, even when answered
  // No, brings single selection back.
  Explorer->RefreshSurfaceList();
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::MultiSelection);

  Desktop.AnswerNextWith(vbNo);
  Press("cmdEliminar");
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(ExplorerTest, AnEmptyFolderLeavesTheSurfaceCommandsInert) {
  Open();
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  // With no rows, each surface command returns without asking anything, opening a dialog or
  // choosing a surface.
  for (const char* button : {"cmdSurfop", "cmdColores", "cmdExport", "cmdRenombrar", "cmdEliminar", "cmdActual"}) {
    Press(button);
  }
  EXPECT_TRUE(Desktop.Asked.empty());
  EXPECT_TRUE(Explorer->findChildren<QDialog*>().isEmpty());
  EXPECT_FALSE(State.CurrentSurface);
}

TEST_F(ExplorerTest, StatisticsShowCountsExtentsAndWholePrismVolumes) {
  WriteSurface(Surfaces, "plane", "PLANE", 10);
  Open();
  QTreeWidget* list = List();
  ClickRow(0);
  // The double click on the selected row opens the statistics window as a modal child.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                     list->visualItemRect(list->topLevelItem(0)).center());
  auto* window = Find<frmStatSuperficie>("frmStatSuperficie");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isModal());
  auto label = [&](const char* name) { return window->findChild<QLabel*>(name)->text().toStdString(); };
  EXPECT_EQ(window->windowTitle(), "t26");
  EXPECT_EQ(label("Label7"), "PLANE");
  EXPECT_EQ(label("Label8"), "4");
  EXPECT_EQ(label("Label9"), "2");
  EXPECT_EQ(label("Label11"), "t16");
  EXPECT_EQ(label("Label4"), "X t33");
  // The extents read min x, y, z and then max x, y, z; a 10 by 10 plane at elevation 10 gives a
  // whole-prism volume of 100 × 10 = 1000.
  EXPECT_EQ(label("Label12") + " " + label("Label13") + " " + label("Label14"), InUsersForm("0.000 0.000 10.000"));
  EXPECT_EQ(label("Label18") + " " + label("Label19") + " " + label("Label20"), InUsersForm("10.000 10.000 10.000"));
  EXPECT_EQ(label("Label21"), InUsersForm("1000.000 m3"));
  EXPECT_EQ(label("Label22"), InUsersForm("0.000"));

  auto* text = window->findChild<QLineEdit*>("Text1");
  // Volumes against the typed elevation: 100 × (10 − 12.5) = −250, and "12abc" reads as 12, giving
  // −200. An empty or non-numeric entry gives 1000, the same as an elevation of 0.
  const std::pair<std::string, const char*> typed[] = {{"12.5", "-250.000 m3"},
                                                       {InUsersForm("12.5"), "-250.000 m3"},
                                                       {"12abc", "-200.000 m3"},
                                                       {"", "1000.000 m3"},
                                                       {"abc", "1000.000 m3"}};
  for (const auto& [input, shown] : typed) {
    // Setting "x" first makes each later setText a real change, so the label is recomputed even
    // when the input repeats the previous one.
    text->setText("x");
    text->setText(QString::fromStdString(input));
    EXPECT_EQ(label("Label22"), InUsersForm(shown)) << input;
  }
  window->findChild<QPushButton*>("cmdAceptar")->click();
  // The window is deleted later, so this runs the deferred delete before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Find<frmStatSuperficie>("frmStatSuperficie"), nullptr);
}

// Each code writes a registry file holding the current language and two of its texts, then loads
// the language from /opt/qorven.
TEST_F(ExplorerTest, LoadLanguageReadsTheTextsAndFormsTheHelpFile) {
  const std::pair<const char*, const char*> codes[] = {{"en", "/opt/qorven/Qorven_en.chm"},
                                                       {"../x", "/opt/qorven/Qorven_.chm"}};
  for (const auto& [code, helpFile] : codes) {
    Registry.WriteFile(std::string("REGEDIT4\n\n"
                                   "[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language]\n"
                                   "\"Current\"=\"") +
                       code +
                       "\"\n\n"
                       "[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_adminsup]\n"
                       "\"m100002\"=\"Surface Manager\"\n"
                       "\"m100106\"=\"last\"\n");
    AdminState state;
    LoadLanguage(state, "/opt/qorven");
    EXPECT_EQ(state.HelpFile, helpFile);
    // The count follows the highest key read, m100106; Text(n) reads key m100000 + n, and a
    // missing key such as m100003 gives an empty text.
    EXPECT_EQ(state.Texts.Count(), 106);
    EXPECT_EQ(state.Text(2), "Surface Manager");
    EXPECT_EQ(state.Text(3), "");
    EXPECT_EQ(state.Text(106), "last");
  }
}

TEST_F(ExplorerTest, EscapeUnloadsTheExplorer) {
  Open();
  // Escape hides the explorer.
  QTest::keyClick(Explorer.get(), Qt::Key_Escape);
  EXPECT_FALSE(Explorer->isVisible());
}

TEST_F(ExplorerTest, HelpOpensTheExplorersTopic) {
  State.HelpFile = "/opt/qorven/Qorven_en.chm";
  Open();
  Press("cmdAyuda");
  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].kind, ScriptedDesktop::Kind::Help);
  EXPECT_EQ(Desktop.Asked[0].text, "/opt/qorven/Qorven_en.chm");
  // Help passes the state's help file together with the explorer's topic number, 302.
  EXPECT_EQ(Desktop.Asked[0].style, 302);
}

}  // namespace
}  // namespace qorven
