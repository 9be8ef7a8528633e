/*
 * Builds the automation class description of TriangleMesh. TriangleMeshClass sets up a
 * ClassBuilder with the mesh's fields, the Tag property and the vertex-table members. It then
 * passes the builder through seven helpers, each adding one group of methods, and builds it. Each
 * member lambda reads its CallArgs by position and hands them to the TriangleMesh method of the
 * same name. Object arguments that the mesh may replace are read into a shared_ptr, handed over by
 * reference, and written back with withMeshRef or withLinesRef.
 */
#include "platform/automation/library_classes.h"
#include "platform/automation/library_tables.h"
#include "surface/support/surface_name.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {

namespace {

using M = TriangleMesh;
using Lines = Collection<PointList>;

// The parameters x1, y1, z1 .. x3, y3, z3 of a triangle, named with `prefix`.
std::vector<ParamInfo> triangleParams(const std::string& prefix = "") {
  // Each corner's three axes are listed before the next corner starts, so positions 0 to 8 read
  // x1, y1, z1, x2, y2, z2, x3, y3, z3. The prefix goes before the axis letter, so a prefix "s"
  // gives "sx1", not "xs1".
  std::vector<ParamInfo> params;
  for (const char* corner : {"1", "2", "3"}) {
    for (const char* axis : {"x", "y", "z"}) params.push_back(RefDouble(prefix + axis + corner));
  }
  return params;
}

// `first`, then `rest`.
std::vector<ParamInfo> join(std::vector<ParamInfo> first, const std::vector<ParamInfo>& rest) {
  // `first` is taken by value, so the caller's list is never changed. Putting an index parameter
  // before triangleParams() moves every coordinate one position later, and the lambdas read their
  // arguments with that shift.
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Reads a by-reference TriangleMesh argument, runs `use` on it and writes it back.
template <class Use>
void withMeshRef(CallArgs& a, std::size_t i, Use use) {
  // `use` gets the pointer by reference and may point it at another mesh. SetObject then stores
  // whatever it holds back into argument `i`, so the client's variable sees the new mesh.
  std::shared_ptr<M> mesh = a.Object<M>(i);
  use(mesh);
  a.SetObject(i, mesh);
}

// The same for a collection of lines.
template <class Use>
void withLinesRef(CallArgs& a, std::size_t i, Use use) {
  // Follows the same read, use and write-back order as withMeshRef, for by-reference collections
  // of point lists.
  std::shared_ptr<Lines> lines = a.Object<Lines>(i);
  use(lines);
  a.SetObject(i, lines);
}

// Adds the members that add, read and mark single triangles by index. AddTriangle's parameters
// come in groups of four, x, y, z and a point index for each vertex. So vertex k has its
// coordinates at 4k, 4k+1 and 4k+2 and its index at 4k+3.
ClassBuilder<M> pointsAndTriangles(ClassBuilder<M> b) {
  return b.Sub("AddTriangle",
           {RefDouble("x1"), RefDouble("y1"), RefDouble("z1"), RefLong("i1"), RefDouble("x2"), RefDouble("y2"),
            RefDouble("z2"), RefLong("i2"), RefDouble("x3"), RefDouble("y3"), RefDouble("z3"), RefLong("i3")},
           [](M& m, CallArgs& a) {
             // The name comes from NextPointName with the current TriangleCount, before the
             // triangle is added, so the checks below can name the triangle that is about to be
             // added.
             const std::string triangle = " of " + NextPointName("triangle", m.TriangleCount);
             for (std::size_t k = 0; k < 3; ++k) {
               // For the second vertex (k = 1), this reads positions 4, 5 and 6 and labels the
               // check "vertex 2" followed by the triangle text. All three checks run before the
               // mesh is called.
               RequireClientSurveyPoint("vertex " + std::to_string(k + 1) + triangle, a.Double(4 * k),
                                        a.Double(4 * k + 1), a.Double(4 * k + 2));
             }
             // Positions 3, 7 and 11 are the three vertex indexes that sit between the coordinate
             // triples.
             m.AddTriangle(a.Double(0), a.Double(1), a.Double(2), a.Long(3), a.Double(4), a.Double(5), a.Double(6),
                           a.Long(7), a.Double(8), a.Double(9), a.Double(10), a.Long(11));
           })
      .Sub("GetTriangle", join({RefLong("idx")}, triangleParams()),
           [](M& m, CallArgs& a) {
             // Because the index comes first, the nine corner coordinates sit at positions 1 to 9.
             m.GetTriangle(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5), a.Double(6),
                           a.Double(7), a.Double(8), a.Double(9));
           })
      .Sub("GetTriangleExtents", join({RefLong("Index")}, ExtentsParams()),
           [](M& m, CallArgs& a) {
             // The six values of ExtentsParams follow the index at positions 1 to 6.
             m.GetTriangleExtents(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5),
                                  a.Double(6));
           })
      .IndexedProperty(
          "Color", {RefLong("Index")}, tLong, [](M& m, CallArgs& a) { return Variant(m.Color(a.Long(0))); },
          [](M& m, CallArgs& a, const Variant& v) { m.SetColor(a.Long(0), static_cast<std::int32_t>(v.IntegerValue())); })
      .IndexedProperty(
          "Group", {RefLong("TriangleIndex")}, tLong, [](M& m, CallArgs& a) { return Variant(m.Group(a.Long(0))); },
          [](M& m, CallArgs& a, const Variant& v) { m.SetGroup(a.Long(0), static_cast<std::int32_t>(v.IntegerValue())); })
      .IndexedProperty(
          "Selected", {RefLong("Index")}, tBoolean, [](M& m, CallArgs& a) { return Variant(m.Selected(a.Long(0))); },
          [](M& m, CallArgs& a, const Variant& v) { m.SetSelected(a.Long(0), v.IntegerValue() != 0); });
}

