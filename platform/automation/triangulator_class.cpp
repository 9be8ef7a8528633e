/*
 * Publishes the Triangulator to automation clients as a class table. Each method and sub reads its
 * call arguments by position and passes them to the native call, and OptimizeMeshes writes its two
 * objects back. Initialise goes through a local helper that checks every point and constraint
 * vertex before the triangulator is touched.
 */
#include "platform/automation/library_classes.h"
#include "platform/automation/library_tables.h"
#include "surface/geometry/survey_points.h"
#include "surface/support/number_text.h"
#include "surface/support/survey_point.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

// Initialise, refusing first a point of the list or a vertex of a constraint it reads
// (boundaries, break lines, holes) that is not a survey point: nothing is changed then.
void initialise(Triangulator& t, PointList& points, const std::shared_ptr<Collection<PointList>>& cCon) {
  const char separator = LocaleDecimalSeparator();
  std::optional<std::string> refusal = SurveyPointsRefusal(points, "point", " of the point list", separator);
  // Checks stop at the first refusal, so only one bad point is reported. Items run from 1 to
  // Count(), and a null collection skips the loop.
  for (std::int32_t k = 1; !refusal && cCon && k <= cCon->Count(); ++k) {
    const std::shared_ptr<PointList> item = cCon->Item(k);
    // Only hull, path and hole constraints are checked. Null items and other models pass
    // unchecked.
    if (item && (item->Model == csHull || item->Model == cspath || item->Model == csHole)) {
      refusal = SurveyPointsRefusal(*item, "vertex", " of constraint " + std::to_string(k), separator);
    }
  }
  // Raising before t.Initialise leaves the triangulator as it was.
  if (refusal) RaiseSurveyPointRefusal(*refusal);
  t.Initialise(points, cCon);
}

}  // namespace

ClassInfo TriangulatorClass() {
  using T = Triangulator;
  return ClassBuilder<T>("Triangulator")
      .Field("Model", &T::Model)
      .Field("LastErrorCode", &T::LastErrorCode)
      .Method("GetZFromPlane", RefDoubles({"x1", "y1", "z1", "x2", "y2", "z2", "x3", "y3", "z3", "xp", "yp"}), tDouble,
              [](T& t, CallArgs& a) {
                // The indexes 0 to 10 follow the order of the names list, so both must change
                // together.
                return Variant(t.GetZFromPlane(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4),
                                               a.Double(5), a.Double(6), a.Double(7), a.Double(8), a.Double(9),
                                               a.Double(10)));
              })
      .Sub("OptimizeMeshes", {RefObject("m1", kTriangleMesh), RefObject("m2", kTriangleMesh)},
           [](T& t, CallArgs& a) {
             std::shared_ptr<TriangleMesh> m1 = a.Object<TriangleMesh>(0);
             std::shared_ptr<TriangleMesh> m2 = a.Object<TriangleMesh>(1);
             // The locals hold the pointers during the call. The lines after it write whatever
             // they then hold back to the by-reference arguments.
             t.OptimizeMeshes(m1, m2);
             a.SetObject(0, m1);
             a.SetObject(1, m2);
           })
      .Method("TriangleIntersectTriangle",
              RefDoubles({"t1x1", "t1y1", "t1z1", "t1x2", "t1y2", "t1z2", "t1x3", "t1y3", "t1z3", "t2x1", "t2y1",
                       "t2z1", "t2x2", "t2y2", "t2z2", "t2x3", "t2y3", "t2z3", "xInt1", "yInt1", "zInt1", "xInt2",
                       "yInt2", "zInt2"}),
              tLong,
              [](T& t, CallArgs& a) {
                // Indexes 0 to 17 are the two triangles' vertices, and 18 to 23 are the
                // intersection names, in list order.
                return Variant(t.TriangleIntersectTriangle(
                    a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5), a.Double(6),
                    a.Double(7), a.Double(8), a.Double(9), a.Double(10), a.Double(11), a.Double(12), a.Double(13),
                    a.Double(14), a.Double(15), a.Double(16), a.Double(17), a.Double(18), a.Double(19), a.Double(20),
                    a.Double(21), a.Double(22), a.Double(23)));
              })
      .Sub("Initialise", {RefObject("Points", kPointList), RefObject("cCon", kCollection)},
           [](T& t, CallArgs& a) { initialise(t, a.Existing<PointList>(0), a.Object<Collection<PointList>>(1)); })
      .Method("GetTriangleMesh", {Optional(RefDouble("ladoMax"), 1000.0)}, ObjectOf(kTriangleMesh),
              [](T& t, CallArgs& a) { return Variant(t.GetTriangleMesh(a.Double(0))); })
      .Method("distp1p2", RefDoubles({"x1", "y1", "x2", "y2"}), tDouble,
              [](T& t, CallArgs& a) { return Variant(t.distp1p2(a.Double(0), a.Double(1), a.Double(2), a.Double(3))); })
      .Method("Version", {}, tString, [](T& t, CallArgs&) { return Variant(t.Version()); })
      .Build();
}

}  // namespace qorven
