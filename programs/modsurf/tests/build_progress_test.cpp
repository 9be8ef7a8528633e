#include "programs/modsurf/build_progress.h"

#include <gtest/gtest.h>

#include "platform/ui/scripted_desktop.h"
#include "programs/modsurf/tests/recording_view.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"

namespace qorven {
namespace {

using testing_support::NumberedTexts;
using testing_support::RecordingView;

// Holds Escape down, so the next status event asks whether to stop.
class EscapeHeld : public HostServices {
 public:
  bool EscapeKeyDown() override { return true; }
};

class BuildProgressTest : public testing::Test {
 protected:
  void SetUp() override { SetDesktop(&desktop_); }
  // Host services are cleared too, since some tests install an EscapeHeld that lives only on their
  // own stack.
  void TearDown() override {
    SetDesktop(nullptr);
    SetHostServices(nullptr);
  }

  ScriptedDesktop desktop_;
  RecordingView view_;
  MessageList texts_ = NumberedTexts();
  // Declared after view_ and texts_, which are therefore constructed before it.
  BuildProgress window_{view_, texts_};
};

TEST_F(BuildProgressTest, LoadsAtItsFirstCaptionAndFollowsProgress) {
  window_.ListenToNewStatus();
  EXPECT_EQ(view_.Loads, 0);
  // Two captions, one load: the view is loaded once, and the last caption is the one shown.
  window_.SetCaption("t8");
  window_.SetCaption("Line 1 of 9");
  EXPECT_EQ(view_.Loads, 1);
  EXPECT_EQ(view_.Caption, "Line 1 of 9");

  ActiveStatus().SendEvents(40, false);
  EXPECT_EQ(view_.Bar, 40);
  EXPECT_EQ(view_.Label, " 40 %");
  // A value the bar cannot hold leaves the bar; the label shows it all the same.
  ActiveStatus().SendEvents(140, false);
  EXPECT_EQ(view_.Bar, 40);
  EXPECT_EQ(view_.Label, " 140 %");
}

TEST_F(BuildProgressTest, PercentLabel) {
  EXPECT_EQ(BuildProgress::PercentLabel(0), " 0 %");
  EXPECT_EQ(BuildProgress::PercentLabel(40), " 40 %");
  EXPECT_EQ(BuildProgress::PercentLabel(100), " 100 %");
  // 0, 40 and 100 get a leading blank; -5 gets none.
  EXPECT_EQ(BuildProgress::PercentLabel(-5), "-5 %");
}

struct PhaseCase {
  std::string name;
  std::string code;
  std::string caption;
};

class PhaseCaptions : public BuildProgressTest, public testing::WithParamInterface<PhaseCase> {};

TEST_P(PhaseCaptions, SetTheCaptionOfTheirPhase) {
  window_.ListenToNewStatus();
  window_.SetCaption("t10");
  // Only the listed codes, in capitals, set a caption; INITTRI, IDLE and a lower-case code leave
  // t10 in place.
  ActiveStatus().SendPhase(GetParam().code);
  EXPECT_EQ(view_.Caption, GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Phases, PhaseCaptions,
                         testing::Values(PhaseCase{"start", "START_TRIANGULATION", "t18"},
                                         PhaseCase{"constraints", "SET_CONSTRAINTS", "t19"},
                                         PhaseCase{"hull", "REMOVING_EXTERNAL_HULL", "t20"},
                                         PhaseCase{"areas", "MAKING_AREAS", "t21"},
                                         PhaseCase{"saving", "SAVING_TRIANGLES", "t22"},
                                         PhaseCase{"init_leaves_the_caption", "INITTRI", "t10"},
                                         PhaseCase{"idle_leaves_the_caption", "IDLE", "t10"},
                                         PhaseCase{"codes_compare_with_case", "start_triangulation", "t10"}),
                         [](const testing::TestParamInfo<PhaseCase>& p) { return p.param.name; });

TEST_F(BuildProgressTest, EscapeAnsweredNoGoesOn) {
  EscapeHeld host;
  SetHostServices(&host);
  desktop_.AnswerNextWith(vbNo);
  window_.ListenToNewStatus();
  // CancelRequested is shared by all the tests, so it starts false here.
  CancelRequested = false;
  ActiveStatus().SendEvents(10, false);

  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].text, "t1");
  EXPECT_EQ(desktop_.Asked[0].title, "t2");
  EXPECT_EQ(desktop_.Asked[0].style, vbYesNo + vbQuestion);
  // Answering No leaves the build running: no cancel and no end of the process.
  EXPECT_FALSE(CancelRequested);
  EXPECT_FALSE(desktop_.EndedWith);
}

TEST_F(BuildProgressTest, EscapeAnsweredYesEndsTheProcess) {
  EscapeHeld host;
  SetHostServices(&host);
  desktop_.AnswerNextWith(vbYes);
  window_.ListenToNewStatus();
  // Answering Yes ends the process with status 1, seen here as a thrown ProcessEnded.
  EXPECT_THROW(ActiveStatus().SendEvents(10, false), ProcessEnded);
  EXPECT_EQ(desktop_.EndedWith, 1);
  CancelRequested = false;
}

TEST_F(BuildProgressTest, CloseRequestEndsTheProcessAndMinimisingHides) {
  window_.SetCaption("t8");
  // Minimising only hides the window; a close request ends the process.
  window_.OnMinimised();
  EXPECT_TRUE(view_.Hidden);
  EXPECT_THROW(window_.OnCloseRequest(), ProcessEnded);
  EXPECT_EQ(desktop_.EndedWith, 1);
}

TEST_F(BuildProgressTest, ReleasedWindowHearsNoMoreEvents) {
  window_.ListenToNewStatus();
  window_.SetCaption("t8");
  window_.Release();
  EXPECT_EQ(view_.Unloads, 1);
  ActiveStatus().SendEvents(55, false);
  ActiveStatus().SendPhase("MAKING_AREAS");
  // After Release neither the bar event nor the phase reaches the view.
  EXPECT_FALSE(view_.Bar);
  EXPECT_EQ(view_.Caption, "t8");
}

TEST_F(BuildProgressTest, MissingTextsShowEmpty) {
  const MessageList none;
  BuildProgress window(view_, none);
  window.ListenToNewStatus();
  // With no texts at all, the phase's caption is empty.
  ActiveStatus().SendPhase("MAKING_AREAS");
  EXPECT_EQ(view_.Caption, "");
}

}  // namespace
}  // namespace qorven