ClassBuilder<M> propertiesAndFiles(ClassBuilder<M> b) {
  // Adds per-triangle key/value properties, loading from a binary file and cloning. TriProperty is
  // indexed by both a triangle index and a key. Clone returns a new object of this same class.
  return b.Sub("ClassProperties", {RefLong("Index"), RefString("key"), RefVariant("value")},
           [](M& m, CallArgs& a) { m.ClassProperties(a.Long(0), a.String(1), a.Value(2)); })
      .IndexedProperty(
          "TriProperty", {RefLong("Index"), RefString("key")}, tVariant,
          [](M& m, CallArgs& a) { return m.TriProperty(a.Long(0), a.String(1)); },
          [](M& m, CallArgs& a, const Variant& v) { m.SetTriProperty(a.Long(0), a.String(1), v); })
      .Method("LoadFromBinary", {RefString("file")}, tBoolean,
              [](M& m, CallArgs& a) { return Variant(m.LoadFromBinary(a.String(0))); })
      .Method("Clone", {}, ObjectOf(kTriangleMesh), [](M& m, CallArgs&) { return Variant(m.Clone()); });
}

// Adds the members that change the mesh in place. MergeTriangleMesh reindexes by default, because
// DoReindex is optional and defaults to true.
ClassBuilder<M> editing(ClassBuilder<M> b) {
  return b.Sub("Reindex", {}, [](M& m, CallArgs&) { m.Reindex(); })
      .Sub("RemoveUnusedPoints", {}, [](M& m, CallArgs&) { m.RemoveUnusedPoints(); })
      .Sub("RemoveTriangle", {RefLong("Index")}, [](M& m, CallArgs& a) { m.RemoveTriangle(a.Long(0)); })
      .Sub("MergeTriangleMesh", {RefObject("TriMesh", kTriangleMesh), Optional(RefBoolean("DoReindex"), true)},
           [](M& m, CallArgs& a) { m.MergeTriangleMesh(a.Object<M>(0), a.Boolean(1)); })
      .Sub("ChangePoint", {RefLong("Index"), RefDouble("X"), RefDouble("Y"), RefDouble("z")},
           [](M& m, CallArgs& a) {
             // The point is checked and labelled with its index, for example "point 5", before
             // ChangePoint moves it.
             RequireClientSurveyPoint("point " + std::to_string(a.Long(0)), a.Double(1), a.Double(2), a.Double(3));
             m.ChangePoint(a.Long(0), a.Double(1), a.Double(2), a.Double(3));
           })
      .Sub("InvertTriangleOrientation", {RefLong("Index")},
           [](M& m, CallArgs& a) { m.InvertTriangleOrientation(a.Long(0)); })
      .Sub("SwapEdge", {RefDouble("x1"), RefDouble("y1"), RefDouble("x2"), RefDouble("y2")},
           [](M& m, CallArgs& a) { m.SwapEdge(a.Double(0), a.Double(1), a.Double(2), a.Double(3)); });
}

