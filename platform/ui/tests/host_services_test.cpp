/*
 * Checks QtHostServices and the choice of Qt platform. The host treats Escape as down from its
 * press to its real release and clears it when the application deactivates. It runs a message loop
 * pass at most once per interval and sends message boxes to whatever desktop SetDesktop installed.
 * ChooseQtPlatform sets QT_QPA_PLATFORM to offscreen only when neither display variable holds a
 * non-empty value and no platform is named.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/desktop.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/offscreen_application.h"

namespace qorven {
namespace {

class QtHostServicesTest : public OffscreenApplicationTest {
 protected:
  // Sends the event straight to the widget, so the host sees it with no event loop pass;
  // autoRepeat marks the events a held key repeats.
  static void key(QWidget& target, QEvent::Type type, Qt::Key k, bool autoRepeat = false) {
    QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&target, &event);
  }
};

TEST_F(QtHostServicesTest, EscapeIsDownFromItsPressToItsRelease) {
  QtHostServices host;
  QWidget window;
  EXPECT_FALSE(host.EscapeKeyDown());
  key(window, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(host.EscapeKeyDown());
  // Releasing another key, or an auto-repeated release of Escape, leaves Escape down.
  key(window, QEvent::KeyRelease, Qt::Key_A);
  key(window, QEvent::KeyRelease, Qt::Key_Escape, true);  // the repeat of a held key
  EXPECT_TRUE(host.EscapeKeyDown());
  key(window, QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_FALSE(host.EscapeKeyDown());

  key(window, QEvent::KeyPress, Qt::Key_Escape);
  QEvent deactivate(QEvent::ApplicationDeactivate);
  // Deactivating the application clears Escape even though no release came.
  QCoreApplication::sendEvent(application_.get(), &deactivate);
  EXPECT_FALSE(host.EscapeKeyDown());
}

TEST_F(QtHostServicesTest, MessageLoopPassesAreThrottled) {
  int delivered = 0;
  // With a one-hour interval, only the first call can run a pass.
  QtHostServices slow(std::chrono::hours(1));
  QTimer::singleShot(0, [&] { ++delivered; });
  slow.DoEvents();  // the first call always runs a pass
  EXPECT_EQ(delivered, 1);
  QTimer::singleShot(0, [&] { ++delivered; });
  slow.DoEvents();  // within the interval: skipped
  EXPECT_EQ(delivered, 1);

  QtHostServices eager(std::chrono::milliseconds(0));
  // A zero interval runs every call: this pass delivers the timer the slow host skipped, hence 2.
  eager.DoEvents();
  EXPECT_EQ(delivered, 2);
  QTimer::singleShot(0, [&] { ++delivered; });
  eager.DoEvents();
  EXPECT_EQ(delivered, 3);
}

TEST_F(QtHostServicesTest, MessageBoxesGoThroughTheDesktop) {
  ScriptedDesktop desktop;
  desktop.AnswerNextWith(vbNo);
  SetDesktop(&desktop);
  QtHostServices host;
  // The host adds nothing of its own: the scripted No comes back.
  EXPECT_EQ(host.MessageBox("Duplicate points.", vbYesNo, ""), vbNo);
  SetDesktop(nullptr);
  ASSERT_EQ(desktop.Asked.size(), 1u);
  EXPECT_EQ(desktop.Asked[0].text, "Duplicate points.");
}

// ---------------------------------------------------------------------------
// The platform chosen without a display
// ---------------------------------------------------------------------------

struct PlatformCase {
  std::string name;
  // An empty optional leaves the variable unset; an empty expected means QT_QPA_PLATFORM must stay
  // unset.
  std::optional<std::string> display;
  std::optional<std::string> wayland;
  std::optional<std::string> platform;
  std::optional<std::string> expected;
};

class PlatformChoice : public testing::TestWithParam<PlatformCase> {
 protected:
  // Saves the variables the cases change so that TearDown can put them back or unset them, leaving
  // the environment as it was for later tests.
  void SetUp() override {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
    }
  }
  void TearDown() override {
    for (const char* name : kNames) {
      if (saved_.count(name) != 0) {
        ::setenv(name, saved_[name].c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::map<std::string, std::string> saved_;
};

TEST_P(PlatformChoice, OffscreenOnlyWithoutAnyDisplay) {
  const PlatformCase& c = GetParam();
  set("DISPLAY", c.display);
  set("WAYLAND_DISPLAY", c.wayland);
  set("QT_QPA_PLATFORM", c.platform);
  // Reads the three variables and may set QT_QPA_PLATFORM, which is then read back.
  ChooseQtPlatform();
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  EXPECT_EQ(chosen != nullptr ? std::optional<std::string>(chosen) : std::nullopt, c.expected);
}

// Empty display variables count as none; a platform the user named stays, even with no display.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoice,
    testing::Values(PlatformCase{"no_display", std::nullopt, std::nullopt, std::nullopt, "offscreen"},
                    PlatformCase{"empty_display", "", "", std::nullopt, "offscreen"},
                    PlatformCase{"x11", ":0", std::nullopt, std::nullopt, std::nullopt},
                    PlatformCase{"wayland", std::nullopt, "wayland-0", std::nullopt, std::nullopt},
                    PlatformCase{"platform_named_by_the_user", std::nullopt, std::nullopt, "xcb", "xcb"}),
    [](const testing::TestParamInfo<PlatformCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
