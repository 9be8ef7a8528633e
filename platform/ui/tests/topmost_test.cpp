/*
 * Checks SetTopmost on windows never shown, visible, or shown then hidden, and through a child.
 * Setting and clearing the stay-on-top hint must leave geometry and visibility as they were. A
 * null window must not fail, and the other window flags must stay.
 */
#include "platform/ui/topmost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include "platform/ui/tests/offscreen_application.h"

namespace qorven {
namespace {

class TopmostTest : public OffscreenApplicationTest {
 protected:
  // Reads the widget's hint and, once a native window exists, expects that window's flags to carry
  // the same hint.
  static bool isTopmost(const QWidget& window) {
    const bool hint = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // What the window system was told must agree with the widget.
    if (window.windowHandle() != nullptr) {
      EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), hint);
    }
    return hint;
  }
};

enum class Shown { Never, Visible, HiddenAgain };

struct TopmostCase {
  std::string name;
  Shown shown;
  bool throughChild;
};

class Topmost : public TopmostTest, public testing::WithParamInterface<TopmostCase> {};

TEST_P(Topmost, TogglesWithoutMovingSizingShowingOrHiding) {
  const TopmostCase& c = GetParam();
  QWidget window;
  auto* button = new QPushButton("OK", &window);
  window.setGeometry(120, 80, 320, 200);
  if (c.shown != Shown::Never) window.show();
  if (c.shown == Shown::HiddenAgain) window.hide();
  QApplication::processEvents();
  const QRect geometry = window.geometry();
  const bool visible = window.isVisible();
  // Through a child, SetTopmost must act on the window that holds it.
  QWidget* handle = c.throughChild ? static_cast<QWidget*>(button) : &window;

  // Each state is asked twice in a row, so the second call meets a window already in that state.
  for (const bool topmost : {true, true, false, false, true}) {
    SetTopmost(handle, topmost);
    QApplication::processEvents();
    EXPECT_EQ(isTopmost(window), topmost);
    EXPECT_EQ(window.geometry(), geometry);
    EXPECT_EQ(window.isVisible(), visible);
  }
  // A window never shown holds the hint only in its flags; showing it must carry the hint to the
  // new native window.
  if (c.shown == Shown::Never) {
    window.show();
    EXPECT_TRUE(isTopmost(window));
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, Topmost,
                         testing::Values(TopmostCase{"visible", Shown::Visible, false},
                                         TopmostCase{"visible_through_a_child", Shown::Visible, true},
                                         TopmostCase{"not_yet_shown", Shown::Never, false},
                                         TopmostCase{"hidden_after_showing", Shown::HiddenAgain, false}),
                         [](const testing::TestParamInfo<TopmostCase>& p) { return p.param.name; });

TEST_F(TopmostTest, NoWindowIsNoFailure) { SetTopmost(nullptr, true); }

TEST_F(TopmostTest, OtherFlagsStay) {
  QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  window.show();
  SetTopmost(&window, true);
  SetTopmost(&window, false);
  // Only the hint changes: setting it and then clearing it restores the flags exactly.
  EXPECT_EQ(window.windowFlags(), Qt::Tool | Qt::FramelessWindowHint);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace qorven
