/*
 * Tests the shapefile exporter in process by calling ShapeMain, ExportShape and ReadShapeArguments
 * directly, with a ScriptedDesktop installed so that message boxes and folder openings are
 * recorded in desktop_.Asked rather than shown. The tests open each archive with minizip and
 * unpack its entries into a second temporary folder under an "x_" prefix, so that shapelib can
 * read the ring's vertices, winding and table fields back. Other cases check which files a failure
 * leaves in the folder and where a set is kept when the archive fails. They also check that bad
 * paths are refused before anything is written, and how command-line arguments become the two
 * paths.
 */
#include "programs/shape/shape_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <shapefil.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/scripted_desktop.h"
#include "programs/shape/shapefile_set.h"
#include "tests/support/file_times.h"
#include "tests/support/process_locale.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::TempFolder;

// A lot outline, counter-clockwise as the CAD host may give it: three straight
// vertices and a quarter circle about (100, 100) from (110, 100) to (100, 110).
const std::string kLot =
    "AcDbEntity:AcDbPolyline,2F0,Lotes Sur\r\n"
    "100,90,LINEA\r\n"
    "110,90,LINEA\r\n"
    "110,100,ARCO,100,100,10\r\n"
    "100,110,LINEA\r\n"
    "90,110,LINEA\r\n";

// Lists direct entries only, not recursively, and includes folders such as "sub" or a kept set's
// folder; a set makes comparisons independent of directory order.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// method holds the compression method as minizip reports it; the tests compare it with Z_DEFLATED.
struct ZipEntry {
  std::string name;
  int method = 0;
  std::string bytes;
};

