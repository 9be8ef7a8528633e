#pragma once

#include <array>

namespace qorven {

// A triangle of the calculation grid, by its plan vertices.
struct PlanTriangle {
  double x1, y1, x2, y2, x3, y3;

  double CentroidX() const { return (x1 + x2 + x3) / 3; }
  double CentroidY() const { return (y1 + y2 + y3) / 3; }
  // The plan area, whatever the order of the vertices.
  double Area() const;
};

// The running sums of prism volumes: what lies above zero adds to Cut, what lies below
// to Fill (which therefore grows negative). CutPart and FillPart hold the last prism's
// shares.
struct CutFillSums {
  double Cut = 0;
  double Fill = 0;
  double CutPart = 0;
  double FillPart = 0;

  // Adds the vertical prism over the triangle of the elevation difference that takes
  // the values d at its corners (in the order of the triangle's vertices) and varies
  // linearly between them: its exact volume above zero to Cut and below zero to Fill,
  // the two parts split where the difference is zero, whatever the triangle's
  // orientation.
  void AddPrism(const PlanTriangle& triangle, const std::array<double, 3>& d);
};

}  // namespace qorven
