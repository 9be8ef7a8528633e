#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/tests/event_loop_host.h"
#include "platform/ui/tests/paint_counter.h"
#include "platform/ui/tests/shown_progress.h"
#include "programs/adminsup/frm_colores_superficie.h"
#include "programs/adminsup/frm_operaciones_superficie.h"
#include "programs/adminsup/tests/explorer_fixture.h"
#include "tests/support/fake_host.h"

namespace qorven {
namespace {

using testing_support::EventLoopHost;
using testing_support::ExplorerTest;
using testing_support::PaintCounter;
using testing_support::ShownProgress;
using testing_support::WriteSlopeSurface;

// Each progress window, with the host's clock held still, repaints its bar as often
// for a small surface as for one that reports a hundred times more events: once per
// pace. (The windows used to repaint at every event, and the triangulation sends
// one per point.)
class ProgressWindowsTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    SetHostServices(&host_);
  }
  void TearDown() override {
    SetHostServices(nullptr);
    ExplorerTest::TearDown();
  }

  // The paints of the bar while `run` works on a surface of side x side points.
  int BarPaints(int side, const std::function<QProgressBar*()>& open, const std::function<void()>& run) {
    WriteSlopeSurface(Surfaces.File("slope.dsp"), "slope", side);
    Open();
    QProgressBar* bar = open();
    PaintCounter paints(bar);
    run();
    Explorer.reset();
    return paints.Count;
  }

  // The explorer on a folder holding the slope surface of side x side points, and the
  // window that its button opens, shown.
  template <class Window>
  Window* showWindow(int side, const char* button, const char* name) {
    WriteSlopeSurface(Surfaces.File("slope.dsp"), "slope", side);
    Open();
    Press(button);
    auto* window = Find<Window>(name);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window;
  }

  static void choosePalette(QWidget* window, const char* name) {
    auto* palettes = window->findChild<QComboBox*>("Combo2");
    const int index = palettes->findText(name);
    palettes->setCurrentIndex(index);
    emit palettes->activated(index);
  }

  test::FakeHost host_;
};

TEST_F(ProgressWindowsTest, OperationsWindowRaisingAndRebuilding) {
  frmOperacionesSuperficie* window = nullptr;
  const auto open = [&] {
    Press("cmdSurfop");
    window = Find<frmOperacionesSuperficie>("frmOperacionesSuperficie");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return window->findChild<QProgressBar*>("ProgressBar1");
  };
  const auto raise = [&] {
    window->findChild<QRadioButton*>("Option1")->click();
    window->findChild<QLineEdit*>("txtFactor")->setText("1");
    window->findChild<QPushButton*>("cmdCalcular")->click();
  };
  const int small = BarPaints(4, open, raise);
  const int large = BarPaints(40, open, raise);
  EXPECT_GE(small, 1);
  EXPECT_LE(small, 3);
  EXPECT_EQ(large, small);
}

// An operation ends with its bar hidden, whichever step came last: no bar stays at
// 0% under "finished".
TEST_F(ProgressWindowsTest, OperationsWindowHidesItsBarWhenAnOperationEnds) {
  auto* window = showWindow<frmOperacionesSuperficie>(10, "cmdSurfop", "frmOperacionesSuperficie");
  auto* bar = window->findChild<QProgressBar*>("ProgressBar1");
  const std::pair<const char*, const char*> runs[] = {{"Option1", "1"}, {"Option2", "1.5"}, {"Option5", "105"}};
  for (const auto& [option, factor] : runs) {
    window->findChild<QRadioButton*>(option)->click();
    window->findChild<QLineEdit*>("txtFactor")->setText(factor);
    window->findChild<QPushButton*>("cmdCalcular")->click();
    QTest::qWait(100);
    EXPECT_FALSE(bar->isVisible()) << option << " left the bar at " << bar->value();
  }
}

