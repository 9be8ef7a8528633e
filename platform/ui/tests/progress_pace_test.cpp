/*
 * Checks ProgressPace on a window shaped like the progress windows. With the host clock standing
 * still, the first change is applied at once, later ones at most once per kInterval and the last
 * one at once. A change held back is applied when Qt's event loop runs.
 */
#include "platform/ui/progress_pace.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/tests/offscreen_application.h"
#include "platform/ui/tests/paint_counter.h"
#include "tests/support/fake_host.h"

namespace qorven {
namespace {

using testing_support::PaintCounter;

// A window that shows a value in a bar and a label, the way the progress windows do.
class ProgressWindow : public QWidget {
 public:
  // bar and label are declared before pace, so they exist when pace is built with this window and
  // apply as its callback.
  ProgressWindow() : bar(new QProgressBar), label(new QLabel), pace(*this, [this] { apply(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(label);
    bar->setRange(0, 100);
  }
  void Report(int value) {
    shown_ = value;
    // A value of 100 marks the last change.
    pace.Changed(value == 100);
  }
  void apply() {
    bar->setValue(shown_);
    label->setText(QString::number(shown_));
  }

  QProgressBar* bar;
  QLabel* label;
  ProgressPace pace;

 private:
  int shown_ = 0;
};

class ProgressPaceTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    SetHostServices(&clock);  // its clock stands still until a test moves it
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { SetHostServices(nullptr); }
  test::FakeHost clock;
  ProgressWindow window;
};

TEST_F(ProgressPaceTest, ShowsTheFirstChangeThenOncePerIntervalAndTheLast) {
  PaintCounter barPaints(window.bar), labelPaints(window.label);
  // The clock does not move, so only 1 is applied: one paint each.
  for (int value = 1; value < 50; ++value) window.Report(value);
  EXPECT_EQ(barPaints.Count, 1);
  EXPECT_EQ(labelPaints.Count, 1);
  EXPECT_EQ(window.label->text(), "1");

  // Half an interval on, 50 is held back; one more interval later 51 is applied and 52 to 99 are
  // held.
  clock.now += ProgressPace::kInterval / 2;
  window.Report(50);
  EXPECT_EQ(barPaints.Count, 1);
  clock.now += ProgressPace::kInterval;
  for (int value = 51; value < 100; ++value) window.Report(value);
  EXPECT_EQ(barPaints.Count, 2);
  EXPECT_EQ(window.label->text(), "51");

  window.Report(100);
  EXPECT_EQ(barPaints.Count, 3);
  EXPECT_EQ(labelPaints.Count, 3);
  EXPECT_EQ(window.label->text(), "100");
  EXPECT_EQ(clock.messageLoopPasses, 2);  // one pass per interval; none for the last
}

TEST_F(ProgressPaceTest, AChangeHeldBackShowsWhenTheMessageLoopRuns) {
  window.Report(1);
  window.Report(2);
  EXPECT_EQ(window.label->text(), "1");
  // kInterval is in seconds; the real event loop runs 50 ms past it and applies the held 2, though
  // the fake clock never moved.
  QTest::qWait(static_cast<int>(ProgressPace::kInterval * 1000) + 50);
  EXPECT_EQ(window.label->text(), "2");

  window.pace.Restart();
  window.Report(3);  // new work: shown at once
  EXPECT_EQ(window.label->text(), "3");
}

}  // namespace
}  // namespace qorven
