#pragma once

namespace qorven {

// A triangle of the calculation grid, by its plan vertices.
struct PlanTriangle {
  double x1, y1, x2, y2, x3, y3;

  double CentroidX() const { return (x1 + x2 + x3) / 3; }
  double CentroidY() const { return (y1 + y2 + y3) / 3; }
  // The plan area, whatever the order of the vertices.
  double Area() const;
};

// The running sums of prism volumes: a positive prism adds to Cut, a negative one to
// Fill (which therefore grows negative). CutPart and FillPart hold the last prism's
// share.
struct CutFillSums {
  double Cut = 0;
  double Fill = 0;
  double CutPart = 0;
  double FillPart = 0;

  // Adds the vertical prism over the triangle of height dz (plan area x dz): cut
  // where dz > 0, fill where dz < 0, whatever the triangle's orientation.
  void AddPrism(const PlanTriangle& triangle, double dz);
};

}  // namespace qorven
