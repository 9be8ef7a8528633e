// The library's tables, called as a late-bound client calls them, without a socket.
#include "platform/automation/library_classes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/automation/dispatcher.h"
#include "surface/geometry/point_list.h"
#include "surface/support/huge_text_file.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;

class LibraryClassesTest : public ::testing::Test {
 protected:
  // Every test starts from a library holding all the library's classes.
  LibraryClassesTest() { AddLibraryClasses(library_); }

  Variant call(const ObjectRef& object, const std::string& member, std::vector<Argument>& args,
               InvokeKind kind = InvokeKind::Method) {
    return Invoke(library_, object, member, kind, args);
  }
  // Each plain value becomes an Argument that is not marked missing.
  Variant call(const ObjectRef& object, const std::string& member, std::vector<Variant> values = {},
               InvokeKind kind = InvokeKind::Method) {
    std::vector<Argument> args;
    for (Variant& value : values) args.push_back({std::move(value)});
    return call(object, member, args, kind);
  }
  // A 10 x 10 square of two triangles, rising 1 per unit of X.
  std::shared_ptr<TriangleMesh> square() {
    auto mesh = std::make_shared<TriangleMesh>();
    for (const auto& [x, y] : {std::pair{0, 0}, {0, 10}, {10, 10}, {10, 0}}) {
      call(mesh, "AddPoint", {Variant(x), Variant(y), Variant(x)});
    }
    // Twelve numbers for each triangle, four for each vertex: x, y, z and a fourth that runs 1 to
    // 4 in the order the corners were added.
    call(mesh, "AddTriangle", {0, 0, 0, 1, 0, 10, 0, 2, 10, 10, 10, 3});
    call(mesh, "AddTriangle", {0, 0, 0, 1, 10, 10, 10, 3, 10, 0, 10, 4});
    call(mesh, "Reindex");
    return mesh;
  }

  TypeLibrary library_;
};

TEST_F(LibraryClassesTest, PointListOutputsComeBackByReferenceAndOptionalArgumentsTakeTheirDefaults) {
  const auto list = std::make_shared<PointList>();
  // Member names are matched without case; this vertex has three values and the next one has four,
  // the fourth being 9.
  call(list, "addvertex", {Variant(1.5), Variant(2), Variant(3)});
  call(list, "AddVertex", {Variant(1.5005), Variant(2), Variant(4), Variant(9)});
  EXPECT_EQ(call(list, "count"), Variant(2));
  // The first argument is the point number, 2; the four after it are by-reference outputs, which
  // come back as Doubles (point[4] holds 9.0 for the 9 given).
  std::vector<Argument> point{{Variant(2)}, {Variant()}, {Variant()}, {Variant()}, {Variant()}};
  call(list, "GetPoint", point);
  EXPECT_EQ(point[1].value, Variant(1.5005));
  EXPECT_EQ(point[4].value, Variant(9.0));
  // Tolerance 0.001 by default; the z of 0 leaves elevations out.
  EXPECT_EQ(call(list, "FindPoint", {Variant(1.5004), Variant(2)}), Variant(1));
  // With a tolerance of 0.01, point 2 (1.5005, 2) lies 0.0005 from point 1, so one duplicate is
  // counted and the by-reference text names it as "2|".
  std::vector<Argument> duplicates{{Variant(0.01)}, {Variant(false)}, {Variant(true)}, {Variant("")}};
  EXPECT_EQ(call(list, "CheckForDuplicates", duplicates), Variant(1));
  EXPECT_EQ(duplicates[3].value, Variant("2|"));
  call(list, "Model", {Variant(csHull)}, InvokeKind::PropertyPut);
  EXPECT_EQ(list->Model, csHull);
  // PointProperty is indexed by point number and property name, and the name matches without case
  // when it is read back.
  call(list, "PointProperty", {Variant(1), Variant("Name"), Variant("first")}, InvokeKind::PropertyPut);
  EXPECT_EQ(call(list, "PointProperty", {Variant(1), Variant("NAME")}), Variant("first"));
  EXPECT_STREQ(call(list, "Clone").ObjectValue()->ClassName(), "PointList");
}

