#include "programs/about/product_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <vector>

namespace qorven {

namespace {

// The hillside's height above the picture's foot, as a share of the picture's
// height, at a share x of its width.
double ridge(double x) {
  return 0.42 + 0.16 * std::sin(3.1 * x + 0.4) + 0.07 * std::sin(9.0 * x + 1.3) - 0.12 * x;
}

}  // namespace

QImage ProductPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(24, 44, 88));
  sky.setColorAt(0.55, QColor(222, 128, 70));
  sky.setColorAt(1, QColor(250, 206, 120));
  painter.fillRect(picture.rect(), sky);

  // The hillside as a band of triangles between the ridge line and the foot.
  constexpr int columns = 16;
  constexpr int rows = 5;
  auto vertex = [&](int column, int row) {
    const double x = static_cast<double>(column) / columns;
    const double top = height * (1 - ridge(x));
    return QPointF(width * x, top + (height - top) * row / rows);
  };
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      const QPointF a = vertex(column, row), b = vertex(column + 1, row);
      const QPointF c = vertex(column, row + 1), d = vertex(column + 1, row + 1);
      const int shade = 70 + 12 * row + (column % 3) * 6;
      painter.setPen(QPen(QColor(200, 230, 190, 150), 1));
      painter.setBrush(QColor(40, shade + 40, 60));
      painter.drawPolygon(QPolygonF({a, b, d}));
      painter.setBrush(QColor(34, shade + 30, 54));
      painter.drawPolygon(QPolygonF({a, d, c}));
    }
  }

  // Contour lines following the ridge, lower and flatter towards the foot.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(250, 230, 160, 180), 1.5));
  for (int level = 1; level <= 4; ++level) {
    QPainterPath contour;
    for (int step = 0; step <= 64; ++step) {
      const double x = step / 64.0;
      const double y = height * (1 - ridge(x) * (1 - 0.2 * level));
      if (step == 0) {
        contour.moveTo(width * x, y);
      } else {
        contour.lineTo(width * x, y);
      }
    }
    painter.drawPath(contour);
  }

  QFont font("Sans Serif");
  font.setBold(true);
  font.setPixelSize(height / 5);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 255));
  painter.drawText(QRectF(0, height * 0.06, width, height * 0.3), Qt::AlignCenter, "QORVEN");
  painter.end();
  return picture;
}

}  // namespace qorven
