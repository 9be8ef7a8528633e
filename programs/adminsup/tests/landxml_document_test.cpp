/*
 * Tests the LandXML writer against exact text and against the LandXML 1.2 schema, using xmllint.
 * The whole document is one line that ends in CRLF. Coordinates are written northing first. The
 * surface name is escaped into Latin-1, and the SourceData lists appear only when they have
 * entries. The plan and 3D areas, and the check for whether a surface can be exported, are tested
 * on their own.
 */
#include "programs/adminsup/landxml_document.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "surface/support/number_text.h"
#include "tests/support/generators.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using test::ListOf;
using testing_support::TempFolder;

// A fixed moment keeps the time, date and timeStamp attributes identical on every run.
const LandXmlMoment kMoment{2023, 12, 5, 18, 27, 5, 423};

// Two triangles over the unit square, the first clockwise in plan, the second
// anticlockwise, as a builder might leave them.
std::shared_ptr<TriangleMesh> TwoTriangles() {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddPoint(0, 0, 10);
  // The points are given as x, y, z, but the document writes them northing first, so (0, 10, 11)
  // appears as "10 0 11".
  mesh->AddPoint(0, 10, 11);
  mesh->AddPoint(10, 10, 12);
  mesh->AddPoint(10, 0, 13);
  // Each corner is given as x, y, z and then its point number; these numbers become the Faces
  // entries.
  mesh->AddTriangle(0, 0, 10, 1, 0, 10, 11, 2, 10, 10, 12, 3);
  mesh->AddTriangle(0, 0, 10, 1, 10, 0, 13, 4, 10, 10, 12, 3);
  return mesh;
}

std::string Document(const LandXmlSource& source) {
  std::ostringstream out;
  WriteLandXmlDocument(out, source, kMoment);
  return out.str();
}

// Validates a document against the LandXML 1.2 schema with xmllint.
bool Validates(const std::string& document) {
  TempFolder folder;
  const std::string path = folder.Write("surface.xml", document);
  // The --nonet option keeps xmllint from fetching anything over the network, and all of its
  // output goes to a log inside the temporary folder.
  const std::string command = "xmllint --noout --nonet --schema '" QORVEN_LANDXML_SCHEMA "' '" + path +
                              "' > '" + folder.File("log") + "' 2>&1";
  const bool valid = std::system(command.c_str()) == 0;
  // On failure, xmllint's log is added to the test failure, so the schema error shows in the test
  // output.
  if (!valid) {
    std::ifstream log(folder.File("log"));
    ADD_FAILURE() << std::string(std::istreambuf_iterator<char>(log), {});
  }
  return valid;
}