TEST_F(ProgressWindowsTest, ColouringWindowFollowingLibraryEvents) {
  auto* window = showWindow<frmColoresSuperficie>(10, "cmdColores", "frmColoresSuperficie");
  auto* bar = window->findChild<QProgressBar*>("ProgressBar1");
  PaintCounter paints(bar);
  // Bursts of events as the triangulation sends them, one per point, the clock held
  // still during each.
  for (const auto& [events, from] : {std::pair{50, 10}, std::pair{5000, 50}}) {
    host_.now += 1;
    const int before = paints.Count;
    for (int i = 0; i < events; ++i) ActiveStatus().SendEvents(from + i * 40 / events, false);
    EXPECT_EQ(paints.Count - before, 1) << events << " events";
    EXPECT_TRUE(bar->isVisible());
  }

  // A run ends with the bar hidden.
  choosePalette(window, "GRISES");
  window->findChild<QPushButton*>("cmdCalcular")->click();
  EXPECT_TRUE(std::filesystem::exists(Surfaces.File("slope.col")));
  EXPECT_FALSE(bar->isVisible());
}

// The operations window raising a surface of 1,600 points, twice, under its message
// loop on a clock that moves on: the status line names each step in turn, the surface's,
// and the bar rises within each step that counts its items (the writing of the points
// among them). The copy, the files and the reading of the points used to show no bar
// at all, the last operation's "finished" stayed meanwhile, and the triangulation's 100
// hid the bar between its steps.
TEST_F(ProgressWindowsTest, OperationsWindowMovesItsBarThroughEveryStep) {
  auto* window = showWindow<frmOperacionesSuperficie>(40, "cmdSurfop", "frmOperacionesSuperficie");
  window->findChild<QRadioButton*>("Option1")->click();
  window->findChild<QLineEdit*>("txtFactor")->setText("1");
  for (int run = 1; run <= 2; ++run) {
    ShownProgress shown(window->findChild<QProgressBar*>("ProgressBar1"), window->findChild<QLabel*>("lblStatus"));
    {
      EventLoopHost host(0.001);
      QTest::mouseClick(window->findChild<QPushButton*>("cmdCalcular"), Qt::LeftButton);
    }
    EXPECT_TRUE(
        shown.MovesThrough({"slope: t83", "slope: t81", "slope: t88", "slope: t89", "slope: t102", "slope: t103"}))
        << "run " << run;
    EXPECT_GE(shown.PercentsOf("slope: t89").size(), 10u) << "run " << run;  // the triangulation itself
    for (const char* counted : {"slope: t81", "slope: t88", "slope: t102", "slope: t103"}) {
      EXPECT_GE(shown.PercentsOf(counted).size(), 3u) << counted << ", run " << run;
    }
    EXPECT_EQ(shown.Frames.back().status, "t75") << "run " << run;
    EXPECT_FALSE(shown.Frames.back().barShown) << "run " << run;
    EXPECT_EQ(std::count_if(shown.Frames.begin(), shown.Frames.end(),
                            [](const ShownProgress::Frame& frame) { return frame.status == "t75"; }),
              1)
        << "run " << run;
  }
}

// The colouring window cutting a surface of 7,200 triangles into its bands, under its
// message loop on a clock that moves on: the bar shows from the run's start to its end
// and rises as the bands are done. It used to show only the 0% that each cut triangle's
// own triangulation reports first, hidden by the 100% it reports last.
TEST_F(ProgressWindowsTest, ColouringWindowMovesItsBarThroughTheBands) {
  auto* window = showWindow<frmColoresSuperficie>(61, "cmdColores", "frmColoresSuperficie");
  choosePalette(window, "GRISES");
  ShownProgress shown(window->findChild<QProgressBar*>("ProgressBar1"), window->findChild<QLabel*>("lblAlertas"));
  {
    EventLoopHost host(0.05);
    QTest::mouseClick(window->findChild<QPushButton*>("cmdCalcular"), Qt::LeftButton);
  }
  EXPECT_TRUE(shown.MovesThrough({"t63"}));
  EXPECT_EQ(shown.Frames.back().status, "t64");
  EXPECT_FALSE(shown.Frames.back().barShown);
}

TEST_F(ProgressWindowsTest, ExplorerExportingLandXml) {
  const auto open = [&] {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Explorer.get()));
    Desktop.ChooseNextFile(Other.File("slope.xml"));
    return Explorer->findChild<QProgressBar*>("ProgressBar1");
  };
  const auto exportLandXml = [&] { Press("cmdExportar"); };
  const int small = BarPaints(4, open, exportLandXml);
  const int large = BarPaints(40, open, exportLandXml);
  EXPECT_GE(small, 1);
  EXPECT_LE(small, 4);  // the end of each of its three phases, and its first report
  EXPECT_EQ(large, small);
}

}  // namespace
}  // namespace qorven
