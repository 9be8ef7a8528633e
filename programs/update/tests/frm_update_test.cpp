/*
 * Tests frmUpdate and Main over UpdaterTest's scripted desktop. A test may first install message
 * texts into the registry store. It then loads the window and checks the balloon and box asked
 * for, the icon, and the status the process ended with. Loading ends the process, which the tests
 * see as a thrown ProcessEnded.
 */
#include "programs/update/frm_update.h"

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/message_texts.h"
#include "programs/update/instance_lock.h"
#include "programs/update/tests/updater_test.h"
#include "programs/update/update_main.h"

namespace qorven {
namespace {

using Kind = ScriptedDesktop::Kind;

class FrmUpdate : public UpdaterTest {
 protected:
  void installTexts(const char* language) const {
    // Installs the given language's texts from QORVEN_TEXTS_DIR into the test's store, and fails
    // the test if that does not succeed.
    ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, language), RegistrySuccess);
  }

  // Loads the window, which ends the process once its box is closed.
  void load() {
    try {
      // Load must not return: a return counts as a failure, and only ProcessEnded is caught.
      window_.Load();
      ADD_FAILURE() << "the load did not end the process";
    } catch (const ProcessEnded&) {
    }
  }

  frmUpdate window_;
};

TEST_F(FrmUpdate, LoadShowsTheStateInABalloonAndABoxThenEnds) {
  installTexts("en");
  load();
  EXPECT_EQ(desktop_.EndedWith, 0);
  ASSERT_EQ(desktop_.Asked.size(), 2u);
  EXPECT_EQ(desktop_.Asked[0].kind, Kind::Balloon);
  EXPECT_EQ(desktop_.Asked[0].text, "QORVEN is up to date.");
  EXPECT_EQ(desktop_.Asked[0].title, "QORVEN");
  EXPECT_EQ(desktop_.Asked[0].style, 0);
  EXPECT_EQ(desktop_.Asked[1].kind, Kind::MessageBox);
  EXPECT_EQ(desktop_.Asked[1].text, "QORVEN is up to date.");
  EXPECT_EQ(desktop_.Asked[1].title, "Qorven");
  EXPECT_EQ(desktop_.Asked[1].style, vbOKOnly);

  ASSERT_EQ(desktop_.Icons().size(), 1u);
  EXPECT_EQ(desktop_.Icons()[0].hWnd, &window_);
  EXPECT_EQ(desktop_.Icons()[0].szTip, "QORVEN Update");
  EXPECT_EQ(desktop_.Icons()[0].uTimeout, 30000u);
  EXPECT_TRUE(window_.windowTitle().startsWith("QORVEN Update "));
  EXPECT_FALSE(window_.isVisible());
  EXPECT_TRUE(window_.windowFlags() & Qt::WindowStaysOnTopHint);
  // The window keeps this text read at load, although this run reports being up to date.
  EXPECT_EQ(window_.m001058, "The update with the server could not be completed.");
}

TEST_F(FrmUpdate, TextsAreReadInTheInstalledLanguage) {
  installTexts("es");
  load();
  EXPECT_EQ(desktop_.Asked.at(1).text, "QORVEN está al día.");
}

TEST_F(FrmUpdate, WithoutTextsTheBalloonAndTheBoxAreEmpty) {
  load();
  ASSERT_EQ(desktop_.Asked.size(), 2u);
  // With no texts installed, both are still shown with empty text, and the status stays 0.
  EXPECT_EQ(desktop_.Asked[0].text, "");
  EXPECT_EQ(desktop_.Asked[1].text, "");
  EXPECT_EQ(desktop_.EndedWith, 0);
}

TEST_F(FrmUpdate, WithoutANotificationAreaTheBoxIsStillShown) {
  installTexts("en");
  desktop_.HasNotificationArea = false;
  load();
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].kind, Kind::MessageBox);
  EXPECT_EQ(desktop_.Asked[0].text, "QORVEN is up to date.");
  EXPECT_EQ(desktop_.EndedWith, 0);
}

TEST_F(FrmUpdate, StoreThatCannotBeReadIsReportedAndEndsWithStatusOne) {
  // A folder at the store's path makes the store unreadable. The error goes to a box, and the
  // process ends with 1.
  std::filesystem::create_directory(registry_.Path());
  load();
  ASSERT_FALSE(desktop_.Asked.empty());
  EXPECT_EQ(desktop_.Asked.back().kind, Kind::MessageBox);
  EXPECT_EQ(desktop_.Asked.back().text, "Error -2147219499: Could not open registry section");
  EXPECT_EQ(desktop_.EndedWith, 1);
}

TEST_F(FrmUpdate, RightClickOnTheIconPopsTheMenuUpAndSalirEndsTheProcess) {
  load();
  // Clears the status the load left, so the checks below see only what the menu does.
  desktop_.EndedWith.reset();
  ASSERT_EQ(window_.mnuPopup.size(), 2);
  EXPECT_TRUE(window_.mnuPopup[0]->isSeparator());
  EXPECT_EQ(window_.mnuPopup[1]->text(), "Salir");

  desktop_.SendNotifyIconMessage(WM_LBUTTONUP);
  EXPECT_FALSE(window_.mnuSysTray->isVisible());
  desktop_.SendNotifyIconMessage(WM_RBUTTONUP);
  EXPECT_TRUE(window_.mnuSysTray->isVisible());
  window_.mnuSysTray->hide();

  // Item 0, the separator, does nothing when clicked; item 1 ends the process with 0.
  window_.mnuPopup_Click(0);
  EXPECT_FALSE(desktop_.EndedWith.has_value());
  EXPECT_THROW(window_.mnuPopup_Click(1), ProcessEnded);
  EXPECT_EQ(desktop_.EndedWith, 0);
}

TEST_F(FrmUpdate, MainLoadsTheWindowOnlyWhenNoOtherInstanceRuns) {
  {
    // While this lock is held, Main returns at once without loading or touching the desktop. Once
    // the lock is released, Main loads the window and the process ends.
    const InstanceLock other("qvn_update");
    Main(window_);
    EXPECT_FALSE(window_.Loaded());
    EXPECT_TRUE(desktop_.Asked.empty());
    EXPECT_TRUE(desktop_.NotifyIconCalls.empty());
  }
  EXPECT_THROW(Main(window_), ProcessEnded);
  EXPECT_TRUE(window_.Loaded());
  EXPECT_EQ(desktop_.Icons().size(), 1u);
}

}  // namespace
}  // namespace qorven
