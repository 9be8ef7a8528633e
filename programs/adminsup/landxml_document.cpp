/*
 * Builds a LandXML 1.2 surface document as a single line of text. The local helpers format dates,
 * three-decimal numbers, escaped attributes and polyline vertex lists, and the area functions sum
 * plan and 3D triangle areas for the Definition element. WriteLandXmlDocument writes, in order,
 * the header, CgPoints, SourceData, Definition, Pnts and Faces. Points are written as "y x z"
 * under 1-based indexes, which the faces then reference. The optional progress callback is called
 * after each point of both point lists and after each face.
 */
#include "programs/adminsup/landxml_document.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/registry/utf.h"
#include "surface/support/number_text.h"

namespace qorven {
namespace {

constexpr const char* kLandXmlNamespace = "http://www.landxml.org/schema/LandXML-1.2";
constexpr const char* kSchemaFile = "http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd";
constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kMakerAddress = "https://www.talmera.example";

// Zero-pads to two digits, so 7 becomes "07". snprintf truncates to the buffer, so a wider value
// cannot overrun it.
std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Formats the date as YYYY-MM-DD with zero padding. The date attribute and TimeStamp both use this
// form.
std::string DateText(const LandXmlMoment& m) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", m.year, m.month, m.day);
  return text;
}

std::string TimeText(const LandXmlMoment& m) {
  return TwoDigits(m.hour) + ":" + TwoDigits(m.minute) + ":" + TwoDigits(m.second);
}

// Always uses three decimals with a full stop, whatever the user's locale, so 12.5 gives "12.500".
std::string ThreeDecimals(double value) { return FormatNumber(value, "0.000", '.'); }

// An attribute value in ISO-8859-1: XML's reserved characters escaped, characters
// beyond Latin-1 as references, and characters XML does not allow as "?". Bytes
// that are not well-formed UTF-8 (an encoded surrogate among them) decode as U+FFFD
// and are written as its reference.
std::string AttributeText(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // DecodeUtf8 moves i past the sequence it reads, and that is what advances the loop.
    const char32_t c = DecodeUtf8(utf8, i);
    switch (c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      case U'\'': out += "&apos;"; break;
      default:
        // Tab is the only control character kept. The other C0 controls and the noncharacters
        // U+FFFE and U+FFFF are not allowed in XML, so they become "?".
        if ((c < 0x20 && c != U'\t') || c == 0xFFFE || c == 0xFFFF) {
          out += '?';
        } else if (c < 0x100) {
          // A code point below 0x100 is written as its own Latin-1 byte, which matches the
          // ISO-8859-1 declaration.
          out += static_cast<char>(c);
        } else {
          // Anything higher becomes a decimal character reference, so U+20AC gives "&#8364;".
          out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
        }
    }
  }
  return out;
}

std::string PointText(const TriangleMesh& surface, std::int32_t i) {
  double x = 0, y = 0, z = 0;
  surface.GetPoint(i, x, y, z);
  // Writes y first, then x, then z, each in full-stop text.
  return FullStopNumberText(y) + " " + FullStopNumberText(x) + " " + FullStopNumberText(z);
}

// The vertices of a polyline as "y x z" triples. Boundary polygons write y with
// three decimals and x and z in full-stop text; break lines write the first y in
// full-stop text and every other number with three decimals.
enum class PolylineKind { Boundary, BreakLine };

std::string VertexList(const PointList& polyline, PolylineKind kind) {
  const bool breakLine = kind == PolylineKind::BreakLine;
  std::string out;
  for (std::int32_t j = 1; j <= polyline.count; ++j) {
    double x = 0, y = 0, z = 0;
    polyline.GetPoint(j, x, y, z);
    const auto planText = breakLine ? ThreeDecimals : FullStopNumberText;
    // Vertices are separated by single blanks, with none before the first vertex or after the
    // last.
    if (j > 1) out += ' ';
    out += (breakLine && j == 1 ? FullStopNumberText(y) : ThreeDecimals(y)) + " " + planText(x) + " " + planText(z);
  }
  return out;
}

