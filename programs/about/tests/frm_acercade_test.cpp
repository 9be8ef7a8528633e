#include "programs/about/frm_acercade.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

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
  EXPECT_EQ(QORVEN_VERSION_TEXT, version->text().toStdString().substr(13));
}

TEST_F(FrmAcercadeTest, ThePictureIsDrawnInFull) {
  const QImage picture = ProductPicture(200, 120);
  ASSERT_EQ(picture.size(), QSize(200, 120));
  QSet<QRgb> colours;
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
  const char* target;  // the child clicked, or "" for the window itself
  bool doubleClick;
};

class Closes : public FrmAcercadeTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(Closes, AtTheFirstClick) {
  QWidget* target = *GetParam().target == 0 ? &window_ : window_.findChild<QWidget*>(GetParam().target);
  ASSERT_NE(target, nullptr);
  const QPoint corner(3, 3);
  if (GetParam().doubleClick) {
    QTest::mouseDClick(target, Qt::LeftButton, {}, corner);
  } else {
    QTest::mouseClick(target, Qt::LeftButton, {}, corner);
  }
  EXPECT_FALSE(window_.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Targets, Closes,
                         testing::Values(CloseCase{"button", "AeroButton1", false}, CloseCase{"picture", "Image1", false},
                                         CloseCase{"window", "", false}, CloseCase{"window_twice", "", true}),
                         [](const testing::TestParamInfo<CloseCase>& p) { return std::string(p.param.name); });

TEST_F(FrmAcercadeTest, AnyKeyCloses) {
  QTest::keyClick(&window_, Qt::Key_Space);
  EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace qorven
