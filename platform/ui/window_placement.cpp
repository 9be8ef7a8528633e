/*
 * Finds where a window opens: beside its owner and clear of other visible top-level windows, or
 * centred over the owner. Either way the spot is kept within the available area of the owner's
 * screen, or of the primary screen when there is no owner.
 */
#include "platform/ui/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qorven {
namespace {

constexpr int kGap = 8;  // pixels between a window and its owner

// The size the window will open with: its own when it was given one, else the
// size its layout asks for.
QSize OpeningSize(QWidget& window) {
  // WA_Resized marks a size set explicitly; without it, the polished size hint grown to the
  // minimum size is used.
  if (window.testAttribute(Qt::WA_Resized)) return window.size();
  window.ensurePolished();
  return window.sizeHint().expandedTo(window.minimumSize());
}

QRect ScreenOf(const QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  // With no screen, a 1024 by 768 area is assumed.
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint HeldInside(QPoint spot, const QSize& size, const QRect& screen) {
  // min comes before max, so a window larger than the screen keeps its left or top edge on the
  // screen's edge; right()+1 is the first pixel past the screen.
  spot.setX(std::max(screen.left(), std::min(spot.x(), screen.right() + 1 - size.width())));
  spot.setY(std::max(screen.top(), std::min(spot.y(), screen.bottom() + 1 - size.height())));
  return spot;
}

}  // namespace

QPoint BesideSpot(const QRect& owner, const QSize& size, const QRect& screen, const std::vector<QRect>& taken) {
  // Tries the right column, then the left; a column that leaves the screen sideways is skipped.
  for (const int x : {owner.right() + 1 + kGap, owner.left() - kGap - size.width()}) {
    if (x < screen.left() || x + size.width() - 1 > screen.right()) continue;
    QRect spot(QPoint(x, owner.top()), size);
    // Repeats until a pass moves nothing, since moving below one window can land on one checked
    // earlier; it stops once the window passes the bottom.
    for (bool moved = true; moved && spot.bottom() <= screen.bottom();) {
      moved = false;
      for (const QRect& other : taken) {
        if (!spot.intersects(other)) continue;
        spot.moveTop(other.bottom() + 1 + kGap);
        moved = true;
      }
    }
    if (spot.bottom() <= screen.bottom()) return spot.topLeft();
  }
  // Both columns failed: the right spot, clamped, may overlap other windows.
  return HeldInside(QPoint(owner.right() + 1 + kGap, owner.top()), size, screen);
}

void PlaceBeside(QWidget& window, const QWidget& owner) {
  std::vector<QRect> taken;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other != &window && other != &owner && other->isVisible()) taken.push_back(other->frameGeometry());
  }
  window.move(BesideSpot(owner.frameGeometry(), OpeningSize(window), ScreenOf(&owner), taken));
}

void PlaceOver(QWidget& window, const QWidget* owner) {
  const QSize size = OpeningSize(window);
  const QRect screen = ScreenOf(owner);
  // Centres over the owner's frame, or over the screen when there is no owner.
  const QRect area = owner != nullptr ? owner->frameGeometry() : screen;
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(area.center());
  window.move(HeldInside(frame.topLeft(), size, screen));
}

}  // namespace qorven