TEST(LandXmlDocument, WritesTheWholeSurfaceInOneLineInElementOrder) {
  auto mesh = TwoTriangles();
  LandXmlSource source{mesh.get(), "Terrain", {}, {}};
  source.boundaries.push_back(ListOf(csHull, {{300000.5, 4500000.25, 100}, {300010, 4500010, 101}}));
  source.breakLines.push_back(ListOf(cspath, {{300000.5, 4500000.25, 100}, {300010, 4500010, 101}}));

  // The 3D area is computed by the same function the writer uses, so this test checks where the
  // value sits in the document and how it is formatted, not the value itself.
  const std::string document = Document(source);
  EXPECT_EQ(document,
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
            "<LandXML language=\"English\" readOnly=\"false\" version=\"1.2\" time=\"18:27:05\" date=\"2023-12-05\" "
            "xsi:schemaLocation=\"http://www.landxml.org/schema/LandXML-1.2 "
            "http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">"
            "<Units><Metric directionUnit=\"decimal degrees\" angularUnit=\"decimal degrees\" "
            "diameterUnit=\"millimeter\" pressureUnit=\"milliBars\" temperatureUnit=\"celsius\" "
            "volumeUnit=\"cubicMeter\" linearUnit=\"meter\" areaUnit=\"squareMeter\"/></Units>"
            "<Project name=\"\"/>"
            "<Application version=\"2019\" name=\"QORVEN\" timeStamp=\"2023-12-05T18:27:05.423\" "
            "manufacturerURL=\"https://www.talmera.example\" manufacturer=\"Talmera\" desc=\"QORVEN\"/>"
            "<CgPoints><CgPoint name=\"1\">0 0 10</CgPoint><CgPoint name=\"2\">10 0 11</CgPoint>"
            "<CgPoint name=\"3\">10 10 12</CgPoint><CgPoint name=\"4\">0 10 13</CgPoint></CgPoints>"
            "<Surfaces><Surface name=\"Terrain\" desc=\"\"><SourceData>"
            "<Boundaries><Boundary edgeTrim=\"true\" bndType=\"outer\"><PntList3D>"
            "4500000.250 300000.5 100 4500010.000 300010 101</PntList3D></Boundary></Boundaries>"
            "<Breaklines><Breakline desc=\"break\" brkType=\"standard\"><PntList3D>"
            "4500000.25 300000.500 100.000 4500010.000 300010.000 101.000</PntList3D></Breakline></Breaklines>"
            "</SourceData>"
            "<Definition elevMin=\"10\" elevMax =\"13\" area3DSurf =\"" +
                FullStopNumberText(SurfaceArea3D(*mesh)) +
                "\" area2DSurf=\"100\" surfType=\"TIN\">"
                "<Pnts><P id=\"1\">0 0 10</P><P id=\"2\">10 0 11</P><P id=\"3\">10 10 12</P><P id=\"4\">0 10 13</P>"
                "</Pnts><Faces><F>1 2 3</F><F>1 3 4</F></Faces>"
                "</Definition></Surface></Surfaces></LandXML>\r\n");
  EXPECT_TRUE(Validates(document));
}
TEST(LandXmlDocument, SourceDataHoldsOnlyTheListsThatHaveEntries) {
  auto mesh = TwoTriangles();
  auto polygon = ListOf(csHull, {{0, 0, 10}, {0, 10, 11}, {10, 10, 12}, {0, 0, 10}});
  struct Case {
    bool boundary, breakLine;
    const char* holds;
    const char* lacks;
  };
  // With neither list, SourceData is written as an empty element. With one list, only that list's
  // element appears.
  const Case cases[] = {
      {false, false, "<SourceData/>", "</SourceData>"},
      {true, false, "<SourceData><Boundaries>", "<Breaklines>"},
      {false, true, "<SourceData><Breaklines>", "<Boundaries>"},
  };
  for (const Case& c : cases) {
    LandXmlSource source{mesh.get(), "Terrain", {}, {}};
    if (c.boundary) source.boundaries.push_back(polygon);
    if (c.breakLine) source.breakLines.push_back(polygon);
    const std::string document = Document(source);
    EXPECT_NE(document.find(c.holds), std::string::npos) << c.holds;
    EXPECT_EQ(document.find(c.lacks), std::string::npos) << c.lacks;
    EXPECT_TRUE(Validates(document)) << c.holds;
  }
}

TEST(LandXmlDocument, EscapesTheSurfaceNameAndWritesItInLatin1) {
  auto mesh = TwoTriangles();
  // The name takes in the five XML special characters. Ñ fits in Latin-1 and is written as the
  // single byte 0xD1, while € does not fit and becomes the character reference &#8364;.
  const std::string document = Document({mesh.get(), "Cut & fill <A> \"B\" 'C' Ñ €", {}, {}});
  EXPECT_NE(document.find("name=\"Cut &amp; fill &lt;A&gt; &quot;B&quot; &apos;C&apos; \xD1 &#8364;\""),
            std::string::npos);
  EXPECT_TRUE(Validates(document));
}

// A name from a file written in another encoding: each maximal part of an ill-formed
// sequence, an encoded surrogate and an overlong "a" among them, is one U+FFFD.
TEST(LandXmlDocument, WritesIllFormedBytesOfTheNameAsReplacementCharacters) {
  auto mesh = TwoTriangles();
  // Traced: ED A0 80 gives three replacement characters, because ED cannot begin a sequence that
  // continues with A0. C1 A1 gives two, because C1 is never valid. The E9 at the end, with nothing
  // after it, gives one.
  const std::string document = Document({mesh.get(), "a\xED\xA0\x80" "b\xC1\xA1\xE9", {}, {}});
  EXPECT_NE(document.find("name=\"a&#65533;&#65533;&#65533;b&#65533;&#65533;&#65533;\""), std::string::npos);
  EXPECT_TRUE(Validates(document));
}