// Adds the lookups and measures. They return a value, or fill by-reference arguments, without
// changing the mesh.
ClassBuilder<M> queriesAndMeasures(ClassBuilder<M> b) {
  return b
      .Method("PointInsideTriangle", {RefLong("idx"), RefDouble("X"), RefDouble("Y")}, tBoolean,
              [](M& m, CallArgs& a) { return Variant(m.PointInsideTriangle(a.Long(0), a.Double(1), a.Double(2))); })
      .Method("TriangleAt", {RefDouble("X"), RefDouble("Y")}, tLong,
              [](M& m, CallArgs& a) { return Variant(m.TriangleAt(a.Double(0), a.Double(1))); })
      .Method("FindTriangle", join(triangleParams(), {Optional(RefBoolean("CheckZ"), true)}), tLong,
              [](M& m, CallArgs& a) {
                // join places CheckZ after the nine coordinates, at position 9. It defaults to
                // true when the client leaves it out.
                return Variant(m.FindTriangle(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4),
                                              a.Double(5), a.Double(6), a.Double(7), a.Double(8), a.Boolean(9)));
              })
      .Method("InterpolateZ", {RefDouble("X"), RefDouble("Y"), Optional(RefDouble("DefaultValue"), 0.0)}, tDouble,
              [](M& m, CallArgs& a) { return Variant(m.InterpolateZ(a.Double(0), a.Double(1), a.Double(2))); })
      .Method("GetZ", {RefLong("TriIndex"), RefDouble("X"), RefDouble("Y")}, tDouble,
              [](M& m, CallArgs& a) { return Variant(m.GetZ(a.Long(0), a.Double(1), a.Double(2))); })
      .Method("GetTriangleOrientation", {RefLong("Index")}, tLong,
              [](M& m, CallArgs& a) { return Variant(m.GetTriangleOrientation(a.Long(0))); })
      .Sub("GetTriangleNormal", {RefLong("Index"), RefDouble("nx"), RefDouble("ny"), RefDouble("nz")},
           [](M& m, CallArgs& a) { m.GetTriangleNormal(a.Long(0), a.Double(1), a.Double(2), a.Double(3)); })
      .Method("GetTriangleSlope", {RefLong("Index")}, tDouble,
              [](M& m, CallArgs& a) { return Variant(m.GetTriangleSlope(a.Long(0))); })
      .Sub("GetTriDegrees", {RefLong("i"), RefSingle("Angle1"), RefSingle("Angle2"), RefSingle("Angle3")},
           [](M& m, CallArgs& a) { m.GetTriDegrees(a.Long(0), a.Single(1), a.Single(2), a.Single(3)); })
      .Sub("GetBestFitInscribedCircle",
           {RefLong("IndexOfTriangle"), RefDouble("xCenter"), RefDouble("yCenter"), RefDouble("Radius"),
            Optional(RefDouble("xTangentAB")), Optional(RefDouble("yTangentAB")), Optional(RefDouble("xTangentBC")),
            Optional(RefDouble("yTangentBC")), Optional(RefDouble("xTangentCA")), Optional(RefDouble("yTangentCA"))},
           [](M& m, CallArgs& a) {
             // The six tangent coordinates, at positions 4 to 9, are optional, so a client may ask
             // for only the centre and radius.
             m.GetBestFitInscribedCircle(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5),
                                         a.Double(6), a.Double(7), a.Double(8), a.Double(9));
           })
      .Sub("GetCircumCenter", {RefLong("IndexOfTriangle"), RefDouble("xCenter"), RefDouble("yCenter"), RefDouble("Radius")},
           [](M& m, CallArgs& a) { m.GetCircumCenter(a.Long(0), a.Double(1), a.Double(2), a.Double(3)); })
      .Sub("DebugTriangle", {RefLong("i")}, [](M& m, CallArgs& a) { m.DebugTriangle(a.Long(0)); })
      .Sub("TriangleInfo",
           {RefLong("idx"), RefDouble("Surface"), RefDouble("Perimeter"), RefDouble("Volume"),
            Optional(RefDouble("BaseVolumeLevel"), 0.0)},
           [](M& m, CallArgs& a) { m.TriangleInfo(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4)); })
      .Method("Volume", {RefDouble("BaseElevation")}, tDouble,
              [](M& m, CallArgs& a) { return Variant(m.Volume(a.Double(0))); });
}

