#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/offscreen_application.h"
#include "platform/ui/tests/paint_counter.h"
#include "programs/modterr/progress_form.h"
#include "programs/modterr/progress_windows.h"
#include "tests/support/fake_host.h"

namespace qorven {
namespace {

using testing_support::PaintCounter;

class ProgressWindowTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    SetHostServices(&host_);  // its clock stands still
    SetDesktop(&desktop_);
    window_.SetLogic(&form_);
    form_.ListenToNewStatus();
    form_.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void TearDown() override {
    SetDesktop(nullptr);
    SetHostServices(nullptr);
  }

  test::FakeHost host_;
  ScriptedDesktop desktop_;
  MessageList texts_{std::vector<std::string>{"t1", "t2", "t3", "t4"}};
  frmProgress window_;
  ProgressForm form_{window_, texts_};
};

// The window repainted its bar at every library event: a triangulation reports
// once per point.
TEST_F(ProgressWindowTest, RepaintsOncePerPaceWhateverTheNumberOfEvents) {
  auto* bar = window_.findChild<QProgressBar*>();
  PaintCounter paints(bar);
  for (const auto& [events, from] : {std::pair{50, 10}, std::pair{5000, 50}}) {
    const int before = paints.Count;
    for (int i = 0; i < events; ++i) ActiveStatus().SendEvents(from + i * 40 / events, false);
    EXPECT_EQ(paints.Count - before, 1) << events << " events";
    host_.now += 1;
  }
  ActiveStatus().SendEvents(100, false);  // an interval on: shown
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(window_.findChild<QLabel*>()->text(), "100");

  // A client that drives the bar itself is paced the same way.
  const int before = paints.Count;
  form_.SetMinimum(0);
  form_.SetMaximum(10000);
  for (int valor = 1; valor < 10000; ++valor) {
    form_.SetValue(valor);
    form_.ShowLabel(std::to_string(valor) + " Puntos importados");
  }
  EXPECT_EQ(paints.Count - before, 0);  // the clock stood still since the last showing
  host_.now += 1;
  form_.SetValue(10000);
  form_.ShowLabel("10000 Puntos importados");
  EXPECT_EQ(paints.Count - before, 1);
  EXPECT_EQ(window_.findChild<QLabel*>()->text(), "10000 Puntos importados");
}

}  // namespace
}  // namespace qorven
