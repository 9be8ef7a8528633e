/*
 * Answers clsFunciones' queries on the shared TerrainModel's triangle mesh as list text: points,
 * triangles, extents, edges, the outline, and sections along a line or a polyline. Each query
 * reads the mesh from the model and fetches values by 1-based index. It formats coordinates with
 * DefaultNumber or the eight-decimal FixedNumber, using the caller's separator, and wraps them
 * with ListResult. Section queries build a polyline and ask the mesh for its cross-section,
 * letting held automation calls run between points.
 */
#include "programs/modterr/surface_queries.h"

#include <cmath>
#include <vector>

#include "platform/automation/automation_server.h"
#include "programs/common/leading_number.h"
#include "programs/modterr/list_result.h"
#include "surface/support/automation_error.h"

namespace qorven::surface_queries {
namespace {

using Group = std::vector<std::string>;

Group DefaultGroup(std::initializer_list<double> values, char separator) {
  Group group;
  for (double v : values) group.push_back(DefaultNumber(v, separator));
  return group;
}

Group FixedGroup(std::initializer_list<double> values, char separator) {
  Group group;
  for (double v : values) group.push_back(FixedNumber(v, separator));
  return group;
}

std::string SectionText(const TriangleMesh& surface, const PointList& polyline, bool outsideAtZero,
                        char separator) {
  const std::shared_ptr<PointList> section = surface.GetCrossSection(polyline, outsideAtZero);
  std::vector<Group> groups;
  // A missing section and a section with no points both give "( )"; points are numbered from 1 to
  // count.
  for (std::int32_t i = 1; section && i <= section->count; ++i) {
    double x = 0, y = 0, z = 0;
    section->GetPoint(i, x, y, z);
    groups.push_back(FixedGroup({x, y, z}, separator));
    // Held client calls are served between points, since main holds them while a library operation
    // runs.
    LetWaitingCallsRun();
  }
  return ListResult(list_shapes::kSection, groups);
}

std::string PointText(const TerrainModel& model, std::int32_t n, const ListShape& shape, char separator) {
  double x = 0, y = 0, z = 0;
  model.SurfaceOrEmpty()->GetPoint(n, x, y, z);
  return ListResult(shape, {DefaultGroup({x, y, z}, separator)});
}

}  // namespace

std::string AutoLimite(const TerrainModel& model, char decimalSeparator) {
  const std::shared_ptr<TriangleMesh> surface = model.Surface();
  // A mesh without triangles answers the empty text before any hull is computed; an empty hull
  // also gives the empty text through kHull.
  if (surface->TriangleCount == 0) return {};
  const std::shared_ptr<PointList> hull = surface->GetConcaveHull(false);
  std::vector<Group> groups;
  for (std::int32_t i = 1; hull && i <= hull->count; ++i) {
    double x = 0, y = 0, z = 0;
    hull->GetPoint(i, x, y, z);
    groups.push_back(DefaultGroup({x, y, z}, decimalSeparator));
  }
  return ListResult(list_shapes::kHull, groups);
}

std::string PuntoTM(const TerrainModel& model, std::int32_t n, char decimalSeparator) {
  model.Surface();
  return PointText(model, n, list_shapes::kPlain, decimalSeparator);
}

std::string puntoDTM(const TerrainModel& model, std::int32_t i, char decimalSeparator) {
  return PointText(model, i, list_shapes::kSpaced, decimalSeparator);
}

std::string GetTriangulo(const TerrainModel& model, std::int32_t i, char decimalSeparator) {
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
  // An index below 1 skips the lookup, so the answer is nine zeros.
  if (i >= 1) model.SurfaceOrEmpty()->GetTriangle(i, x1, y1, z1, x2, y2, z2, x3, y3, z3);
  return ListResult(list_shapes::kPlain, {DefaultGroup({x1, y1, z1, x2, y2, z2, x3, y3, z3}, decimalSeparator)});
}

std::string GetExtents(const TerrainModel& model, char decimalSeparator) {
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  model.Surface()->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  // Only the x and y extents are returned, in the order xmin xmax ymin ymax; the z extents are
  // dropped.
  return ListResult(list_shapes::kPlain, {DefaultGroup({xmin, xmax, ymin, ymax}, decimalSeparator)});
}

std::int32_t idxTrianguloAt(const TerrainModel& model, double X, double Y) {
  return model.SurfaceOrEmpty()->TriangleAt(X, Y);
}

double intZ(const TerrainModel& model, double X, double Y) { return model.SurfaceOrEmpty()->InterpolateZ(X, Y, 0); }

std::int32_t Edges(const TerrainModel& model) {
  const std::shared_ptr<TriangleMesh> surface = model.Surface();
  // The edge list is generated again on every call before its count is read.
  surface->GenerateEdgeList();
  return surface->EdgeCount;
}

std::string GetEdgetri(const TerrainModel& model, std::int32_t Index) {
  std::int32_t triA = 0, triB = 0, vertex1 = 0, vertex2 = 0;
  model.Surface()->GetEdge(Index, triA, triB, vertex1, vertex2);
  // Indexes are plain integers, written without the locale's separator: edge values 3, 7, 12 and
  // 15 give "( 3 7 12 15)".
  return ListResult(list_shapes::kEdge, {{std::to_string(triA), std::to_string(triB), std::to_string(vertex1),
                                          std::to_string(vertex2)}});
}

std::string GetIntTri(TerrainModel& model, double x1, double y1, double z1, double x2, double y2, double z2,
                      double x3, double y3, double z3, char decimalSeparator) {
  const std::shared_ptr<TriangleMesh> surface = model.SurfaceOrEmpty();
  // Triangles are reindexed before the scan. The first triangle whose intersection test returns 1
  // ends the scan and yields the two endpoints of the crossing segment; if no triangle crosses,
  // the answer is the empty text.
  surface->Reindex();
  const Triangulator& triangulator = model.TriangulatorInUse();
  for (std::int32_t i = 1; i <= surface->TriangleCount; ++i) {
    double a1 = 0, b1 = 0, c1 = 0, a2 = 0, b2 = 0, c2 = 0, a3 = 0, b3 = 0, c3 = 0;
    surface->GetTriangle(i, a1, b1, c1, a2, b2, c2, a3, b3, c3);
    double xa = 0, ya = 0, za = 0, xb = 0, yb = 0, zb = 0;
    if (triangulator.TriangleIntersectTriangle(a1, b1, c1, a2, b2, c2, a3, b3, c3, x1, y1, z1, x2, y2, z2, x3, y3,
                                               z3, xa, ya, za, xb, yb, zb) == 1) {
      return ListResult(list_shapes::kSection, {FixedGroup({xa, ya, za}, decimalSeparator),
                                                FixedGroup({xb, yb, zb}, decimalSeparator)});
    }
  }
  return {};
}

std::string GetXsec(const TerrainModel& model, double x1, double y1, double x2, double y2, std::int16_t corta,
                    char decimalSeparator) {
  const std::shared_ptr<TriangleMesh> surface = model.Surface();
  PointList polyline;
  polyline.Model = tdPolyline;
  polyline.AddVertex(x1, y1, 0, 0);
  polyline.AddVertex(x2, y2, 0, 0);
  // Only corta equal to 1 sets outsideAtZero; any other value clears it.
  return SectionText(*surface, polyline, corta == 1, decimalSeparator);
}

std::string GetXper(const TerrainModel& model, const std::string& poly, char decimalSeparator) {
  const std::shared_ptr<TriangleMesh> surface = model.Surface();
  std::vector<double> values;
  // Each comma-separated piece is read with LeadingNumber, and the last piece runs to the end of
  // the text: "1,2,3,4" gives the vertices (1, 2) and (3, 4). An empty text gives no values and a
  // polyline without vertices.
  for (std::size_t start = 0; !poly.empty();) {
    const std::size_t comma = poly.find(',', start);
    values.push_back(LeadingNumber(std::string_view(poly).substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // An odd count, such as "1,2,3", would leave a vertex without a y, and it raises before any
  // polyline is built.
  if (values.size() % 2 != 0) Raise(errSubscriptOutOfRange);
  PointList polyline;
  polyline.Model = tdPolyline;
  for (std::size_t i = 0; i < values.size(); i += 2) polyline.AddVertex(values[i], values[i + 1], 0, 0);
  return SectionText(*surface, polyline, true, decimalSeparator);
}

double dist(double x1, double y1, double x2, double y2) {
  // Euclidean distance in the plane: (0, 0) to (3, 4) gives 5.
  return std::sqrt((y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1));
}

std::string txt2list(const std::string& text, const std::string& delim) {
  std::vector<Group> pieces;
  if (!text.empty()) {
    if (delim.empty()) {
      pieces.push_back({text});
    } else {
      // With "," as the delimiter, "a,b" gives "( a  b )", and empty pieces between adjacent
      // delimiters are kept. An empty delimiter makes the whole text one piece, and an empty text
      // gives "()".
      for (std::size_t start = 0;;) {
        const std::size_t at = text.find(delim, start);
        pieces.push_back({text.substr(start, at - start)});
        if (at == std::string::npos) break;
        start = at + delim.size();
      }
    }
  }
  return ListResult(list_shapes::kPieces, pieces);
}

}  // namespace qorven::surface_queries
