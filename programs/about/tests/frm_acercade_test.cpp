/*
 * Tests the About box on an offscreen Qt application: the version line's format, the window's
 * title, flags and version label, the drawn product picture, and closing by mouse and key. The
 * fixture shows the window and waits until it is exposed, so events go through its native window
 * handle.
 */
#include "programs/about/frm_acercade.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWindow>

#include "platform/ui/tests/offscreen_application.h"
#include "programs/about/product_picture.h"
#include "programs/about/version_text.h"
#include "qorven_version.h"

namespace qorven {
namespace {

TEST(AboutVersionText, WritesTheYearAndTheThreeNumbers) {
  EXPECT_EQ(AboutVersionText(1, 0, 5), "Version 2024 1.0.5");
  EXPECT_EQ(AboutVersionText(12, 30, 0), "Version 2024 12.30.0");
}

class FrmAcercadeTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  frmAcercade window_;
};

TEST_F(FrmAcercadeTest, ShowsTheBuildsVersionAboveOtherWindows) {
  EXPECT_EQ(window_.windowTitle(), " QORVEN");
  EXPECT_TRUE(window_.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window_.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  const auto* version = window_.findChild<QLabel*>("version");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text().toStdString(),
            "Version 2024 " + std::to_string(QORVEN_VERSION_MAJOR) + "." + std::to_string(QORVEN_VERSION_MINOR) + "." +
                std::to_string(QORVEN_VERSION_PATCH));
  // The prefix "Version 2024 " is 13 characters long, so everything after it must equal the
  // build's version text.
  EXPECT_EQ(QORVEN_VERSION_TEXT, version->text().toStdString().substr(13));
}

TEST_F(FrmAcercadeTest, ThePictureIsDrawnInFull) {
  const QImage picture = ProductPicture(200, 120);
  ASSERT_EQ(picture.size(), QSize(200, 120));
  QSet<QRgb> colours;
  // Samples every fourth pixel each way, 50 by 30 = 1500 points on a 200 by 120 picture; more than
  // 50 distinct colours rules out a flat or nearly flat fill.
  for (int y = 0; y < picture.height(); y += 4) {
    for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 50);
  const auto* image = window_.findChild<QLabel*>("Image1");
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->pixmap().isNull());
}

struct CloseCase {
  const char* name;
  const char* target;  // the child under the pointer, or "" for the window's own margin
  enum { Press, Click, DoubleClick } gesture;
};

class Closes : public FrmAcercadeTest, public testing::WithParamInterface<CloseCase> {};

// The mouse goes to the window at a pixel, as a user's does, and the window finds
// the control under it.
TEST_P(Closes, AtTheFirstPress) {
  const CloseCase& c = GetParam();
  // An empty target names the window itself.
  QWidget* target = *c.target == 0 ? &window_ : window_.findChild<QWidget*>(c.target);
  ASSERT_NE(target, nullptr);
  // Point (3, 3) is meant to lie in the layout's margin, and a child is hit at its centre, mapped
  // into window coordinates; the assertion below checks that the pixel reaches the intended
  // target.
  const QPoint pixel = target == &window_ ? QPoint(3, 3) : target->mapTo(&window_, target->rect().center());
  ASSERT_EQ(window_.childAt(pixel), target == &window_ ? nullptr : target);
  QWindow* window = window_.windowHandle();
  switch (c.gesture) {
    case CloseCase::Press:
      // The window must already be hidden after the press, before any release is sent.
      QTest::mousePress(window, Qt::LeftButton, {}, pixel);
      EXPECT_FALSE(window_.isVisible());
      QTest::mouseRelease(window, Qt::LeftButton, {}, pixel);
      break;
    case CloseCase::Click:
      QTest::mouseClick(window, Qt::LeftButton, {}, pixel);
      break;
    case CloseCase::DoubleClick:
      QTest::mouseDClick(window, Qt::LeftButton, {}, pixel);
      break;
  }
  EXPECT_FALSE(window_.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Targets, Closes,
                         testing::Values(CloseCase{"picture", "Image1", CloseCase::Press},
                                         CloseCase{"version", "version", CloseCase::Press},
                                         CloseCase{"margin", "", CloseCase::Press},
                                         CloseCase{"button", "AeroButton1", CloseCase::Click},
                                         CloseCase{"margin_twice", "", CloseCase::DoubleClick}),
                         [](const testing::TestParamInfo<CloseCase>& p) { return std::string(p.param.name); });

TEST_F(FrmAcercadeTest, AnyKeyCloses) {
  QTest::keyClick(&window_, Qt::Key_Space);
  EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace qorven
