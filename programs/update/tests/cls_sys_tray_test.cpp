/*
 * Tests clsSysTray against UpdaterTest's scripted desktop. Each tray raises its events into
 * events_, which records them. Each test then reads back the icon data, the notify-icon calls and
 * the balloons the desktop was asked for. The tests cover the add, modify and delete calls, how
 * tip, balloon text and title are cut, calls made before Init, which mouse-move values raise
 * events, and DrawIcon's transparent colour.
 */
#include "programs/update/cls_sys_tray.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <string>
#include <vector>

#include "programs/update/tests/updater_test.h"

namespace qorven {
namespace {

// Records each event's name in the order raised, so a test can compare the whole sequence at once.
class RecordedEvents : public clsSysTrayEvents {
 public:
  void LeftClick() override { raised.push_back("LeftClick"); }
  void RightClick() override { raised.push_back("RightClick"); }
  void DoubleClick() override { raised.push_back("DoubleClick"); }
  void BalloonHide() override { raised.push_back("BalloonHide"); }
  void BalloonTimeOut() override { raised.push_back("BalloonTimeOut"); }
  void BalloonClicked() override { raised.push_back("BalloonClicked"); }

  std::vector<std::string> raised;
};

class ClsSysTray : public UpdaterTest {
 protected:
  // Renders the first icon the desktop shows as a 40 by 40 image for pixel checks.
  QImage shownIcon() const { return desktop_.Icons().at(0).hIcon.pixmap(QSize(40, 40)).toImage(); }

  QWidget window_;
  RecordedEvents events_;
};

TEST_F(ClsSysTray, InitAddsTheIconWithTheWindowsIconAndTooltipAndReleaseRemovesIt) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  window_.setWindowIcon(QIcon(red));
  {
    clsSysTray tray(&events_);
    tray.Init(&window_, "QORVEN Update");
    ASSERT_EQ(desktop_.Icons().size(), 1u);
    const NOTIFYICONDATA& icon = desktop_.Icons()[0];
    EXPECT_EQ(icon.hWnd, &window_);
    EXPECT_EQ(icon.uID, 1u);
    EXPECT_EQ(icon.uCallbackMessage, WM_MOUSEMOVE);
    EXPECT_EQ(icon.szTip, "QORVEN Update");
    EXPECT_FALSE(icon.hIcon.isNull());

    std::vector<std::pair<int, unsigned>> sent;
    for (const auto& call : desktop_.NotifyIconCalls) sent.emplace_back(call.command, call.data.uFlags);
    // Init sends three separate calls. The add carries only the callback message, and then the
    // icon and the tip each follow in a modify of their own.
    EXPECT_EQ(sent, (std::vector<std::pair<int, unsigned>>{{NIM_ADD, NIF_MESSAGE}, {NIM_MODIFY, NIF_ICON},
                                                           {NIM_MODIFY, NIF_TIP}}));
  }
  // Leaving the scope destroyed the tray, and with it the icon.
  EXPECT_TRUE(desktop_.Icons().empty());
  EXPECT_EQ(desktop_.NotifyIconCalls.back().command, NIM_DELETE);
}

TEST_F(ClsSysTray, TextsAreCutToTheirFieldsWhileTheTooltipIsKeptWhole) {
  clsSysTray tray(&events_);
  tray.Init(&window_, "");
  const std::string tip(200, 'n');
  tray.TooltipText(tip);
  // The getter gives back all 200 characters, while the icon's field holds only the first 128.
  EXPECT_EQ(tray.TooltipText(), tip);
  EXPECT_EQ(desktop_.Icons()[0].szTip, QString(128, 'n'));

  // Characters, not bytes: "ñ" takes two bytes of UTF-8.
  std::string text;
  for (int i = 0; i < 300; ++i) text += "ñ";
  tray.ShowBalloonTip(text, 2, std::string(100, 't'), 30000);
  const NOTIFYICONDATA& icon = desktop_.Icons()[0];
  // 300 "ñ" are 600 bytes. The text field keeps 256 of them, as characters, and the title keeps
  // 64.
  EXPECT_EQ(icon.szInfo, QString(256, QChar(0xF1)));
  EXPECT_EQ(icon.szInfoTitle, QString(64, 't'));
  EXPECT_EQ(icon.uTimeout, 30000u);
  EXPECT_EQ(icon.dwInfoFlags, 2u);
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].kind, ScriptedDesktop::Kind::Balloon);
  EXPECT_EQ(desktop_.Asked[0].title, std::string(64, 't'));
}