TEST(LandXmlDocument, WritesCoordinatesNorthingFirstInFullStopText) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddPoint(-300000.25, 4500000.5, 12);
  mesh->AddPoint(-300010, 4500000.5, 12.5);
  mesh->AddPoint(-300000.25, 4500010, 0.5);
  mesh->AddTriangle(-300000.25, 4500000.5, 12, 1, -300010, 4500000.5, 12.5, 2, -300000.25, 4500010, 0.5, 3);
  const std::string document = Document({mesh.get(), "Far", {}, {}});
  EXPECT_NE(document.find("<P id=\"1\">4500000.5 -300000.25 12</P>"), std::string::npos);
  // An elevation below one loses its leading zero, so 0.5 is written as ".5", here and in elevMin
  // as well.
  EXPECT_NE(document.find("<P id=\"3\">4500010 -300000.25 .5</P>"), std::string::npos);
  EXPECT_NE(document.find("<Definition elevMin=\".5\" elevMax =\"12.5\" area3DSurf =\""), std::string::npos);
  EXPECT_TRUE(Validates(document));
}

// Regression: the plan area kept each triangle's sign, so a surface with triangles of
// both turns (a split part) came out short; and a planted fault in a term went unnoticed
// while every triangle tried had its first side on y = 0.
TEST(LandXmlAreas, PlanAreaCountsEveryTriangleWhicheverWayItRuns) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> corners;
    double area;
  };
  // The plan area is half the absolute shoelace sum. For (2,3), (7,11), (13,4) that is |2·7 + 7·1
  // + 13·(−8)| / 2 = 83 / 2 = 41.5. The far case is the same triangle moved and run the other way
  // round, so it gives the same 41.5.
  const Case cases[] = {
      {"clockwise", {{0, 0}, {0, 10}, {10, 10}}, 50},
      {"anticlockwise", {{0, 0}, {10, 0}, {10, 10}}, 50},
      {"first_side_off_y_0", {{0, 5}, {10, 5}, {10, 15}}, 50},
      {"no_side_on_an_axis", {{2, 3}, {7, 11}, {13, 4}}, 41.5},
      {"far_from_the_origin", {{300002, 4000003}, {300013, 4000004}, {300007, 4000011}}, 41.5},
  };
  for (const Case& c : cases) {
    TriangleMesh mesh;
    const auto& p = c.corners;
    mesh.AddTriangle(p[0][0], p[0][1], 0, 1, p[1][0], p[1][1], 0, 2, p[2][0], p[2][1], 0, 3);
    EXPECT_DOUBLE_EQ(PlanArea(mesh), c.area) << c.name;
  }
  // The two triangles turn opposite ways, and each has area 50, so together they must give 100
  // rather than zero.
  EXPECT_DOUBLE_EQ(PlanArea(*TwoTriangles()), 100);
}

TEST(LandXmlAreas, HeronNeverFails) {
  auto mesh = TwoTriangles();
  // The first triangle's sides (0,10,1) and (10,10,2) have a cross product of (10,10,−100), so its
  // area is √10200 / 2. The second gives (−30,10,100), so its area is √11000 / 2.
  EXPECT_NEAR(SurfaceArea3D(*mesh), (std::sqrt(10200.0) + std::sqrt(11000.0)) / 2, 1e-9);
  TriangleMesh flat;  // collinear in space: Heron's product rounds below zero
  flat.AddTriangle(0, 0, 0, 1, 0.1, 0.1, 0.1, 2, 0.3, 0.3, 0.3, 3);
  // The result must be exactly zero, not NaN.
  EXPECT_EQ(SurfaceArea3D(flat), 0);
}

TEST(LandXmlDocument, OnlySurfacesWithPointsAndTrianglesCanBeExported) {
  TriangleMesh empty;
  // Export needs both points and triangles, so an empty mesh is refused, and so is one with three
  // points but no triangles.
  EXPECT_FALSE(CanExportLandXml(empty));
  TriangleMesh pointsOnly;
  for (int i = 0; i < 3; ++i) pointsOnly.AddPoint(i, i * i, 0);
  EXPECT_FALSE(CanExportLandXml(pointsOnly));
  EXPECT_TRUE(CanExportLandXml(*TwoTriangles()));
}

}  // namespace
}  // namespace qorven