// Adds the members for edges, the hull, labels, point lists, contour curves and square quad
// meshes. GetConcaveHull rebuilds the edge list only on request, since ForceRebuildEdgeList
// defaults to false.
ClassBuilder<M> edgesAndLists(ClassBuilder<M> b) {
  return b.Sub("GenerateEdgeList", {}, [](M& m, CallArgs&) { m.GenerateEdgeList(); })
      .Sub("GetEdge", {RefLong("Index"), RefLong("TriA"), RefLong("TriB"), RefLong("Vertex1"), RefLong("Vertex2")},
           [](M& m, CallArgs& a) { m.GetEdge(a.Long(0), a.Long(1), a.Long(2), a.Long(3), a.Long(4)); })
      .Method("GetConcaveHull", {Optional(RefBoolean("ForceRebuildEdgeList"), false)}, ObjectOf(kPointList),
              [](M& m, CallArgs& a) { return Variant(m.GetConcaveHull(a.Boolean(0))); })
      .Sub("GetLabel", {RefLong("Index"), RefDouble("X"), RefDouble("Y"), RefDouble("Elevation"), RefSingle("Angle")},
           [](M& m, CallArgs& a) { m.GetLabel(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Single(4)); })
      .Method("GetPointList", {}, ObjectOf(kPointList), [](M& m, CallArgs&) { return Variant(m.GetPointList()); })
      .Sub("GetTriangleIndexes", {RefLong("Index"), RefLong("IndexA"), RefLong("IndexB"), RefLong("IndexC")},
           [](M& m, CallArgs& a) { m.GetTriangleIndexes(a.Long(0), a.Long(1), a.Long(2), a.Long(3)); })
      .Method("InterpolateCurveLevel",
              {RefDouble("OffSet"), RefDouble("zStart"), Optional(RefLong("Smooth"), std::int32_t{2}),
               Optional(RefLong("ResultFormat"), std::int32_t{CL_PLAIN})},
              ObjectOf(kCollection),
              [](M& m, CallArgs& a) {
                // When left out, Smooth is 2 and ResultFormat is CL_PLAIN. The long at position 3
                // is cast to clCurveMode to pick the form of the returned collection.
                return Variant(m.InterpolateCurveLevel(a.Double(0), a.Double(1), a.Long(2),
                                                       static_cast<clCurveMode>(a.Long(3))));
              })
      .Method("GetSquareQuadMesh", {ByVal("side", tLong)}, ObjectOf(kQuadMesh),
              [](M& m, CallArgs& a) { return Variant(m.GetSquareQuadMesh(a.Long(0))); });
}

