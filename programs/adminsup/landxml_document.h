#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "surface/geometry/point_list.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

// A local date and time, to the millisecond.
struct LandXmlMoment {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;

  static LandXmlMoment Now();
};

// The list of points the document walks when it reports progress.
enum class LandXmlPhase { CgPoints, Pnts, Faces };

// What one LandXML 1.2 document describes: the surface, its name and the boundary
// polygons and break lines read from its companion files.
struct LandXmlSource {
  const TriangleMesh* surface = nullptr;
  std::string name;  // UTF-8
  std::vector<std::shared_ptr<PointList>> boundaries;
  std::vector<std::shared_ptr<PointList>> breakLines;
};

// The plan area: the sum of every triangle's, whichever way its corners run.
double PlanArea(const TriangleMesh& surface);

// The area in space, by Heron's formula; a triangle too flat for the formula's
// rounding adds 0.
double SurfaceArea3D(const TriangleMesh& surface);

double Square(double x);

// The moment as the XML Schema's dateTime ("2023-12-05T18:27:05.423"), whatever the
// locale.
std::string TimeStamp(const LandXmlMoment& moment);

// Whether the surface can form a document that validates: at least three points and
// one triangle.
bool CanExportLandXml(const TriangleMesh& surface);

// Writes the whole document as one line ended by CR LF, in ISO-8859-1 (characters
// beyond it as character references), calling `progress` after each point of both
// point lists and after each face. Each face lists its points clockwise in plan, the
// turn the suite's surfaces keep (the last two swapped where the triangle runs the
// other way). Numbers use the full stop whatever the locale;
// attribute texts are escaped.
void WriteLandXmlDocument(std::ostream& out, const LandXmlSource& source, const LandXmlMoment& moment,
                          const std::function<void(LandXmlPhase phase, std::int32_t value, std::int32_t maximum)>&
                              progress = {});

}  // namespace qorven