// Returns the entries in the archive's own order, which is the order the exporter added them. An
// archive that cannot be opened gives an empty list, so the caller's size assertion fails instead
// of the loop running on a null handle.
std::vector<ZipEntry> zipEntries(const std::string& path) {
  std::vector<ZipEntry> entries;
  unzFile archive = unzOpen64(path.c_str());
  if (archive == nullptr) return entries;
  for (int found = unzGoToFirstFile(archive); found == UNZ_OK; found = unzGoToNextFile(archive)) {
    char name[512];
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    ZipEntry entry{name, static_cast<int>(info.compression_method), {}};
    unzOpenCurrentFile(archive);
    char buffer[4096];
    // The loop ends when unzReadCurrentFile returns 0 at the entry's end, or a negative value on
    // error.
    for (int read; (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0;) entry.bytes.append(buffer, read);
    EXPECT_EQ(unzCloseCurrentFile(archive), UNZ_OK) << name;  // checksum
    entries.push_back(entry);
  }
  unzClose(archive);
  return entries;
}

// Writes an entry's bytes beside the test so shapelib can open it.
std::string extract(const TempFolder& folder, const ZipEntry& entry) { return folder.Write("x_" + entry.name, entry.bytes); }

// Twice the signed area of a ring: negative for clockwise.
double signedArea(const SHPObject& ring) {
  double area = 0;
  // Sums over consecutive pairs without wrapping from the last vertex to the first, because a
  // shapefile ring repeats its first vertex at its end. For (0,0),(0,1),(1,1),(1,0),(0,0) the
  // terms are 0, -1, -1, 0, giving -2: clockwise, area 1.
  for (int i = 0; i + 1 < ring.nVertices; ++i) {
    area += ring.padfX[i] * ring.padfY[i + 1] - ring.padfX[i + 1] * ring.padfY[i];
  }
  return area;
}

class ShapeExportTest : public testing::Test {
 protected:
  // Every desktop request made during a test lands in desktop_; TearDown sets the pointer back to
  // null before the member is destroyed.
  void SetUp() override { SetDesktop(&desktop_); }
  void TearDown() override { SetDesktop(nullptr); }

  TempFolder folder_;
  ScriptedDesktop desktop_;
};

TEST_F(ShapeExportTest, ZipsAPolygonShapefileSetAndRemovesItsInputs) {
  const std::string input = folder_.Write("outline.txt", kLot);
  const std::string output = folder_.File("lote.v1.shp");
  // An empty MessageList is enough here because the successful path shows no text.
  ASSERT_EQ(ShapeMain({input, output}, MessageList()), 0);

  // The archive alone is left, and the folder is opened.
  EXPECT_EQ(filesIn(folder_.Path()), std::set<std::string>{"lote.v1.zip"});
  // The single request is the opening of the output's folder.
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].kind, ScriptedDesktop::Kind::Folder);
  EXPECT_EQ(desktop_.Asked[0].text, folder_.Path().string());

  const std::vector<ZipEntry> entries = zipEntries(folder_.File("lote.v1.zip"));
  ASSERT_EQ(entries.size(), 4u);
  std::vector<std::string> names;
  for (const ZipEntry& entry : entries) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.method, Z_DEFLATED) << entry.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"lote.v1.shp", "lote.v1.dbf", "lote.v1.shx", "lote.v1.prj"}));
  EXPECT_EQ(entries[3].bytes, std::string(kProjectionText) + "\r\n");

  TempFolder readBack;
  for (const ZipEntry& entry : entries) extract(readBack, entry);
  // The .shx was extracted under the same "x_" prefix, so shapelib finds it beside the .shp.
  SHPHandle shapes = SHPOpen(readBack.File("x_lote.v1.shp").c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  int count = 0, type = 0;
  SHPGetInfo(shapes, &count, &type, nullptr, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(type, SHPT_POLYGON);
  SHPObject* ring = SHPReadObject(shapes, 0);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->nParts, 1);
  // Two straight vertices, 101 arc points, one more, the closing vertex.
  ASSERT_EQ(ring->nVertices, 105);
  // The input runs counter-clockwise (100,90 → 110,90 → 110,100 → arc → 100,110 → 90,110). The
  // output keeps the first vertex and reverses the rest, so index 1 is the input's last vertex, 2
  // to 102 walk the arc back to (110,100), 103 is (110,90), and 104 closes at (100,90).
  EXPECT_LT(signedArea(*ring), 0) << "the outer ring runs clockwise";
  // Rewound: the ring runs backwards from the first vertex.
  EXPECT_EQ(ring->padfX[0], 100);
  EXPECT_EQ(ring->padfY[0], 90);
  EXPECT_EQ(ring->padfX[1], 90);
  EXPECT_EQ(ring->padfY[1], 110);
  EXPECT_NEAR(ring->padfX[2], 100, 1e-9);  // the arc's end
  EXPECT_NEAR(ring->padfY[2], 110, 1e-9);
  // All 101 arc points, indices 2 to 102, must lie on the radius-10 circle about (100,100).
  for (int i = 2; i <= 102; ++i) EXPECT_NEAR(std::hypot(ring->padfX[i] - 100, ring->padfY[i] - 100), 10, 1e-9);
  EXPECT_EQ(ring->padfX[103], 110);
  EXPECT_EQ(ring->padfY[103], 90);
  SHPDestroyObject(ring);
  SHPClose(shapes);

  DBFHandle table = DBFOpen(readBack.File("x_lote.v1.dbf").c_str(), "rb");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(DBFGetFieldCount(table), 6);
  EXPECT_EQ(DBFGetRecordCount(table), 1);
  const std::vector<std::tuple<std::string, DBFFieldType, int>> expected = {
      {"Layer", FTString, 254},      {"PaperSpace", FTLogical, 1}, {"SubClasses", FTString, 254},
      {"LineType", FTString, 254},   {"EntityHand", FTString, 254}, {"Text", FTString, 254}};
  for (int field = 0; field < 6; ++field) {
    char name[12];
    int width = 0, decimals = 0;
    const DBFFieldType fieldType = DBFGetFieldInfo(table, field, name, &width, &decimals);
    EXPECT_EQ(std::make_tuple(std::string(name), fieldType, width), expected[static_cast<std::size_t>(field)]);
    EXPECT_EQ(decimals, 0);
  }
  // The header line's three columns land as follows: the third is Layer (field 0), the first is
  // SubClasses (field 2), and the second is EntityHand (field 4). LineType and Text stay null, and
  // PaperSpace is not checked.
  EXPECT_STREQ(DBFReadStringAttribute(table, 0, 0), "Lotes Sur");
  EXPECT_STREQ(DBFReadStringAttribute(table, 0, 2), "AcDbEntity:AcDbPolyline");
  EXPECT_STREQ(DBFReadStringAttribute(table, 0, 4), "2F0");
  EXPECT_TRUE(DBFIsAttributeNULL(table, 0, 3));
  EXPECT_TRUE(DBFIsAttributeNULL(table, 0, 5));
  DBFClose(table);
}