// Adds the members that split the mesh by elevation and cut sections through it. Their output
// meshes come back through by-reference arguments.
ClassBuilder<M> splitsAndSections(ClassBuilder<M> b) {
  return b
      .Sub("HorizontalSplit",
           {RefDouble("Elevation"), RefObject("LowerTriangleMesh", kTriangleMesh),
            RefObject("UpperTriangleMesh", kTriangleMesh), Optional(RefObject("Constrains", kCollection))},
           [](M& m, CallArgs& a) {
             // The lower mesh is argument 1 and the upper mesh argument 2. Both write-backs happen
             // after HorizontalSplit returns, the inner one (upper) first. The optional Constrains
             // at position 3 is passed without a write-back, so it only feeds the split.
             withMeshRef(a, 1, [&](std::shared_ptr<M>& lower) {
               withMeshRef(a, 2, [&](std::shared_ptr<M>& upper) {
                 m.HorizontalSplit(a.Double(0), lower, upper, a.Object<Lines>(3));
               });
             });
           })
      .Sub("HorizontalSplitSimple",
           {RefDouble("Elevation"), RefObject("LowerTriangleMesh", kTriangleMesh),
            RefObject("UpperTriangleMesh", kTriangleMesh)},
           [](M& m, CallArgs& a) {
             // This does the same as HorizontalSplit but with no constraint collection, so only
             // positions 0 to 2 are used.
             withMeshRef(a, 1, [&](std::shared_ptr<M>& lower) {
               withMeshRef(a, 2, [&](std::shared_ptr<M>& upper) { m.HorizontalSplitSimple(a.Double(0), lower, upper); });
             });
           })
      .Method("GetCrossSection",
              {RefObject("PolyLine", kPointList), Optional(RefBoolean("OutsideSectionVertexAsElevation0"), true)},
              ObjectOf(kPointList),
              [](M& m, CallArgs& a) { return Variant(m.GetCrossSection(a.Existing<PointList>(0), a.Boolean(1))); })
      .Method("MultiPass",
              {RefObject("Constr", kCollection), Optional(RefDouble("Tolerance"), 0.0),
               Optional(RefLong("Mode"), std::int32_t{0})},
              ObjectOf(kTriangleMesh),
              [](M& m, CallArgs& a) { return Variant(m.MultiPass(a.Object<Lines>(0), a.Double(1), a.Long(2))); });
}