TEST_F(ClsSysTray, CallsBeforeInitReachNoIcon) {
  clsSysTray tray(&events_);
  tray.TooltipText("early");
  tray.ShowBalloonTip("early", 0, "QORVEN", 30000);
  EXPECT_EQ(tray.TooltipText(), "early");
  EXPECT_TRUE(desktop_.Icons().empty());
  EXPECT_TRUE(desktop_.Asked.empty());
  // Calls before Init still reach the desktop, but with no window, so no icon exists and no
  // balloon is asked for.
  ASSERT_FALSE(desktop_.NotifyIconCalls.empty());
  EXPECT_EQ(desktop_.NotifyIconCalls.back().data.hWnd, nullptr);
}

TEST_F(ClsSysTray, EachNotificationRaisesItsEventAndOthersNone) {
  clsSysTray tray(&events_);
  // Only the second argument picks the event. Values other than the six named ones, such as 512,
  // 513, 0 or a negative one, raise nothing.
  const std::vector<std::pair<int, std::string>> table = {
      {514, "LeftClick"},       {517, "RightClick"},      {515, "DoubleClick"}, {1027, "BalloonHide"},
      {1028, "BalloonTimeOut"}, {1029, "BalloonClicked"}, {512, ""},            {513, ""},
      {0, ""},                  {-514, ""}};
  for (const auto& [x, event] : table) {
    events_.raised.clear();
    tray.MouseMove(1, x);
    EXPECT_EQ(events_.raised, event.empty() ? std::vector<std::string>{} : std::vector<std::string>{event}) << x;
  }
}

TEST_F(ClsSysTray, ClickOnTheIconReachesTheOwnerAsAMouseMove) {
  // An owner that hands its mouse moves to the tray, as the updater's window does.
  class Owner : public QWidget {
   public:
    clsSysTray* tray = nullptr;

   protected:
    // The test expects each notification to arrive as a mouse move whose x is the message value,
    // and this hands it on as MouseMove's second argument.
    void mouseMoveEvent(QMouseEvent* event) override { tray->MouseMove(0, static_cast<int>(event->position().x())); }
  } owner;
  // Without tracking, Qt sends mouse moves only while a button is held.
  owner.setMouseTracking(true);
  clsSysTray tray(&events_);
  owner.tray = &tray;
  tray.Init(&owner, "QORVEN Update");
  desktop_.SendNotifyIconMessage(WM_RBUTTONUP);
  desktop_.SendNotifyIconMessage(NIN_BALLOONUSERCLICK);
  EXPECT_EQ(events_.raised, (std::vector<std::string>{"RightClick", "BalloonClicked"}));
}

TEST_F(ClsSysTray, DrawIconMakesThePicturesTransparentColourClearInItsTopLeft32) {
  QLabel pic;
  pic.setFixedSize(40, 40);
  QPixmap drawing(40, 40);
  drawing.fill(QColor(255, 0, 255));
  QPainter(&drawing).fillRect(8, 8, 8, 8, Qt::blue);
  pic.setPixmap(drawing);

  clsSysTray tray(&events_);
  tray.Init(&window_, "");
  // A colour of -1 leaves the picture opaque.
  tray.DrawIcon(&pic, -1);
  QImage opaque = shownIcon();
  ASSERT_EQ(opaque.size(), QSize(40, 40));
  EXPECT_EQ(opaque.pixelColor(0, 0), QColor(255, 0, 255));
  EXPECT_EQ(opaque.pixelColor(10, 10), QColor(Qt::blue));

  // Only pixels of this colour inside the top-left 32 by 32 become clear.
  tray.DrawIcon(&pic, 255 + 255 * 65536);  // magenta
  const QImage masked = shownIcon();
  EXPECT_EQ(masked.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(masked.pixelColor(31, 31).alpha(), 0);
  EXPECT_EQ(masked.pixelColor(10, 10), QColor(Qt::blue));
  EXPECT_EQ(masked.pixelColor(35, 35), QColor(255, 0, 255));  // outside the mask: opaque
  EXPECT_EQ(masked.pixelColor(0, 35), QColor(255, 0, 255));
}

}  // namespace
}  // namespace qorven