TEST_F(LibraryClassesTest, SurfaceMembersReturnObjectsAndCollections) {
  const auto mesh = square();
  EXPECT_EQ(call(mesh, "TriangleCount"), Variant(2));
  // Since z equals x on this surface, the height at x 2.5 is 2.5.
  EXPECT_EQ(call(mesh, "InterpolateZ", {Variant(2.5), Variant(5)}), Variant(2.5));
  std::vector<Argument> extents(6, Argument{Variant()});
  // Six by-reference outputs; the fourth comes back as 10.0.
  call(mesh, "GetExtents", extents);
  EXPECT_EQ(extents[3].value, Variant(10.0));

  const ObjectRef contours = call(mesh, "InterpolateCurveLevel", {Variant(2.0), Variant(1.0)}).ObjectValue();
  ASSERT_TRUE(contours);
  EXPECT_STREQ(contours->ClassName(), "Collection");
  EXPECT_EQ(call(contours, "Count"), Variant(5));  // levels 1, 3, 5, 7, 9
  // Items are numbered from 1, so Item 1 is the level-1 line and Item 6, one past the five lines,
  // raises Invalid procedure call.
  const ObjectRef line = call(contours, "Item", {Variant(1)}).ObjectValue();
  EXPECT_EQ(call(line, "Elevation"), Variant(1.0));
  EXPECT_EQ(ErrorNumberOf([&] { call(contours, "Item", {Variant(6)}); }), errInvalidProcedureCall);

  // By-reference object outputs.
  std::vector<Argument> split{{Variant(5.0)}, {Variant()}, {Variant(ObjectRef())}};
  // A level of 5.0 cuts the square; both object outputs come back filled, the second even though
  // it went in as Nothing.
  call(mesh, "HorizontalSplitSimple", split);
  ASSERT_TRUE(split[1].value.ObjectValue() && split[2].value.ObjectValue());
  EXPECT_STREQ(split[1].value.ObjectValue()->ClassName(), "TriangleMesh");

  // The grid side goes by value; its quads come back as a surface again.
  const ObjectRef grid = call(mesh, "GetSquareQuadMesh", {Variant(5)}).ObjectValue();
  EXPECT_EQ(call(grid, "QuadCount"), Variant(4));
  const ObjectRef again = call(grid, "GetTriangleMesh").ObjectValue();
  EXPECT_EQ(call(again, "TriangleCount"), Variant(8));

  call(mesh, "Color", {Variant(2), Variant(255)}, InvokeKind::PropertyPut);
  EXPECT_EQ(call(mesh, "Color", {Variant(2)}), Variant(255));
  // Index 2 is accepted and index 3 is out of range.
  EXPECT_EQ(ErrorNumberOf([&] { call(mesh, "Color", {Variant(3)}); }), errSubscriptOutOfRange);
  // A PointList in place of a TriangleMesh raises Type mismatch.
  EXPECT_EQ(ErrorNumberOf([&] { call(mesh, "MergeTriangleMesh", {Variant(std::make_shared<PointList>())}); }),
            errTypeMismatch);
}

TEST_F(LibraryClassesTest, TriangulatorBuildsASurfaceFromAPointListAndConstraints) {
  const auto points = std::make_shared<PointList>();
  // Four corners and a point inside the square give four triangles, one for each side.
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 4}}) {
    points->AddVertex(x, y, 1);
  }
  const auto triangulator = std::make_shared<Triangulator>();
  // Nothing as the second argument means no constraints.
  call(triangulator, "Initialise", {Variant(points), Variant(ObjectRef())});
  const ObjectRef mesh = call(triangulator, "GetTriangleMesh").ObjectValue();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(call(mesh, "TriangleCount"), Variant(4));
  // Distance from (0, 0) to (3, 4): 3-4-5 gives 5.
  EXPECT_EQ(call(triangulator, "distp1p2", {Variant(0), Variant(0), Variant(3), Variant(4)}), Variant(5.0));
  EXPECT_EQ(ErrorNumberOf([&] { call(triangulator, "Initialise", {Variant(ObjectRef()), Variant()}); }),
            errObjectNotSet);
}

