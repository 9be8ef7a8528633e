/*
 * Tests the surface_queries functions on a two-triangle square built by SquareModel. The tests
 * check the text shape of each answer with both decimal separators, and the zero-filled answers
 * for indices out of range. They also check the errors raised by a model that was never Reset.
 * Each test builds its own model, so no state carries from one test to the next.
 */
#include "programs/modterr/surface_queries.h"

#include <gtest/gtest.h>

#include "surface/support/automation_error.h"
#include "tests/support/error_number.h"

namespace qorven {
namespace {

using namespace surface_queries;
using test::ErrorNumberOf;

// A 10 x 10 square at (100..110, 200..210) in two triangles, rising to the east.
TerrainModel SquareModel() {
  // The fourth number of each vertex group in AddTriangle is its point index. The first triangle
  // joins points 1, 4 and 3, the north-west half; the second joins 1, 3 and 2.
  TerrainModel model;
  model.Reset();
  TriangleMesh& mesh = *model.CurrentSurface;
  mesh.AddPoint(100, 200, 10.5);
  mesh.AddPoint(110, 200, 11);
  mesh.AddPoint(110, 210, 11);
  mesh.AddPoint(100, 210, 10.5);
  mesh.AddTriangle(100, 200, 10.5, 1, 100, 210, 10.5, 4, 110, 210, 11, 3);
  mesh.AddTriangle(100, 200, 10.5, 1, 110, 210, 11, 3, 110, 200, 11, 2);
  mesh.Reindex();
  return model;
}

TEST(SurfaceQueries, AnswerInTheirShapesInBothLocales) {
  TerrainModel model = SquareModel();
  struct Case {
    char separator;
    std::string puntoTM, puntoDtm, triangulo, extents;
  };
  // Only 10.5 carries a decimal, so the two rows differ only there; the extents are whole numbers
  // and read the same in both.
  const Case cases[] = {
      {'.', "(100 200 10.5)", "( 100 200 10.5 )", "(100 200 10.5 100 210 10.5 110 210 11)", "(100 110 200 210)"},
      {',', "(100 200 10,5)", "( 100 200 10,5 )", "(100 200 10,5 100 210 10,5 110 210 11)", "(100 110 200 210)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PuntoTM(model, 1, c.separator), c.puntoTM);
    EXPECT_EQ(puntoDTM(model, 1, c.separator), c.puntoDtm);
    EXPECT_EQ(GetTriangulo(model, 1, c.separator), c.triangulo);
    EXPECT_EQ(GetExtents(model, c.separator), c.extents);
  }
  // Point 0, point 5 of four, triangle 3 of two and triangle -1 all answer with zeros rather than
  // raising.
  EXPECT_EQ(PuntoTM(model, 0, '.'), "(0 0 0)");
  EXPECT_EQ(puntoDTM(model, 5, '.'), "( 0 0 0 )");
  EXPECT_EQ(GetTriangulo(model, 3, '.'), "(0 0 0 0 0 0 0 0 0)");
  EXPECT_EQ(GetTriangulo(model, -1, '.'), "(0 0 0 0 0 0 0 0 0)");
  EXPECT_EQ(GetEdgetri(model, 1), "( 0 0 0 0)");  // before Edges
  // Edges returns the count it leaves in EdgeCount, and GetEdgetri reads real values only after
  // this call.
  EXPECT_EQ(Edges(model), model.CurrentSurface->EdgeCount);
  EXPECT_GT(model.CurrentSurface->EdgeCount, 0);
  EXPECT_NE(GetEdgetri(model, 1), "( 0 0 0 0)");
  // At (102, 208), y-200 = 8 exceeds x-100 = 2, so the point lies in the north-west triangle,
  // index 1; x = 90 is west of the square, giving 0.
  EXPECT_EQ(idxTrianguloAt(model, 102, 208), 1);
  EXPECT_EQ(idxTrianguloAt(model, 90, 208), 0);
  // (105, 201) lies in the second triangle, where z = 10.5 + 0.05·(x-100) = 10.75.
  EXPECT_DOUBLE_EQ(intZ(model, 105, 201), 10.75);
  EXPECT_EQ(intZ(model, 90, 201), 0);
}

TEST(SurfaceQueries, HullOfTheSurfaceAndTheEmptyTextWithoutTriangles) {
  TerrainModel model = SquareModel();
  const std::string hull = AutoLimite(model, '.');
  EXPECT_EQ(hull.substr(0, 2), "((");
  EXPECT_EQ(hull.substr(hull.size() - 2), "))");
  EXPECT_NE(hull.find("(110 210 11)"), std::string::npos);

  model.Reset();
  EXPECT_EQ(AutoLimite(model, '.'), "");
  // With no triangles, the extents keep their starting bounds, minimum above maximum.
  EXPECT_EQ(GetExtents(model, '.'), "(1E+30 -1E+30 1E+30 -1E+30)");
}

TEST(SurfaceQueries, WithoutAModelReportingMethodsFailAndTheOthersReadZeros) {
  TerrainModel model;
  // A model that was never Reset makes the reporting functions raise errObjectNotSet, while the
  // others read zeros or an empty text.
  EXPECT_EQ(ErrorNumberOf([&] { GetExtents(model, '.'); }), errObjectNotSet);
  EXPECT_EQ(ErrorNumberOf([&] { AutoLimite(model, '.'); }), errObjectNotSet);
  EXPECT_EQ(ErrorNumberOf([&] { PuntoTM(model, 1, '.'); }), errObjectNotSet);
  EXPECT_EQ(ErrorNumberOf([&] { GetXsec(model, 0, 0, 1, 1, 1, '.'); }), errObjectNotSet);
  EXPECT_EQ(GetTriangulo(model, 1, '.'), "(0 0 0 0 0 0 0 0 0)");
  EXPECT_EQ(puntoDTM(model, 1, '.'), "( 0 0 0 )");
  EXPECT_EQ(intZ(model, 1, 1), 0);
  EXPECT_EQ(idxTrianguloAt(model, 1, 1), 0);
  EXPECT_EQ(GetIntTri(model, 0, 0, 0, 1, 0, 0, 0, 1, 0, '.'), "");
}

TEST(SurfaceQueries, SectionsProfilesAndCrossings) {
  TerrainModel model = SquareModel();
  // The section runs along y = 205 with step 1; both ends lie off the square, so their z reads 0,
  // printed with eight decimals.
  const std::string section = GetXsec(model, 90, 205, 120, 205, 1, '.');
  EXPECT_EQ(section.substr(0, 40), "(( 90.00000000 205.00000000 0.00000000 )");
  EXPECT_EQ(section.substr(section.size() - 42), "( 120.00000000 205.00000000 0.00000000 ) )");
  // Four comma-joined numbers give the same section as GetXsec, an empty list gives "( )", and
  // three numbers raise a subscript error.
  EXPECT_EQ(GetXper(model, "90,205,120,205", '.'), section);
  EXPECT_EQ(GetXper(model, "", '.'), "( )");
  EXPECT_EQ(ErrorNumberOf([&] { GetXper(model, "10,20,30", '.'); }), errSubscriptOutOfRange);

  // The triangle at z 50 stays above the surface's 10.5 to 11, so nothing crosses and the text is
  // empty.
  EXPECT_EQ(GetIntTri(model, 100, 200, 50, 110, 200, 50, 100, 210, 50, '.'), "");  // wholly above
  const std::string crossing = GetIntTri(model, 101, 201, 0, 109, 201, 20, 101, 209, 20, '.');
  EXPECT_EQ(crossing.substr(0, 3), "(( ");
  EXPECT_EQ(crossing.substr(crossing.size() - 4), " ) )");
}

TEST(SurfaceQueries, PlainValues) {
  EXPECT_EQ(dist(0, 0, 3, 4), 5);
  struct Case {
    const char* text;
    const char* delim;
    const char* list;
  };
  // Each piece sits between two blanks, and an empty piece from a doubled or trailing delimiter
  // still takes its place. An empty delimiter keeps the text whole, and empty text gives "()".
  const Case cases[] = {
      {"a;b;c", ";", "( a  b  c )"}, {"", ";", "()"}, {"a;b", "", "( a;b )"},
      {"a;;b", ";", "( a    b )"},   {"aXXb", "XX", "( a  b )"}, {"a;b;", ";", "( a  b   )"},
  };
  for (const Case& c : cases) EXPECT_EQ(txt2list(c.text, c.delim), c.list) << c.text;
}

}  // namespace
}  // namespace qorven
