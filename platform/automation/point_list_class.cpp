/*
 * Builds the automation dispatch table of PointList: its fields, the vertex members shared with
 * TriangleMesh, and the editing, thinning, polygon, offset and property methods. Each member
 * forwards its coerced arguments to the PointList by reference. Members that place or move
 * vertices guard survey points in one of two ways. ChangePoint and InsertVertex check the
 * resulting point before the change. OffSet and ResizePolyLine run first and put back a copy taken
 * beforehand when a vertex fails. Object arguments go through Existing, which raises error 91 for
 * Nothing.
 */
#include "platform/automation/library_classes.h"
#include "platform/automation/library_tables.h"
#include "surface/geometry/point_list.h"
#include "surface/geometry/survey_points.h"

namespace qorven {

namespace {

// An argument of ChangePoint: none when left out.
std::optional<Variant> given(CallArgs& a, std::size_t i) {
  // An omitted optional Variant is told apart from one given as Empty, so a client can leave a
  // field of ChangePoint unchanged.
  if (a.Missing(i)) return std::nullopt;
  return a.Value(i);
}

// ChangePoint, refusing first a change that would leave vertex idx no survey point (the
// fields left out keep the vertex's values). An idx outside 1..count changes nothing
// and is not checked.
void changePoint(PointList& p, std::int32_t idx, const std::optional<Variant>& X, const std::optional<Variant>& Y,
                 const std::optional<Variant>& z, const std::optional<Variant>& t) {
  // Only an index in range has a current vertex to fill the omitted fields from. For example,
  // ChangePoint 3, , 5 checks (x of vertex 3, 5, height of vertex 3); t plays no part in the
  // check.
  if (1 <= idx && idx <= p.count) {
    double x = 0, y = 0, h = 0;
    p.GetPoint(idx, x, y, h);
    RequireClientSurveyPoint("point " + std::to_string(idx), X ? X->ToDouble() : x, Y ? Y->ToDouble() : y,
                             z ? z->ToDouble() : h);
  }
  p.ChangePoint(idx, X, Y, z, t);
}

// Runs `edit`, which moves vertices by a client's distance (OffSet, ResizePolyLine), and
// takes it back when it leaves a vertex that is not a survey point, refusing it with the
// first such vertex named: the list is then as before. The edit's own failures are
// raised as they come.
template <class Edit>
void editToSurveyPoints(PointList& p, Edit edit) {
  // The whole list is copied before the edit so that a refusal can put back every vertex; the cost
  // grows with the list's size.
  PointList before = p;
  edit(p);
  // The check comes after the edit because the new positions are known only once OffSet or
  // ResizePolyLine has computed them.
  if (const std::optional<std::string> refusal = SurveyPointsRefusal(p, "point", "", LocaleDecimalSeparator())) {
    // The list is restored before the refusal is raised, so the client sees it unchanged.
    p = std::move(before);
    RaiseSurveyPointRefusal(*refusal);
  }
}

}  // namespace

ClassInfo PointListClass() {
  using P = PointList;
  ClassBuilder<P> b(kPointList);
  // count is published here and is also read by AddVertexTableMembers, to name the next point and
  // to bound Translate's check.
  b.Field("Model", &P::Model)
      .Field("Elevation", &P::Elevation)
      .Field("count", &P::count)
      .Field("LastErrorCode", &P::LastErrorCode)
      .Field("Selected", &P::Selected)
      .Field("Color", &P::Color)
      .Field("Tag", &P::Tag);
  // Data model and editing
  AddVertexTableMembers(b, "AddVertex", &P::AddVertex, &P::count);
  return b
      .Sub("ChangePoint",
           {RefLong("idx"), Optional(RefVariant("X")), Optional(RefVariant("Y")), Optional(RefVariant("z")),
            Optional(RefVariant("t"))},
           [](P& p, CallArgs& a) { changePoint(p, a.Long(0), given(a, 1), given(a, 2), given(a, 3), given(a, 4)); })
      .Sub("RemovePoint", {RefLong("Index")}, [](P& p, CallArgs& a) { p.RemovePoint(a.Long(0)); })
      .Method("FindPoint",
              {RefDouble("X"), RefDouble("Y"), Optional(RefDouble("Tolerance"), PointTolerance),
               Optional(RefDouble("z"), 0.0)},
              tLong,
              [](P& p, CallArgs& a) { return Variant(p.FindPoint(a.Double(0), a.Double(1), a.Double(2), a.Double(3))); })
      .Sub("UpdateBounds", {}, [](P& p, CallArgs&) { p.UpdateBounds(); })
      .Method("InsertVertex",
              {RefDouble("X"), RefDouble("Y"), Optional(RefDouble("MinRadius"), NoValue),
               Optional(RefDouble("zMean"), 0.0)},
              tBoolean,
              [](P& p, CallArgs& a) {
                // The check uses zMean (argument 3) as the height of the new point, not MinRadius
                // (argument 2), whose default is NoValue.
                RequireClientSurveyPoint("the point to insert", a.Double(0), a.Double(1), a.Double(3));
                return Variant(p.InsertVertex(a.Double(0), a.Double(1), a.Double(2), a.Double(3)));
              })
      .Method("MergePointList", {RefObject("Plist", kPointList)}, tBoolean,
              [](P& p, CallArgs& a) { return Variant(p.MergePointList(a.Existing<P>(0))); })
      .Sub("InvertArray", {}, [](P& p, CallArgs&) { p.InvertArray(); })
      .Method("Length", {}, tDouble, [](P& p, CallArgs&) { return Variant(p.Length()); })
      .Method("Length3D", {}, tDouble, [](P& p, CallArgs&) { return Variant(p.Length3D()); })
      // Thinning and duplicates
      .Method("Decimate",
              {RefDouble("Radius"), Optional(RefBoolean("VerifyZ"), false), Optional(RefBoolean("KeepsAverage"), false)},
              tLong, [](P& p, CallArgs& a) { return Variant(p.Decimate(a.Double(0), a.Boolean(1), a.Boolean(2))); })
      .Method("CheckForDuplicates",
              {RefDouble("Radius"), Optional(RefBoolean("VerifyZ"), false), Optional(RefBoolean("CheckAll"), false),
               Optional(RefString("DupIndexes"))},
              tLong,
              [](P& p, CallArgs& a) {
                // When DupIndexes is given, its String slot is passed by reference, so whatever
                // the library writes there goes back as a by-reference argument; when it is
                // omitted, the overload without it runs.
                if (a.Missing(3)) return Variant(p.CheckForDuplicates(a.Double(0), a.Boolean(1), a.Boolean(2)));
                return Variant(p.CheckForDuplicates(a.Double(0), a.Boolean(1), a.Boolean(2), a.String(3)));
              })
      .Method("Reduce", {RefLong("Mode"), RefDouble("xTol"), RefDouble("yTol"), RefDouble("Radius")}, tLong,
              [](P& p, CallArgs& a) { return Variant(p.Reduce(a.Long(0), a.Double(1), a.Double(2), a.Double(3))); })
      // Polygon tests, hull and overlap outline
      .Method("IsPointInside", {RefDouble("X"), RefDouble("Y")}, tBoolean,
              [](P& p, CallArgs& a) { return Variant(p.IsPointInside(a.Double(0), a.Double(1))); })
      .Method("IsCCWPoly", {}, tBoolean, [](P& p, CallArgs&) { return Variant(p.IsCCWPoly()); })
      .Sub("GetSurfaceArea", {RefDouble("area"), RefDouble("MidElevation")},
           [](P& p, CallArgs& a) { p.GetSurfaceArea(a.Double(0), a.Double(1)); })
      .Method("GetConvexHull", {}, ObjectOf(kPointList), [](P& p, CallArgs&) { return Variant(p.GetConvexHull()); })
      .Method("GetIntersectingPoint",
              {RefDouble("x1"), RefDouble("y1"), RefDouble("x2"), RefDouble("y2"), RefDouble("XI"), RefDouble("YI"),
               Optional(RefBoolean("CheckOnly"), false), Optional(RefLong("Idx1")), Optional(RefLong("Idx2")),
               Optional(RefLong("NumberOfIntersection"), std::int32_t{1})},
              tBoolean,
              [](P& p, CallArgs& a) {
                // Idx1 and Idx2 have no defaults, so when omitted they pass their slots' zero;
                // NumberOfIntersection defaults to 1. XI, YI and the index slots are all by
                // reference.
                return Variant(p.GetIntersectingPoint(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4),
                                                      a.Double(5), a.Boolean(6), a.Long(7), a.Long(8), a.Long(9)));
              })
      .Method("ComparePointLists", {RefObject("Pt", kPointList)}, ObjectOf(kPointList),
              [](P& p, CallArgs& a) { return Variant(p.ComparePointLists(a.Existing<P>(0))); })
      .Method("BooleanXOR", {RefObject("PLPolygon", kPointList)}, ObjectOf(kPointList),
              [](P& p, CallArgs& a) { return Variant(p.BooleanXOR(a.Existing<P>(0))); })
      // Offset band, resizing and relations
      .Sub("OffSet", {RefDouble("Thickness"), Optional(RefLong("Mode"), std::int32_t{0})},
           [](P& p, CallArgs& a) { editToSurveyPoints(p, [&](P& q) { q.OffSet(a.Double(0), a.Long(1)); }); })
      .Sub("ResizePolyLine", {RefDouble("size")},
           [](P& p, CallArgs& a) { editToSurveyPoints(p, [&](P& q) { q.ResizePolyLine(a.Double(0)); }); })
      .Method("PointListRelations", {RefObject("pCon", kPointList), Optional(RefLong("PointWithError"))}, tLong,
              [](P& p, CallArgs& a) {
                // As with CheckForDuplicates, the overload without PointWithError runs when it is
                // omitted.
                if (a.Missing(1)) return Variant(p.PointListRelations(a.Existing<P>(0)));
                return Variant(p.PointListRelations(a.Existing<P>(0), a.Long(1)));
              })
      // Properties, binary files and cloning
      .IndexedProperty(
          "PointProperty", {RefLong("Index"), RefString("key")}, tVariant,
          [](P& p, CallArgs& a) { return p.PointProperty(a.Long(0), a.String(1)); },
          [](P& p, CallArgs& a, const Variant& v) { p.SetPointProperty(a.Long(0), a.String(1), v); })
      .Sub("LoadFromBinary", {RefString("file")}, [](P& p, CallArgs& a) { p.LoadFromBinary(a.String(0)); })
      .Method("Clone", {}, ObjectOf(kPointList), [](P& p, CallArgs&) { return Variant(p.Clone()); })
      .Build();
}

}  // namespace qorven
