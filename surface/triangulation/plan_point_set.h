#pragma once

#include <cstdint>

#include "surface/geometry/point_list.h"
#include "surface/tin/near_point_set.h"

namespace qorven {

// A point set (a tdPoint list) that takes a point only where FindPoint(X, Y, 0.001, 0)
// would find none: no point of the set within 0.001 of it in X and in Y, bounds included,
// elevation not compared. The search goes through a cell hash; its answers are FindPoint's.
class PlanPointSet {
 public:
  PlanPointSet();

  // AddVertex(X, Y, z, 0) unless a point of the set lies in FindPoint's box around (X, Y);
  // returns whether it added the point.
  bool Offer(double X, double Y, double z);

  // AddVertex(X, Y, z, t), without the test.
  void Add(double X, double Y, double z, double t = 0);

  // The list itself. Points appended to it other than through this object are not seen
  // by Offer.
  PointList& Points() { return points_; }

 private:
  PointList points_;
  NearPointSet near_;
};

}  // namespace qorven
