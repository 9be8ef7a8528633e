#pragma once

#include "surface/support/types.h"

namespace qorven {

// The plan frame the triangulation computes in: coordinates less an offset per axis
// taken from their range, so that a survey in projected coordinates (hundreds of
// thousands to millions of metres) keeps the digits that separate its points. Every
// coordinate of the range is moved exactly; data around the origin keep an offset of
// 0 and are not moved at all. Stored results keep the coordinates given.
class PlanFrame {
 public:
  // Widens the range the offset is taken from; every coordinate moved later must
  // lie in it.
  void Include(double x, double y);

  // Fixes the offsets. False when any coordinate included is outside
  // WithinCoordinateRange (2^31 or more in size, or not a number): there a double
  // keeps too few bits below the 0.001 point tolerance for the tolerance tests of the
  // constraints and of the result.
  bool Fix();

  VertexRecord Moved(const VertexRecord& v) const { return VertexRecord{v.X - offsetX_, v.Y - offsetY_, v.Z, v.T}; }
  PlanPoint Moved(const PlanPoint& p) const { return PlanPoint{p.X - offsetX_, p.Y - offsetY_}; }
  // The coordinates before the move: exactly those given, for a vertex of the range.
  VertexRecord Restored(const VertexRecord& v) const {
    return VertexRecord{v.X + offsetX_, v.Y + offsetY_, v.Z, v.T};
  }

 private:
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  bool empty_ = true;
  bool outside_ = false;  // a coordinate outside the range was included
  double offsetX_ = 0, offsetY_ = 0;
};

}  // namespace qorven
