#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace qorven {

// Where a window of `size` goes beside its owner's frame, on `screen`: to the
// right of the owner, else to its left, level with its top and moved down past the
// windows already there (`taken`); else overlapping, to the right and held inside
// the screen.
QPoint BesideSpot(const QRect& owner, const QSize& size, const QRect& screen, const std::vector<QRect>& taken);

// Places a window that is about to be shown beside its owner, clear of the
// program's other visible windows where the screen has room. Without a window
// manager a window would otherwise open at the screen's corner, over its owner.
void PlaceBeside(QWidget& window, const QWidget& owner);

// Centres a window that is about to be shown over its owner or, without one, on
// the screen.
void PlaceOver(QWidget& window, const QWidget* owner);

}  // namespace qorven