// Adds the triangle and mesh intersection tests. Their resulting lines come back in by-reference
// collections.
ClassBuilder<M> intersections(ClassBuilder<M> b) {
  return b
      .Method("TriangleIntersectTriangle",
              join(join({RefLong("srcTriangleIndex")}, triangleParams()),
                   {RefDouble("xInt1"), RefDouble("yInt1"), RefDouble("zInt1"), RefDouble("xInt2"), RefDouble("yInt2"),
                    RefDouble("zInt2")}),
              tBoolean,
              [](M& m, CallArgs& a) {
                // Position 0 is the source triangle index, 1 to 9 are the other triangle's
                // corners, and 10 to 15 are the two intersection points.
                return Variant(m.TriangleIntersectTriangle(
                    a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5), a.Double(6),
                    a.Double(7), a.Double(8), a.Double(9), a.Double(10), a.Double(11), a.Double(12), a.Double(13),
                    a.Double(14), a.Double(15)));
              })
      .Sub("Mesh_Intersects_Mesh", {RefObject("CuttingMesh", kTriangleMesh), RefObject("RetConstraints", kCollection)},
           [](M& m, CallArgs& a) {
             // The cutting mesh at position 0 is only read. The collection at position 1 is
             // written back, so the client receives the lines the call stores there.
             withLinesRef(a, 1, [&](std::shared_ptr<Lines>& lines) { m.Mesh_Intersects_Mesh(a.Object<M>(0), lines); });
           })
      .Sub("TriangleIntersectTriangle2D",
           join(join({RefLong("TriIdx")}, triangleParams()), {RefObject("RetPlist", kCollection)}),
           [](M& m, CallArgs& a) {
             // Position 10 is the result collection, which comes right after the index and the
             // nine corner coordinates.
             withLinesRef(a, 10, [&](std::shared_ptr<Lines>& lines) {
               m.TriangleIntersectTriangle2D(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4),
                                             a.Double(5), a.Double(6), a.Double(7), a.Double(8), a.Double(9), lines);
             });
           })
      .Sub("Mesh_Intersects_Mesh_2D", {RefObject("CuttingMesh", kTriangleMesh), RefObject("RetLines", kCollection)},
           [](M& m, CallArgs& a) {
             // This has the same layout as Mesh_Intersects_Mesh: the cutting mesh at position 0 is
             // read, and the lines at position 1 are written back.
             withLinesRef(a, 1,
                          [&](std::shared_ptr<Lines>& lines) { m.Mesh_Intersects_Mesh_2D(a.Object<M>(0), lines); });
           })
      .Sub("CutAndFillVolumes",
           {RefObject("InputMesh", kTriangleMesh), RefDouble("BaseElevation"), RefObject("retM1", kTriangleMesh),
            RefObject("retM2", kTriangleMesh), RefObject("Constraints", kCollection), RefDouble("vCut"),
            RefDouble("vFill")},
           [](M& m, CallArgs& a) {
             // Positions 2, 3 and 4 are wrapped from outermost to innermost, so they are written
             // back in reverse order once CutAndFillVolumes returns. The input mesh (position 0),
             // the base elevation (1), vCut (5) and vFill (6) are passed straight through, without
             // any write-back step.
             withMeshRef(a, 2, [&](std::shared_ptr<M>& first) {
               withMeshRef(a, 3, [&](std::shared_ptr<M>& second) {
                 withLinesRef(a, 4, [&](std::shared_ptr<Lines>& lines) {
                   m.CutAndFillVolumes(a.Object<M>(0), a.Double(1), first, second, lines, a.Double(5), a.Double(6));
                 });
               });
             });
           });
}

}  // namespace

// Builds the TriangleMesh class from its plain fields, the Tag property, the vertex-table members
// and the seven member groups.
ClassInfo TriangleMeshClass() {
  ClassBuilder<M> b(kTriangleMesh);
  b.Field("Model", &M::Model)
      .Field("GroupCount", &M::GroupCount)
      .Field("PointCount", &M::PointCount)
      .Field("TriangleCount", &M::TriangleCount)
      .Property(
          "Tag", tVariant, [](M& m) { return m.Tag; },
          [](M& m, const Variant& v) {
            // The surface's name is the base name of its files.
            RequirePlainName(v.ToText());
            // Tag is stored only after RequirePlainName has been called on the text form of the
            // new value.
            m.Tag = v;
          })
      .Field("EdgeColor", &M::EdgeColor)
      .Field("FillColor", &M::FillColor)
      .Field("LastErrorCode", &M::LastErrorCode)
      .Field("EdgeCount", &M::EdgeCount)
      .Field("LabelCount", &M::LabelCount);
  // The AddPoint and vertex-table members go through AddVertexTableMembers, which is given the
  // mesh's AddPoint and PointCount.
  AddVertexTableMembers(b, "AddPoint", &M::AddPoint, &M::PointCount);
  // The innermost call runs first, so the groups are added in this order: points and triangles,
  // properties and files, editing, queries, edges and lists, splits, and then intersections. Each
  // helper takes the builder by value and returns the builder it extended.
  return intersections(splitsAndSections(
                           edgesAndLists(queriesAndMeasures(editing(propertiesAndFiles(pointsAndTriangles(b)))))))
      .Build();
}

}  // namespace qorven