TEST_F(ShapeExportTest, TextsGoToTheTableInWindows1252) {
  // The header holds single bytes above 0x7F; the table must hold those same bytes, not a
  // multi-byte form of them.
  const std::string input = folder_.Write("outline.txt", "Polil\xEDnea,A1,\xC1rea norte\r\n0,0,LINEA\r\n5,0,LINEA\r\n5,5,LINEA\r\n");
  // ExportShape is called without ShapeMain, so no desktop request is made; the output "a.shp"
  // gives the archive "a.zip".
  ASSERT_EQ(ExportShape(input, folder_.File("a.shp")).fault, ExportFault::None);
  const std::vector<ZipEntry> entries = zipEntries(folder_.File("a.zip"));
  ASSERT_EQ(entries.size(), 4u);
  TempFolder readBack;
  // entries[1] is the .dbf, following the entry order checked in the first test.
  DBFHandle table = DBFOpen(extract(readBack, entries[1]).c_str(), "rb");
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(DBFReadStringAttribute(table, 0, 0), "\xC1rea norte");
  EXPECT_STREQ(DBFReadStringAttribute(table, 0, 2), "Polil\xEDnea");
  DBFClose(table);
}

// The outline text's numbers read with "." under the process locale that
// QApplication sets, and reach the shapefile to the last digit.
using ShapeExportUnderProcessLocale = testing_support::UnderProcessLocale<ShapeExportTest>;

TEST_P(ShapeExportUnderProcessLocale, KeepsEveryDigitOfTheOutline) {
  // The columns are separated by semicolons and the decimals use "."; the test runs once under
  // each locale from QORVEN_UNDER_PROCESS_LOCALES.
  const std::string input = folder_.Write("outline.txt",
                                          "A;B;C\r\n500323.833;4100150.849;LINEA\r\n500333.5;4100150.849;LINEA\r\n"
                                          "500333.5;4100160.25;LINEA\r\n");
  ASSERT_EQ(ExportShape(input, folder_.File("lot.shp")).fault, ExportFault::None);
  const std::vector<ZipEntry> entries = zipEntries(folder_.File("lot.zip"));
  ASSERT_EQ(entries.size(), 4u);
  TempFolder readBack;
  // entries[2] is the .shx; it is extracted first so that it sits beside the .shp (entries[0])
  // when shapelib opens it.
  extract(readBack, entries[2]);
  SHPHandle shapes = SHPOpen(extract(readBack, entries[0]).c_str(), "rb");
  ASSERT_NE(shapes, nullptr);
  SHPObject* ring = SHPReadObject(shapes, 0);
  ASSERT_NE(ring, nullptr);
  // A set ignores the order and the repeated closing vertex, so the rewinding does not affect the
  // check. Exact equality requires each coordinate to pass through unrounded.
  std::set<std::pair<double, double>> vertices;
  for (int i = 0; i < ring->nVertices; ++i) vertices.insert({ring->padfX[i], ring->padfY[i]});
  EXPECT_EQ(vertices, (std::set<std::pair<double, double>>{
                          {500323.833, 4100150.849}, {500333.5, 4100150.849}, {500333.5, 4100160.25}}));
  SHPDestroyObject(ring);
  SHPClose(shapes);
}

QORVEN_UNDER_PROCESS_LOCALES(ShapeExportUnderProcessLocale);