void WriteSourceData(std::ostream& out, const LandXmlSource& source) {
  // With neither boundaries nor break lines, the element is still written, but empty.
  if (source.boundaries.empty() && source.breakLines.empty()) {
    out << "<SourceData/>";
    return;
  }
  out << "<SourceData>";
  if (!source.boundaries.empty()) {
    out << "<Boundaries>";
    for (const auto& polygon : source.boundaries) {
      // Every boundary is written with bndType "outer" and edgeTrim "true".
      out << "<Boundary edgeTrim=\"true\" bndType=\"outer\"><PntList3D>" << VertexList(*polygon, PolylineKind::Boundary)
          << "</PntList3D></Boundary>";
    }
    out << "</Boundaries>";
  }
  if (!source.breakLines.empty()) {
    out << "<Breaklines>";
    for (const auto& line : source.breakLines) {
      out << "<Breakline desc=\"break\" brkType=\"standard\"><PntList3D>" << VertexList(*line, PolylineKind::BreakLine)
          << "</PntList3D></Breakline>";
    }
    out << "</Breaklines>";
  }
  out << "</SourceData>";
}

// Triangle t's plan area, from the terms (x2 - x1)(y2 + y1) / 2 and so on round its
// corners: positive where they run clockwise in plan, negative where anticlockwise.
double SignedPlanArea(const TriangleMesh& surface, std::int32_t t) {
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
  surface.GetTriangle(t, x1, y1, z1, x2, y2, z2, x3, y3, z3);
  // For example, corners (0,0), (1,0), (0,1) give 0 + (0 - 1)(1 + 0) / 2 + 0 = -0.5, which is
  // negative because they run anticlockwise.
  return (x2 - x1) * (y2 + y1) / 2 + (x3 - x2) * (y3 + y2) / 2 + (x1 - x3) * (y1 + y3) / 2;
}

}  // namespace

LandXmlMoment LandXmlMoment::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // localtime_r gives local time, not UTC, so the header shows the user's clock.
  localtime_r(&seconds, &local);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(millis)};
}

double Square(double x) { return x * x; }

double PlanArea(const TriangleMesh& surface) {
  const std::int32_t count = surface.TriangleCount;
  double area = 0;
  // fabs makes the sum independent of each triangle's corner order. A triangle with no plan extent
  // adds 0.
  for (std::int32_t t = 1; t <= count; ++t) area += std::fabs(SignedPlanArea(surface, t));
  return area;
}

double SurfaceArea3D(const TriangleMesh& surface) {
  const std::int32_t count = surface.TriangleCount;
  double area = 0;
  for (std::int32_t t = 1; t <= count; ++t) {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
    surface.GetTriangle(t, x1, y1, z1, x2, y2, z2, x3, y3, z3);
    const double a = std::sqrt(Square(x2 - x1) + Square(y2 - y1) + Square(z2 - z1));
    const double b = std::sqrt(Square(x3 - x2) + Square(y3 - y2) + Square(z3 - z2));
    const double c = std::sqrt(Square(x1 - x3) + Square(y1 - y3) + Square(z1 - z3));
    // s is the half-perimeter. For example, sides 3, 4 and 5 give s = 6 and product 3 * 6 * 2 * 1
    // = 36, so the area is 6.
    const double s = (a + b + c) * 0.5;
    const double product = (s - a) * s * (s - b) * (s - c);
    // Rounding can make the product zero or slightly negative for a flat triangle. Such a triangle
    // adds nothing instead of producing NaN.
    if (product > 0) area += std::sqrt(product);
  }
  return area;
}

std::string TimeStamp(const LandXmlMoment& moment) {
  char millis[8];
  // The %03d format pads the milliseconds to three digits, so 7 becomes ".007".
  std::snprintf(millis, sizeof millis, ".%03d", moment.millisecond);
  return DateText(moment) + "T" + TimeText(moment) + millis;
}