// A point that is not a survey point is refused, named, wherever a client hands one
// in: added to a point list or a surface, or in a list (however filled) or a
// constraint given to the triangulator, which then takes nothing. A NaN at point 3
// was triangulated: the range check never saw a NaN that was not the first point.
TEST_F(LibraryClassesTest, PointsThatAreNotSurveyPointsAreRefusedAndNamed) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Gives the error number and description of an AutomationError, or "accepted" when the call
  // raises none.
  const auto refusal = [&](const std::function<void()>& call) {
    try {
      call();
    } catch (const AutomationError& error) {
      return std::to_string(error.Number()) + " " + error.Description();
    }
    return std::string("accepted");
  };
  const std::string why = ") is not a survey point: x and y must be numbers below 2147483648 in size, z a number";

  const auto list = std::make_shared<PointList>();
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 4}}) {
    call(list, "AddVertex", {Variant(x), Variant(y), Variant(1)});
  }
  // The list already holds five points, so the refused one would have been point 6, and the count
  // stays at 5.
  EXPECT_EQ(refusal([&] { call(list, "AddVertex", {Variant(nan), Variant(1), Variant(1)}); }),
            "5 Invalid procedure call or argument: point 6 (NaN 1 1" + why);
  // The square holds four points, so the refused point would have been point 5.
  EXPECT_EQ(refusal([&] { call(square(), "AddPoint", {Variant(1), Variant(-inf), Variant(1)}); }),
            "5 Invalid procedure call or argument: point 5 (1 -Inf 1" + why);
  EXPECT_EQ(call(list, "count"), Variant(5));

  // Changed on the object directly, not through Invoke, so the list holds a NaN at point 3,
  // formerly (10, 10), for Initialise to find.
  list->ChangePoint(3, Variant(nan));
  const auto triangulator = std::make_shared<Triangulator>();
  EXPECT_EQ(refusal([&] { call(triangulator, "Initialise", {Variant(list), Variant(ObjectRef())}); }),
            "5 Invalid procedure call or argument: point 3 of the point list (NaN 10 1" + why);
  // Point 3 is set back so that only the constraint is left to refuse.
  list->ChangePoint(3, Variant(10));
  auto constraints = std::make_shared<Collection<PointList>>();
  auto breakLine = std::make_shared<PointList>();
  breakLine->Model = cspath;
  breakLine->AddVertex(2, 2, 1);
  breakLine->AddVertex(8, 2, nan);
  constraints->Add(breakLine);
  // The constraint's second vertex has a NaN elevation, and the refusal names it by vertex and
  // constraint number.
  EXPECT_EQ(refusal([&] { call(triangulator, "Initialise", {Variant(list), Variant(constraints)}); }),
            "5 Invalid procedure call or argument: vertex 2 of constraint 1 (8 2 NaN" + why);
  // After the refusal the list still has five points, the triangulator has no surface, and its
  // last error code is ecMissingData.
  EXPECT_EQ(list->count, 5);
  EXPECT_FALSE(call(triangulator, "GetTriangleMesh").ObjectValue());
  EXPECT_EQ(call(triangulator, "LastErrorCode"), Variant(static_cast<std::int32_t>(ecMissingData)));
}

// A published member that would store a point that is not a survey point: `values` in
// argument `badAt` of `args`, each with its text in the refusal.
struct RefusedEditCase {
  const char* name;
  bool onSurface;  // on square(), else on the polyline (0 0 1) (10 0 1) (10 10 1)
  const char* member;
  std::vector<double> args;
  std::size_t badAt;
  std::string refused;  // how the refusal names the point and its coordinates, the value as @
  std::vector<std::pair<double, std::string>> values;
};

void PrintTo(const RefusedEditCase& c, std::ostream* out) { *out << c.name; }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Plan coordinates may be no NaN, no infinity and nothing of 2^31 or more in size;
// elevations any number, 1E+308 included.
const std::vector<std::pair<double, std::string>> kNotPlan{{kNaN, "NaN"}, {kInf, "Inf"}, {1e308, "1E+308"}};
// 1E+308 is refused as a plan coordinate, being above 2^31 in size, but is a valid elevation, so
// it appears in kNotPlan and not here.
const std::vector<std::pair<double, std::string>> kNotElevation{{kNaN, "NaN"}, {-kInf, "-Inf"}};

