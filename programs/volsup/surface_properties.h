#pragma once

#include <array>
#include <string>

#include "surface/tin/triangle_mesh.h"

namespace qorven {

// The plan area of the surface: the sum of its triangles' areas (TriangleInfo);
// 0 without triangles.
double SurfaceArea(const TriangleMesh& mesh);

// The seven values of the properties window, in the order of its text boxes Text1
// to Text7: name, points and triangles (default number-to-text conversion), lowest
// and highest elevation "0.000", the whole prism volume above elevation 0 "0.000",
// the plan area "0.00".
std::array<std::string, 7> SurfaceProperties(const TriangleMesh& mesh, char decimalSeparator);

}  // namespace qorven
