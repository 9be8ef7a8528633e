/*
 * Checks the two desktops behind the program's dialogs. The scripted desktop answers each message
 * box from a one-time scripted answer, else from a standing answer, else with the style's first
 * button. It appends every request to Asked, reusing the record's fields for each kind. Its
 * EndProcess throws a ProcessEnded that std::exception handlers cannot catch. The Qt desktop, run
 * with no application, writes each message and balloon to standard error as "title: text" with
 * control and ill-formed bytes escaped, answers as if the box were closed and cancels file
 * dialogs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/qt_desktop.h"
#include "platform/ui/scripted_desktop.h"

namespace qorven {
namespace {

// ---------------------------------------------------------------------------
// The scripted desktop of the tests
// ---------------------------------------------------------------------------

TEST(ScriptedDesktop, AnswersFromTheScriptThenTheFallbackThenTheFirstButton) {
  ScriptedDesktop desktop;
  desktop.AnswerNextWith(vbNo);
  // The answer scripted by AnswerNextWith is spent on this first box.
  EXPECT_EQ(desktop.MessageBox("stop?", vbYesNo + vbQuestion, "Cancel"), vbNo);
  // Nothing is scripted now, so the first button of vbYesNo, Yes, answers.
  EXPECT_EQ(desktop.MessageBox("stop?", vbYesNo, ""), vbYes);
  // Unlike AnswerNextWith, this answer stays for every later box, as the two checks below show.
  desktop.AnswerEveryOtherWith(vbCancel);
  EXPECT_EQ(desktop.MessageBox("go on?", vbOKCancel, ""), vbCancel);
  EXPECT_EQ(desktop.MessageBox("go on?", vbOKCancel, ""), vbCancel);
  // MessagesShown keeps each box's text in the order the boxes were asked.
  EXPECT_EQ(desktop.MessagesShown(), (std::vector<std::string>{"stop?", "stop?", "go on?", "go on?"}));

  ASSERT_EQ(desktop.Asked.size(), 4u);
  EXPECT_EQ(desktop.Asked[0].kind, ScriptedDesktop::Kind::MessageBox);
  EXPECT_EQ(desktop.Asked[0].text, "stop?");
  EXPECT_EQ(desktop.Asked[0].style, vbYesNo + vbQuestion);
  EXPECT_EQ(desktop.Asked[0].title, "Cancel");
}

TEST(ScriptedDesktop, RecordsDialogsAndHelp) {
  ScriptedDesktop desktop;
  desktop.ChooseNextFile("/tmp/a.dsp");
  EXPECT_EQ(desktop.OpenFileName("Import", "/tmp", "Surfaces (*.dsp)"), "/tmp/a.dsp");
  EXPECT_EQ(desktop.SaveFileName("Save as", "/srv", "", ReplaceQuestion::Caller), "");  // nothing scripted: cancelled
  EXPECT_EQ(desktop.SaveFileName("Export", "/srv", "", ReplaceQuestion::Dialog), "");
  desktop.ShowHelp("/opt/Qorven_es.chm", 302);
  desktop.OpenFolder("/srv/out folder");
  // One record per call: the open dialog, both saves, the help and the folder.
  ASSERT_EQ(desktop.Asked.size(), 5u);
  EXPECT_EQ(desktop.Asked[1].kind, ScriptedDesktop::Kind::SaveFileName);
  // A save's record keeps its folder argument in the title field, not the dialog's caption.
  EXPECT_EQ(desktop.Asked[1].title, "/srv");
  EXPECT_EQ(desktop.Asked[1].replace, ReplaceQuestion::Caller);
  EXPECT_EQ(desktop.Asked[2].replace, ReplaceQuestion::Dialog);
  EXPECT_EQ(desktop.Asked[3].kind, ScriptedDesktop::Kind::Help);
  // A help request keeps its topic number in the style field.
  EXPECT_EQ(desktop.Asked[3].style, 302);
  EXPECT_EQ(desktop.Asked[4].kind, ScriptedDesktop::Kind::Folder);
  EXPECT_EQ(desktop.Asked[4].text, "/srv/out folder");
}

TEST(ScriptedDesktop, EndProcessThrowsPastStandardHandlers) {
  ScriptedDesktop desktop;
  // Installed so that CurrentDesktop returns it; reset to null below, before the desktop goes out
  // of scope.
  SetDesktop(&desktop);
  bool caughtAsStandard = false;
  try {
    try {
      // ProcessEnded does not derive from std::exception, so the inner handler is passed over and
      // only the outer one catches it.
      CurrentDesktop().EndProcess(1);
    } catch (const std::exception&) {
      caughtAsStandard = true;
    }
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitStatus, 1);
  }
  SetDesktop(nullptr);
  EXPECT_FALSE(caughtAsStandard);
  // EndedWith keeps the status even though the throw unwound the call.
  EXPECT_EQ(desktop.EndedWith, 1);
}

// ---------------------------------------------------------------------------
// The Qt desktop where nobody can answer
// ---------------------------------------------------------------------------

struct UnansweredCase {
  std::string name;
  int style;
  // The answer that closing a box of this style gives.
  MsgBoxResult expected;
};

class UnansweredMessageBox : public testing::TestWithParam<UnansweredCase> {};

// Without an application (as with the offscreen platform) nobody sees the box: it
// goes to standard error and is answered as if closed.
TEST_P(UnansweredMessageBox, WritesToStandardErrorAndAnswersAsClosed) {
  const UnansweredCase& c = GetParam();
  // This binary creates no QApplication, and the cases rely on it: nobody can be shown the box.
  ASSERT_FALSE(DialogsCanBeAnswered());
  QtDesktop desktop;
  testing::internal::CaptureStderr();
  const MsgBoxResult answer = desktop.MessageBox("The name is not valid.", c.style, "qvn_modsurf");
  // The title prefixes the text, one line per box.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "qvn_modsurf: The name is not valid.\n");
  EXPECT_EQ(answer, c.expected);
}

// Closing gives Cancel where the buttons offer it, No for yes/no, Ignore for abort/retry/ignore,
// and OK when it is the only button.
INSTANTIATE_TEST_SUITE_P(Styles, UnansweredMessageBox,
                         testing::Values(UnansweredCase{"ok_only", vbOKOnly + vbCritical, vbOK},
                                         UnansweredCase{"ok_cancel", vbOKCancel, vbCancel},
                                         UnansweredCase{"yes_no", vbYesNo + vbQuestion, vbNo},
                                         UnansweredCase{"yes_no_cancel", vbYesNoCancel, vbCancel},
                                         UnansweredCase{"retry_cancel", vbRetryCancel, vbCancel},
                                         UnansweredCase{"abort_retry_ignore", vbAbortRetryIgnore, vbIgnore}),
                         [](const testing::TestParamInfo<UnansweredCase>& p) { return p.param.name; });

// Qt's application display name would also end every window caption: the program's
// title is kept apart for the message boxes that give none.
TEST(QtDesktop, AMessageBoxWithoutTitleShowsTheProgramsTitle) {
  QtDesktop desktop;
  // Set for this test only and cleared at its end, so later tests see no program title.
  SetProgramTitle("Calculo de volumen");
  testing::internal::CaptureStderr();
  desktop.MessageBox("El rango debe ser mayor que 0.", vbOKOnly, "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Calculo de volumen: El rango debe ser mayor que 0.\n");
  SetProgramTitle("");
}

TEST(QtDesktop, FileDialogsNobodyCanAnswerAreCancelled) {
  QtDesktop desktop;
  EXPECT_EQ(desktop.OpenFileName("Import", "/tmp", ""), "");
  EXPECT_EQ(desktop.SaveFileName("Save", "/tmp", "", ReplaceQuestion::Dialog), "");
  desktop.ShowHelp("/nonexistent/Qorven_es.chm", 302);  // no file: nothing happens
}

// Without a system tray the notification area takes nothing, and a balloon goes
// where the message boxes go.
TEST(QtDesktop, NotificationAreaNobodyCanSeeTakesNoIconAndWritesBalloons) {
  QtDesktop desktop;
  NOTIFYICONDATA icon;
  icon.uID = 1;
  icon.uFlags = NIF_MESSAGE;
  // Adding an icon fails where no tray exists.
  EXPECT_FALSE(desktop.ShellNotifyIcon(NIM_ADD, icon));
  icon.uFlags = NIF_INFO;
  icon.szInfo = "QORVEN is up to date.";
  icon.szInfoTitle = "QORVEN";
  testing::internal::CaptureStderr();
  // The balloon still reaches standard error, yet the call reports failure.
  EXPECT_FALSE(desktop.ShellNotifyIcon(NIM_MODIFY, icon));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "QORVEN: QORVEN is up to date.\n");
}

// A message may carry names from anywhere: what would steer a terminal, or show
// one name as another, is written out; the message's own line breaks stay.
TEST(QtDesktop, MessagesReachStandardErrorWithControlsAndIllFormedBytesWrittenOut) {
  QtDesktop desktop;
  testing::internal::CaptureStderr();
  // ESC, the overlong pair C1 A1 and the well-formed but control pair C2 9B are each written as
  // \xNN, while the \r\n stays as it is.
  desktop.MessageBox("Replace?\r\n\x1b[2J\xc1\xa1\xc2\x9b.brk", vbYesNo, "qvn_adminsup");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "qvn_adminsup: Replace?\r\n\\x1b[2J\\xc1\\xa1\\xc2\\x9b.brk\n");

  NOTIFYICONDATA icon;
  icon.uID = 1;
  icon.uFlags = NIF_INFO;
  // The literal is split so that the 1 is not read as one more hex digit of \x9b.
  icon.szInfo = QString::fromUtf8("x\xc2\x9b" "1m\x1b");
  icon.szInfoTitle = "QORVEN";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(desktop.ShellNotifyIcon(NIM_MODIFY, icon));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "QORVEN: x\\xc2\\x9b1m\\x1b\n");
}

}  // namespace
}  // namespace qorven