class PublishedEditsTest : public LibraryClassesTest, public ::testing::WithParamInterface<RefusedEditCase> {
 protected:
  // Gives a fresh object for each try: the square surface, or a three-vertex polyline.
  ObjectRef target(bool onSurface) {
    if (onSurface) return square();
    const auto list = std::make_shared<PointList>();
    list->Model = tdPolyline;
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}}) call(list, "AddVertex", {x, y, 1});
    return list;
  }
  // Everything the object's binary file holds.
  static std::string bytesOf(const ObjectRef& object) {
    std::ostringstream out;
    // The whole binary form is compared, so any change to a list or surface made by a refused call
    // is caught.
    if (const auto list = std::dynamic_pointer_cast<PointList>(object)) list->SaveToBinary(out);
    if (const auto mesh = std::dynamic_pointer_cast<TriangleMesh>(object)) mesh->WriteBinary(out);
    return out.str();
  }
  Variant callWith(const ObjectRef& object, double value) {
    const RefusedEditCase& c = GetParam();
    std::vector<Variant> args(c.args.begin(), c.args.end());
    // Only the argument at badAt gets the bad value; the others keep the row's numbers.
    args[c.badAt] = Variant(value);
    return call(object, c.member, args);
  }
};

// The members that move or put points a client gives (a change, an insertion, a shift,
// an offset or a new length, a triangle) refuse, naming it, a point that is not a
// survey point before the list or surface changes: they stored NaN, infinities and
// coordinates beyond the range, which a client could then save or triangulate.
TEST_P(PublishedEditsTest, RefuseToMakeAPointThatIsNotASurveyPoint) {
  const RefusedEditCase& c = GetParam();
  for (const auto& [value, text] : c.values) {
    // A fresh target for each bad value, so one refusal cannot affect the next.
    const ObjectRef object = target(c.onSurface);
    const std::string before = bytesOf(object);
    std::string refused = c.refused;
    // The @ in the row's text is replaced by how the refusal prints the bad value, such as NaN or
    // -Inf.
    refused.replace(refused.find('@'), 1, text);
    try {
      callWith(object, value);
      ADD_FAILURE() << text << " was taken";
    } catch (const AutomationError& error) {
      EXPECT_EQ(error.Number(), errInvalidProcedureCall) << text;
      EXPECT_EQ(error.Description(), "Invalid procedure call or argument: " + refused +
                                         " is not a survey point: x and y must be numbers below 2147483648 in "
                                         "size, z a number");
    }
    EXPECT_EQ(bytesOf(object), before) << text;
  }
  // The value 2 in the same place is accepted, which shows the refusal comes from the value and
  // not from the other arguments.
  EXPECT_NO_THROW(callWith(target(c.onSurface), 2));
}

