/*
 * Finds the circle through three plan corners by solving the perpendicular-bisector equations, and
 * measures the radius from the first corner.
 */
#include "surface/triangulation/circum_circle.h"

#include <cmath>

namespace qorven {

void CircumCircle(const VertexRecord& c1, const VertexRecord& c2, const VertexRecord& c3, double& xc, double& yc,
                  double& r) {
  const double x1 = c1.X, y1 = c1.Y, x2 = c2.X, y2 = c2.Y, x3 = c3.X, y3 = c3.Y;
  // n is twice the cross product of c1-c2 and c2-c3, and is zero exactly when the corners are
  // collinear or coincident.
  const double n = ((x1 - x2) * (y2 - y3) - (y1 - y2) * (x2 - x3)) * 2;
  if (n == 0) {
    r = 0;
    return;
  }
  const double p = (x1 * x1 - x2 * x2) + (y1 * y1 - y2 * y2);
  const double q = (x2 * x2 - x3 * x3) + (y2 * y2 - y3 * y3);
  xc = ((y2 - y3) * p - (y1 - y2) * q) / n;
  yc = ((x1 - x2) * q - (x2 - x3) * p) / n;
  r = std::sqrt((x1 - xc) * (x1 - xc) + (y1 - yc) * (y1 - yc));
}

}  // namespace qorven