TEST_F(ShapeExportTest, AFolderThatCannotBeWrittenKeepsTheInput) {
  const std::string input = folder_.Write("outline.txt", kLot);
  const std::string notAFolder = folder_.Write("plain", "");
  // "plain" is a file, so no folder can be made under it. Only the ninth text is non-empty, and
  // the expected message is that text followed by a space and the parent path, not the full output
  // path.
  EXPECT_EQ(ShapeMain({input, notAFolder + "/lote.shp"}, MessageList({"", "", "", "", "", "", "", "", "why"})), 1);
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].kind, ScriptedDesktop::Kind::MessageBox);
  EXPECT_EQ(desktop_.Asked[0].title, kShapeTitle);
  EXPECT_EQ(desktop_.Asked[0].text, "Error en la exportación.\n\nwhy " + notAFolder);
  // The input stays and nothing else is left beside it.
  EXPECT_EQ(filesIn(folder_.Path()), (std::set<std::string>{"outline.txt", "plain"}));
}

TEST_F(ShapeExportTest, AFailedArchiveKeepsTheShapefileSetAndTheInput) {
  const std::string input = folder_.Write("outline.txt", kLot);
  std::filesystem::create_directory(folder_.File("lote.zip"));  // the archive cannot take its name
  const ExportResult result = ExportShape(input, folder_.File("lote.shp"));
  EXPECT_EQ(result.fault, ExportFault::Archive);
  // Since lote.shp, .shx, .dbf and .prj were all free, the set keeps the output's own path.
  EXPECT_EQ(result.keptPath, folder_.File("lote.shp"));
  EXPECT_EQ(filesIn(folder_.Path()),
            (std::set<std::string>{"outline.txt", "lote.shp", "lote.shx", "lote.dbf", "lote.prj", "lote.zip"}));
}

// Every base of the budget taken: the set stays in the run's own folder, which the
// next run's sweep of killed runs' folders leaves to the user.
TEST_F(ShapeExportTest, AFailedArchiveWithNoFreeBaseKeepsTheSetInItsOwnFolder) {
  const std::string input = folder_.Write("outline.txt", kLot);
  std::filesystem::create_directory(folder_.File("lote.zip"));
  // An earlier lote.prj blocks the base "lote", and each lote-N.shx blocks the bases from lote-2
  // to lote-100, so the set cannot go under any of these base names.
  folder_.Write("lote.prj", "earlier");
  for (int n = 2; n <= 100; ++n) folder_.Write("lote-" + std::to_string(n) + ".shx", "earlier");
  const ExportResult result = ExportShape(input, folder_.File("lote.shp"));
  EXPECT_EQ(result.fault, ExportFault::Archive);
  const std::filesystem::path kept = result.keptPath;
  EXPECT_EQ(kept.filename(), "lote.shp");
  // The kept set sits in a subfolder of the output folder, named by the exporter.
  EXPECT_EQ(kept.parent_path().parent_path(), folder_.Path());
  EXPECT_EQ(filesIn(kept.parent_path()), (std::set<std::string>{"lote.shp", "lote.shx", "lote.dbf", "lote.prj"}));
  EXPECT_EQ(filesIn(folder_.Path()).size(), 1 + 1 + 1 + 99 + 1u);  // outline, zip, prj, the .shx, the kept folder

  // The folder and each file in it are aged, so that age alone cannot be what protects them from
  // the next export's sweep.
  for (const auto& entry : std::filesystem::directory_iterator(kept.parent_path())) {
    ASSERT_TRUE(testing_support::AgeFile(entry.path(), 120));
  }
  ASSERT_TRUE(testing_support::AgeFile(kept.parent_path(), 120));
  EXPECT_EQ(ExportShape(input, folder_.File("otro.shp")).fault, ExportFault::None);
  EXPECT_EQ(filesIn(kept.parent_path()), (std::set<std::string>{"lote.shp", "lote.shx", "lote.dbf", "lote.prj"}));
}

TEST_F(ShapeExportTest, ABadOutlineWritesNothingAndSaysWhere) {
  // The third line of the outline is the arc, and the message must end with that line number.
  const std::string input = folder_.Write("outline.txt", "A,B,C\r\n0,0,LINEA\r\n10,0,ARCO,0,0,10\r\n");
  MessageList texts({"", "", "", "", "", "", "bad arc at line"});
  EXPECT_EQ(ShapeMain({input, folder_.File("out.shp")}, texts), 1);
  EXPECT_EQ(desktop_.MessagesShown(), std::vector<std::string>{"Error en la exportación.\n\nbad arc at line 3"});
  // Nothing is written, and the input is not removed.
  EXPECT_EQ(filesIn(folder_.Path()), std::set<std::string>{"outline.txt"});
}