// In the AddTriangle rows the arguments are four per vertex, so index 4 is the x of vertex 2 and
// index 10 the z of vertex 3; the square holds two triangles, so the new one is triangle 3.
INSTANTIATE_TEST_SUITE_P(
    PointListAndTriangleMesh, PublishedEditsTest,
    ::testing::Values(
        RefusedEditCase{"PointList_ChangePoint_x", false, "ChangePoint", {2, 0}, 1, "point 2 (@ 0 1)", kNotPlan},
        RefusedEditCase{"PointList_ChangePoint_y", false, "ChangePoint", {3, 10, 0}, 2, "point 3 (10 @ 1)", kNotPlan},
        RefusedEditCase{"PointList_ChangePoint_z", false, "ChangePoint", {1, 0, 0, 0}, 3, "point 1 (0 0 @)",
                        kNotElevation},
        RefusedEditCase{"PointList_InsertVertex_x", false, "InsertVertex", {0, 5}, 0, "the point to insert (@ 5 0)",
                        kNotPlan},
        RefusedEditCase{"PointList_InsertVertex_zMean", false, "InsertVertex", {2, 5, 1e30, 0}, 3,
                        "the point to insert (2 5 @)", kNotElevation},
        RefusedEditCase{"PointList_Translate_x", false, "Translate", {0, 0, 0}, 0, "point 1 (@ 0 1)", kNotPlan},
        RefusedEditCase{"PointList_Translate_z", false, "Translate", {0, 0, 0}, 2, "point 1 (0 0 @)", kNotElevation},
        RefusedEditCase{"PointList_OffSet", false, "OffSet", {0}, 0, "point 4 (@ 10 1)", kNotPlan},
        RefusedEditCase{"PointList_ResizePolyLine", false, "ResizePolyLine", {0}, 0, "point 3 (10 @ 0)", kNotPlan},
        RefusedEditCase{"TriangleMesh_AddTriangle_x2", true, "AddTriangle", {0, 0, 0, 1, 0, 10, 0, 2, 10, 10, 10, 3},
                        4, "vertex 2 of triangle 3 (@ 10 0)", kNotPlan},
        RefusedEditCase{"TriangleMesh_AddTriangle_z3", true, "AddTriangle", {0, 0, 0, 1, 0, 10, 0, 2, 10, 10, 10, 3},
                        10, "vertex 3 of triangle 3 (10 10 @)", kNotElevation},
        RefusedEditCase{"TriangleMesh_ChangePoint_y", true, "ChangePoint", {2, 0, 10, 0}, 2, "point 2 (0 @ 0)",
                        kNotPlan},
        RefusedEditCase{"TriangleMesh_ChangePoint_z", true, "ChangePoint", {2, 0, 10, 0}, 3, "point 2 (0 10 @)",
                        kNotElevation},
        RefusedEditCase{"TriangleMesh_Translate_y", true, "Translate", {0, 0, 0}, 1, "point 1 (0 @ 0)", kNotPlan}),
    [](const ::testing::TestParamInfo<RefusedEditCase>& p) { return p.param.name; });

TEST_F(LibraryClassesTest, HugeTextFileTakesItsArgumentsByValueAndRaisesItsOwnNumbers) {
  const std::string file = ::testing::TempDir() + "automation_huge_text_file.txt";
  const auto text = std::make_shared<HugeTextFile>();
  // Opening for writing returns False here.
  EXPECT_EQ(call(text, "OpenFile", {Variant(file), Variant(HTF_ACCESS_WRITE)}), Variant(false));
  call(text, "WriteLine", {Variant("one")});
  call(text, "CloseFile");
  call(text, "OpenFile", {Variant(file), Variant(HTF_ACCESS_READ)});
  EXPECT_EQ(call(text, "ReadLine"), Variant("one"));
  EXPECT_EQ(call(text, "eof"), Variant(true));
  // The line count comes back as a Decimal, not as a Long.
  EXPECT_EQ(call(text, "LineCount").Type(), VarType::Decimal);
  // Reading after the last line raises the class's own HTF_READ_PAST_EOF number, with HugeTextFile
  // as its source.
  try {
    call(text, "ReadLine");
    ADD_FAILURE() << "read past the end";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), HTF_READ_PAST_EOF);
    EXPECT_EQ(error.Source(), "HugeTextFile");
  }
  std::filesystem::remove(file);
}

TEST_F(LibraryClassesTest, EveryClassAndEnumerationIsPublished) {
  for (const char* name : {"PointList", "TriangleMesh", "QuadMesh", "Status", "Triangulator", "HugeTextFile",
                           "Collection"}) {
    // Each class is found by name in the library filled by the fixture.
    EXPECT_NE(library_.FindClass(name), nullptr) << name;
  }
  std::vector<std::string> enumerations;
  for (const Enumeration& enumeration : library_.Enumerations()) enumerations.push_back(enumeration.name);
  // The enumerations are compared as a list, so both their names and the order they were published
  // in must match.
  EXPECT_EQ(enumerations, (std::vector<std::string>{"cEnumModel", "cExitCodes", "clCurveMode", "HTF_Errors",
                                                    "HTF_ACCESS", "HTF_CREATION", "HTF_SHARING"}));
}

}  // namespace
}  // namespace qorven