bool CanExportLandXml(const TriangleMesh& surface) { return surface.PointCount >= 3 && surface.TriangleCount >= 1; }

void WriteLandXmlDocument(std::ostream& out, const LandXmlSource& source, const LandXmlMoment& moment,
                          const std::function<void(LandXmlPhase, std::int32_t, std::int32_t)>& progress) {
  const TriangleMesh& surface = *source.surface;
  const std::int32_t points = surface.PointCount;
  const std::int32_t triangles = surface.TriangleCount;
  // Wraps the callback so that an empty std::function is skipped instead of being called.
  const auto report = [&](LandXmlPhase phase, std::int32_t value, std::int32_t maximum) {
    if (progress) progress(phase, value, maximum);
  };

  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  surface.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  // Both areas and the extents are computed before anything is written, because they are
  // attributes of Definition, which comes ahead of the point and face lists.
  const std::string area3d = FullStopNumberText(SurfaceArea3D(surface));
  const std::string area2d = FullStopNumberText(PlanArea(surface));

  out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      << "<LandXML language=\"English\" readOnly=\"false\" version=\"1.2\" time=\"" << TimeText(moment) << "\" date=\""
      << DateText(moment) << "\" xsi:schemaLocation=\"" << kLandXmlNamespace << " " << kSchemaFile
      << "\" xmlns:xsi=\"" << kSchemaInstanceNamespace << "\" xmlns=\"" << kLandXmlNamespace << "\">"
      << "<Units><Metric directionUnit=\"decimal degrees\" angularUnit=\"decimal degrees\" "
         "diameterUnit=\"millimeter\" pressureUnit=\"milliBars\" temperatureUnit=\"celsius\" "
         "volumeUnit=\"cubicMeter\" linearUnit=\"meter\" areaUnit=\"squareMeter\"/></Units>"
      << "<Project name=\"\"/>"
      << "<Application version=\"2019\" name=\"QORVEN\" timeStamp=\"" << TimeStamp(moment)
      << "\" manufacturerURL=\"" << kMakerAddress << "\" manufacturer=\"Talmera\" desc=\"QORVEN\"/>";

  out << "<CgPoints>";
  for (std::int32_t i = 1; i <= points; ++i) {
    // Each CgPoint is named by its 1-based point index in decimal text.
    out << "<CgPoint name=\"" << std::to_string(i) << "\">" << PointText(surface, i) << "</CgPoint>";
    report(LandXmlPhase::CgPoints, i, points);
  }
  out << "</CgPoints>";

  out << "<Surfaces><Surface name=\"" << AttributeText(source.name) << "\" desc=\"\">";
  WriteSourceData(out, source);
  // elevMin and elevMax come from the z extents of the surface.
  out << "<Definition elevMin=\"" << FullStopNumberText(zmin) << "\" elevMax =\"" << FullStopNumberText(zmax)
      << "\" area3DSurf =\"" << area3d << "\" area2DSurf=\"" << area2d << "\" surfType=\"TIN\">";

  out << "<Pnts>";
  for (std::int32_t i = 1; i <= points; ++i) {
    // These ids are the same indexes that the Faces below refer to.
    out << "<P id=\"" << std::to_string(i) << "\">" << PointText(surface, i) << "</P>";
    report(LandXmlPhase::Pnts, i, points);
  }
  out << "</Pnts>";

  out << "<Faces>";
  for (std::int32_t t = 1; t <= triangles; ++t) {
    std::int32_t a = 0, b = 0, c = 0;
    surface.GetTriangleIndexes(t, a, b, c);
    if (surface.GetTriangleOrientation(t) == 1) std::swap(b, c);  // clockwise, as the suite's surfaces run
    out << "<F>" << std::to_string(a) << " " << std::to_string(b) << " " << std::to_string(c) << "</F>";
    report(LandXmlPhase::Faces, t, triangles);
  }
  // Only the final closing tags are followed by CR LF, so the whole document is one line.
  out << "</Faces></Definition></Surface></Surfaces></LandXML>\r\n";
}

}  // namespace qorven