struct PathCase {
  std::string name;
  std::string input;   // relative to the test's folder
  std::string output;
  ExportFault fault;
};

class Paths : public ShapeExportTest, public testing::WithParamInterface<PathCase> {};

// Every case must leave the folder exactly as it was: outline.txt and sub.
TEST_P(Paths, AreRefusedBeforeAnythingIsWritten) {
  folder_.Write("outline.txt", kLot);
  std::filesystem::create_directory(folder_.File("sub"));
  const std::string root = folder_.Path().string() + "/";
  EXPECT_EQ(ExportShape(root + GetParam().input, root + GetParam().output).fault, GetParam().fault);
  EXPECT_EQ(filesIn(folder_.Path()), (std::set<std::string>{"outline.txt", "sub"}));
}

INSTANTIATE_TEST_SUITE_P(
    Refused, Paths,
    testing::Values(PathCase{"parent_in_output", "outline.txt", "sub/../out.shp", ExportFault::UnsafePath},
                    PathCase{"parent_in_input", "sub/../outline.txt", "out.shp", ExportFault::UnsafePath},
                    PathCase{"parent_with_backslashes", "outline.txt", "sub\\..\\out.shp", ExportFault::UnsafePath},
                    PathCase{"missing_input", "none.txt", "out.shp", ExportFault::InputUnreadable},
                    PathCase{"folder_as_input", "sub", "out.shp", ExportFault::InputUnreadable}),
    [](const testing::TestParamInfo<PathCase>& p) { return p.param.name; });

// The ".2" in the folder's name must not be taken for the extension; with no extension on "lote",
// the archive is "lote.zip" in that folder.
TEST_F(ShapeExportTest, TheBaseNameIsTakenFromTheFileNameOnly) {
  const std::string input = folder_.Write("outline.txt", kLot);
  const std::filesystem::path dotted = folder_.Path() / "v1.2";
  std::filesystem::create_directory(dotted);
  EXPECT_EQ(ExportShape(input, (dotted / "lote").string()).zipPath, (dotted / "lote.zip").string());
  EXPECT_EQ(filesIn(dotted), std::set<std::string>{"lote.zip"});
}

struct ArgumentCase {
  std::string name;
  std::vector<std::string> arguments;
  ShapeArguments expected;
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, GiveTheTwoPaths) {
  const ShapeArguments read = ReadShapeArguments(GetParam().arguments);
  EXPECT_EQ(read.valid, GetParam().expected.valid);
  EXPECT_EQ(read.input, GetParam().expected.input);
  EXPECT_EQ(read.output, GetParam().expected.output);
}

// The cases cover the following: blanks around a path are trimmed; one quoted string holding both
// paths is split at its quotes; quoted pieces split by the shell are joined with a space; one or
// three arguments are invalid. A blank output is invalid, but the input is still returned as read.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    testing::Values(ArgumentCase{"two", {" /tmp/a b.txt ", "/tmp/c.shp"}, {"/tmp/a b.txt", "/tmp/c.shp", true}},
                    ArgumentCase{"one_quoted_string", {"\" /tmp/a b.txt \" \"/tmp/c.shp\""}, {"/tmp/a b.txt", "/tmp/c.shp", true}},
                    ArgumentCase{"quoted_pieces", {"\"/tmp/a", "b.txt\"", "\"/tmp/c.shp\""}, {"/tmp/a b.txt", "/tmp/c.shp", true}},
                    ArgumentCase{"one_path", {"/tmp/a.txt"}, {"", "", false}},
                    ArgumentCase{"one_quoted_path", {"\"/tmp/a.txt\""}, {"", "", false}},
                    ArgumentCase{"three", {"a", "b", "c"}, {"", "", false}},
                    ArgumentCase{"empty_output", {"a.txt", " "}, {"a.txt", "", false}}),
    [](const testing::TestParamInfo<ArgumentCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
