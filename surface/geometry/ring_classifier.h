#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "surface/support/types.h"

namespace qorven {

// Answers PointInPolygon for one ring and many points, with the same codes, without
// summing angles over the whole ring for every point.
//
// A point more than a thousandth of an edge's length from every edge, and more than
// 0.002 from every vertex, sees no edge at an angle near pi and no vertex within the
// 0.001 box, and the angles its edges subtend add up to 2 pi times the ring's winding
// number around it, within rounding far below the 0.001 that decides: its code is 4
// where the winding number is not 0, else 1. Such points are classified by counting
// the ring's crossings of a ray; the points nearer the ring, and every point of a
// ring that is not closed (last vertex not equal to the first), go through
// PointInPolygon itself.
class RingClassifier {
 public:
  // Vertices 1..n of the ring at V[0..n-1]; V must outlive the classifier. Raises
  // Subscript out of range (9) when V holds fewer than n vertices.
  RingClassifier(std::span<const PlanPoint> V, std::int32_t n);

  // The code PointInPolygon(V, n, x, y, code) would leave in code.
  void Classify(double x, double y, std::int16_t& code) const;

  // The same codes, with "on a side" meaning on it: PointInPolygon takes a point as on
  // a side when the side subtends an angle within 0.001 of pi, which holds within a
  // four-thousandth of the side's length, metres from a long side. Points nearer a
  // closed ring than that band are judged by the winding number; within 0.001 of a
  // vertex is code 2 as before.
  void ClassifyOnSidesExactly(double x, double y, std::int16_t& code) const;

 private:
  struct Edge {
    PlanPoint a, b;
    double band;  // points within this distance of the edge are near it
  };
  bool outsideGrid(double x, double y) const;
  bool isNear(double x, double y) const;
  std::int32_t windingNumber(double x, double y) const;
  std::int64_t row(double y) const;
  std::int64_t column(double x) const;

  std::span<const PlanPoint> ring_;
  std::int32_t n_;
  bool closed_ = false;
  std::vector<Edge> edges_;
  // A grid over the ring's box widened by the bands: per cell, the edges whose band
  // reaches it; per row, the edges whose Y range meets it.
  double minX_ = 0, minY_ = 0, cell_ = 1;
  std::int64_t columns_ = 1, rows_ = 1;
  std::vector<std::vector<std::int32_t>> cellEdges_;
  std::vector<std::vector<std::int32_t>> rowEdges_;
};

}  // namespace qorven
