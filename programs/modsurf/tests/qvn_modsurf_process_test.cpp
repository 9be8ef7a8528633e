// Runs the built qvn_modsurf as the CAD host does: a process with its command line,
// headless, on a surfaces folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/server_registration.h"
#include "platform/registry/message_texts.h"
#include "platform/registry/tests/scoped_registry.h"
#include "programs/modsurf/tests/survey_folder.h"
#include "tests/support/file_times.h"
#include "tests/support/mesh_checks.h"
#include "tests/support/process_locale.h"
#include "tests/support/program_run.h"

namespace qorven {
namespace {

using testing_support::AgeFile;
using testing_support::InSquare;
using testing_support::InUsersForm;
using testing_support::PointsOf;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::ScopedRegistry;
using testing_support::Square;
using testing_support::SurveyFolder;
using testing_support::TrianglesOf;

double slope(double x, double y) { return 100 + 0.5 * x + 0.25 * y; }

class QvnModsurf : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "en"), RegistrySuccess);
  }

  // Starts qvn_modsurf with the arguments, without a display, and waits for it.
  ProgramRun run(const std::vector<std::string>& arguments) const {
    return RunProgram(QVN_MODSURF_PATH, arguments, (registry_.Folder() / "stderr.txt").string());
  }

  // The command line of the CAD host for the survey "s" of the folder.
  std::string commandLine(const std::string& flags, double maximumSide = 100) const {
    return "0^s^" + flags + "^" + folder_.Field() + "^" + std::to_string(maximumSide);
  }

  TriangleMesh builtSurface() const {
    TriangleMesh surface;
    EXPECT_TRUE(surface.LoadFromBinary(folder_.File("s.dsp")));
    return surface;
  }

  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Every file of the folder with its bytes.
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> bytes;
    for (const std::string& name : files()) {
      std::ifstream in(folder_.File(name), std::ios::binary);
      bytes[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return bytes;
  }

  ScopedRegistry registry_;
  SurveyFolder folder_;
};

TEST_F(QvnModsurf, OneFieldEndsAtOnceWithoutWritingAnything) {
  folder_.WriteGrid("s", 10, slope);
  const std::set<std::string> before = files();
  const ProgramRun result = run({"s"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(files(), before);
}

TEST_F(QvnModsurf, RegistersItsStatusClassWithoutActivation) {
  run({"s"});
  const auto registration = FindRegistration(RegistryStore(), "QVN_MODSURF.status");
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->serverName, "qvn_modsurf");
  EXPECT_EQ(registration->executable, "");
}

TEST_F(QvnModsurf, WithoutBoundaryTheSurfaceCoversThePoints) {
  folder_.WriteGrid("s", 10, slope);
  const ProgramRun result = run({commandLine("1^1^1")});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const TriangleMesh surface = builtSurface();
  EXPECT_EQ(surface.Tag.ToText(), "s");
  EXPECT_EQ(surface.PointCount, 121);
  EXPECT_EQ(surface.TriangleCount, 200);
  for (const auto& triangle : TrianglesOf(surface)) {
    for (const VertexRecord& v : triangle.V) EXPECT_DOUBLE_EQ(v.Z, slope(v.X, v.Y));
  }
}

// The flags are set by exactly "1": with "01" or " 1" the boundary file is not read
// and the surface covers every point.
TEST_F(QvnModsurf, FlagsOtherThanOneAreNotSet) {
  folder_.WriteGrid("s", 10, slope);
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {Square(2, 2, 8, 8, 0)});
  for (const std::string flag : {"01", " 1"}) {
    std::filesystem::remove(folder_.File("s.dsp"));
    const ProgramRun result = run({commandLine(flag + "^0^0")});
    ASSERT_EQ(result.exitStatus, 0) << flag << result.standardError;
    EXPECT_EQ(builtSurface().TriangleCount, 200) << '"' << flag << '"';
  }
  // The arguments are joined with blanks: " 1" may come as its own argument.
  std::filesystem::remove(folder_.File("s.dsp"));
  ASSERT_EQ(run({"0^s^", "1^0^0^" + folder_.Field() + "^100"}).exitStatus, 0);
  EXPECT_EQ(builtSurface().TriangleCount, 200);
}

TEST_F(QvnModsurf, OneBoundaryConstrainsTheSurfaceToItsInside) {
  folder_.WriteGrid("s", 20, slope);
  // The boundary's vertices take the place of the points they fall on, elevation
  // and all.
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {Square(5, 5, 15, 15, 500)});
  const ProgramRun result = run({commandLine("1^0^0")});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const TriangleMesh surface = builtSurface();
  ASSERT_GT(surface.TriangleCount, 0);
  double area = 0;
  for (const auto& t : TrianglesOf(surface)) {
    EXPECT_TRUE(InSquare(t.CentroidX(), t.CentroidY(), 5, 5, 15, 15)) << t.CentroidX() << ' ' << t.CentroidY();
    area += std::abs((t.V[1].X - t.V[0].X) * (t.V[2].Y - t.V[0].Y) - (t.V[2].X - t.V[0].X) * (t.V[1].Y - t.V[0].Y)) / 2;
  }
  EXPECT_NEAR(area, 100, 1e-9);
  int corners = 0;
  for (const VertexRecord& p : PointsOf(surface)) {
    if ((p.X == 5 || p.X == 15) && (p.Y == 5 || p.Y == 15)) {
      EXPECT_EQ(p.Z, 500);
      ++corners;
    }
  }
  EXPECT_EQ(corners, 4);
}

TEST_F(QvnModsurf, TwoDisjointBoundariesKeepTheSurfaceInsideEither) {
  folder_.WriteGrid("s", 20, slope);
  // Sides between grid lines: they become edges, so each zone is covered exactly.
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {Square(1.9, 1.9, 8.1, 8.1, 0), Square(11.9, 11.9, 18.1, 18.1, 0)});
  const ProgramRun result = run({commandLine("1^0^0")});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError.find("not inserted"), std::string::npos) << result.standardError;
  const TriangleMesh surface = builtSurface();
  double inFirst = 0, inSecond = 0;
  for (const auto& t : TrianglesOf(surface)) {
    const bool first = InSquare(t.CentroidX(), t.CentroidY(), 1.9, 1.9, 8.1, 8.1);
    const bool second = InSquare(t.CentroidX(), t.CentroidY(), 11.9, 11.9, 18.1, 18.1);
    EXPECT_TRUE(first || second) << t.CentroidX() << ' ' << t.CentroidY();
    const double area =
        std::abs((t.V[1].X - t.V[0].X) * (t.V[2].Y - t.V[0].Y) - (t.V[2].X - t.V[0].X) * (t.V[1].Y - t.V[0].Y)) / 2;
    (first ? inFirst : inSecond) += area;
  }
  EXPECT_NEAR(inFirst, 6.2 * 6.2, 1e-9);
  EXPECT_NEAR(inSecond, 6.2 * 6.2, 1e-9);
  // Re-indexed: the grid points inside each zone and its four corners.
  EXPECT_EQ(surface.PointCount, 2 * (7 * 7 + 4));
}

// A star-shaped boundary with an exclusion zone inside and break lines across it:
// every side and segment is an edge of the surface, which covers the star less the
// zone exactly.
TEST_F(QvnModsurf, StarBoundaryWithAnExclusionZoneAndBreakLines) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  // Hundredths, which the files carry exactly.
  const auto hundredth = [](double v) { return std::round(v * 100) / 100; };
  std::ostringstream points;
  for (int i = 0; i < 2000; ++i) {
    const double x = hundredth(coordinate(random)), y = hundredth(coordinate(random));
    points << x << ' ' << y << ' ' << 100 + x / 20 << "\r\n";
  }
  folder_.Write("s.xyz", points.str());
  const auto star = [&](double cx, double cy, double inner, double outer, int corners) {
    std::vector<VertexRecord> ring;
    for (int k = 0; k < 2 * corners; ++k) {
      const double a = 3.141592653589793 * k / corners, r = k % 2 == 0 ? outer : inner;
      ring.push_back({hundredth(cx + r * std::cos(a)), hundredth(cy + r * std::sin(a)), 120, 0});
    }
    ring.push_back(ring.front());
    return ring;
  };
  const auto boundary = star(500, 500, 180, 470, 12);
  const auto zone = star(480, 520, 30, 70, 6);
  const std::vector<std::vector<VertexRecord>> lines = {{{340, 420, 110, 0}, {640, 400, 110, 0}},
                                                        {{380, 620, 110, 0}, {480, 650, 110, 0}, {600, 610, 110, 0}}};
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {boundary});
  folder_.WriteBlocks("s.exc", "ZONA_EXC", {zone});
  folder_.WriteBlocks("s.brk", "BREAKLINE", lines);
  const ProgramRun result = run({commandLine("1^1^1", 100000)});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError.find("not inserted"), std::string::npos) << result.standardError;

  const TriangleMesh surface = builtSurface();
  std::vector<test::PlanSegment> segments;
  for (const auto* polyline : {&boundary, &zone, &lines[0], &lines[1]}) {
    for (std::size_t k = 0; k + 1 < polyline->size(); ++k) {
      const VertexRecord& a = (*polyline)[k];
      const VertexRecord& b = (*polyline)[k + 1];
      segments.push_back({{a.X, a.Y}, {b.X, b.Y}});
    }
  }
  EXPECT_TRUE(test::SegmentsAreEdges(surface, segments));
  EXPECT_TRUE(test::NoOverlaps(surface));
  const auto ringArea = [](const std::vector<VertexRecord>& ring) {
    double twice = 0;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) twice += ring[k].X * ring[k + 1].Y - ring[k + 1].X * ring[k].Y;
    return std::abs(twice) / 2;
  };
  double area = 0;
  for (const auto& t : test::TrianglesOf(surface)) area += std::abs(test::SignedArea2(t.A, t.B, t.C)) / 2;
  const double expected = ringArea(boundary) - ringArea(zone);
  EXPECT_NEAR(area, expected, expected * 1e-9);
}

// A point without elevation on a break-line vertex: without a boundary it stays
// among the points and no triangle uses it; with one the clean-up removes it and the
// break line's vertex, with its elevation, takes its place.
TEST_F(QvnModsurf, PointWithoutElevationOnABreakLineVertex) {
  folder_.WriteGrid("s", 20, [](double x, double y) { return x == 10 && y == 10 ? -999 : slope(x, y); });
  folder_.WriteBlocks("s.brk", "BREAKLINE", {{{3, 10, 0}, {10, 10, 130}, {17, 10, 0}}});
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {Square(0, 0, 20, 20, 0)});

  ASSERT_EQ(run({commandLine("0^1^0")}).exitStatus, 0);
  TriangleMesh withoutBoundary = builtSurface();
  const std::vector<VertexRecord> points = PointsOf(withoutBoundary);
  EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                          [](const VertexRecord& p) { return p.X == 10 && p.Y == 10 && p.Z == -999; }));
  for (const auto& t : TrianglesOf(withoutBoundary)) {
    for (const VertexRecord& v : t.V) EXPECT_FALSE(v.X == 10 && v.Y == 10);
  }

  ASSERT_EQ(run({commandLine("1^1^0")}).exitStatus, 0);
  int uses = 0;
  for (const auto& t : TrianglesOf(builtSurface())) {
    for (const VertexRecord& v : t.V) {
      if (v.X == 10 && v.Y == 10) {
        EXPECT_EQ(v.Z, 130);
        ++uses;
      }
    }
  }
  EXPECT_GT(uses, 0);
}

TEST_F(QvnModsurf, FolderFieldMayUseBackslashesAndNeedsItsSeparator) {
  folder_.WriteGrid("s", 10, slope);
  std::string backslashes = folder_.Field();
  std::replace(backslashes.begin(), backslashes.end(), '/', '\\');
  ASSERT_EQ(run({"0^s^0^0^0^" + backslashes + "^100"}).exitStatus, 0);
  EXPECT_EQ(builtSurface().TriangleCount, 200);

  std::filesystem::remove(folder_.File("s.dsp"));
  const std::string glued = folder_.Path().string();  // no separator: ".../folders" + "s.xyz"
  EXPECT_EQ(run({"0^s^0^0^0^" + glued + "^100"}).exitStatus, 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("s.dsp")));
}

TEST_F(QvnModsurf, FailedBuildLeavesAnEarlierSurfaceFileAsItWas) {
  folder_.Write("s.dsp", "an earlier surface");
  folder_.Write("s.xyz", "\r\n\r\n");  // no point
  EXPECT_EQ(run({commandLine("1^1^1")}).exitStatus, 1);
  std::ifstream in(folder_.File("s.dsp"));
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "an earlier surface");
}

// Saving the surface swept every regular file of the folder whose name ended in
// ".tmp-" and six letters or digits once it was a minute old: the user's
// notes.tmp-backup and plan.dwg.tmp-2024v2 went. Only the suite's own leftovers go.
TEST_F(QvnModsurf, SavingASurfaceRemovesNoFileOfTheUsers) {
  folder_.WriteGrid("s", 10, slope);
  const std::map<std::string, std::string> users = {{"notes.tmp-backup", "the user's notes"},
                                                    {"plan.dwg.tmp-2024v2", "the user's plan"}};
  for (const std::string name : {"notes.tmp-backup", "plan.dwg.tmp-2024v2", ".s.dsp.qvn~Ab12Cd"}) {
    folder_.Write(name, users.count(name) != 0 ? users.at(name) : "a killed write's leftover");
    ASSERT_TRUE(AgeFile(folder_.File(name), 3600));
  }
  const ProgramRun result = run({commandLine("0^0^0")});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(files(), (std::set<std::string>{"s.xyz", "s.dsp", "notes.tmp-backup", "plan.dwg.tmp-2024v2"}));
  for (const auto& [name, bytes] : users) {
    std::ifstream in(folder_.File(name), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << name;
  }
}

TEST_F(QvnModsurf, SurfaceNameThatIsNoPlainNameIsRefused) {
  folder_.WriteGrid("s", 10, slope);
  std::filesystem::create_directory(folder_.Path() / "sub");
  folder_.WriteGrid("sub/t", 10, slope);
  const std::set<std::string> before = files();
  const ProgramRun result = run({"0^sub/t^0^0^0^" + folder_.Field() + "^100"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.standardError.find("This surface name cannot be used as a file name: \"sub/t\""),
            std::string::npos)
      << result.standardError;
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "sub" / "t.dsp"));
}

// A surface name reached the terminal as it came: a control character, C0 or C1,
// steered it, and bytes that are not UTF-8 went out raw. Each is written out.
TEST_F(QvnModsurf, SurfaceNameReachesTheTerminalWrittenOut) {
  struct Case {
    std::string name;
    std::string said;
  };
  for (const Case& test :
       {Case{"sub/\x1b[2J\xc2\x9b" "31m",
             "This surface name cannot be used as a file name: \"sub/\\x1b[2J\\xc2\\x9b31m\""},
        Case{"s\xe0\x80\x9b\xc2\x85",
             "no point was read from " + folder_.Field() + "s\\xe0\\x80\\x9b\\xc2\\x85.xyz"}}) {
    SCOPED_TRACE(test.said);
    const ProgramRun result = run({"0^" + test.name + "^0^0^0^" + folder_.Field() + "^100"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardError.find(test.said), std::string::npos) << result.standardError;
    EXPECT_EQ(result.standardError.find(test.name.substr(1)), std::string::npos);
  }
}

// The surface file of the bundled sample survey (a boundary, break lines and an
// exclusion zone), byte for byte as the builder has always written it: reading,
// building and writing may get faster, never different.
TEST_F(QvnModsurf, SampleSurveyGivesTheSameSurfaceFileAsEver) {
  for (const std::string extension : {".xyz", ".bnd", ".brk", ".exc"}) {
    std::filesystem::copy_file(std::filesystem::path(QORVEN_SAMPLES_DIR) / ("hillside" + extension),
                               folder_.File("s" + extension));
  }
  const ProgramRun result = run({"0^s^1^1^1^" + folder_.Field() + "^60"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  std::ifstream in(folder_.File("s.dsp"), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::uint64_t hash = 0xcbf29ce484222325;  // 64-bit FNV-1a
  for (const char byte : bytes) hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001b3;
  EXPECT_EQ(bytes.size(), 198973u);
  EXPECT_EQ(hash, 0xc9cb17ed49d7d719u);
}

// The sample survey (samples/) under another name, its plan positions moved by
// (dx, dy): every line of three numbers is a position, every other line a keyword.
void writeSample(const SurveyFolder& folder, const std::string& name, double dx, double dy) {
  for (const char* extension : {".xyz", ".bnd", ".brk", ".exc"}) {
    std::ifstream in(std::string(QORVEN_SAMPLES_DIR) + "/hillside" + extension);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      double x, y, z;
      if (fields >> x >> y >> z) {
        char moved[96];
        std::snprintf(moved, sizeof moved, "%.3f %.3f %.3f", x + dx, y + dy, z);
        out << moved << "\r\n";
      } else {
        out << line << "\n";
      }
    }
    folder.Write(name + extension, out.str());
  }
}

// The survey moved to about (500 000, 1 100 000) gives the surface it gives at its
// own coordinates, moved back.
TEST_F(QvnModsurf, SampleSurveyFarFromItsCoordinatesGivesTheSameSurface) {
  const double dx = 500000 - 356000, dy = 1100000 - 4717000;
  writeSample(folder_, "own", 0, 0);
  writeSample(folder_, "moved", dx, dy);
  ASSERT_EQ(run({"0^own^1^1^1^" + folder_.Field() + "^100"}).exitStatus, 0);
  ASSERT_EQ(run({"0^moved^1^1^1^" + folder_.Field() + "^100"}).exitStatus, 0);
  TriangleMesh own, moved;
  ASSERT_TRUE(own.LoadFromBinary(folder_.File("own.dsp")));
  ASSERT_TRUE(moved.LoadFromBinary(folder_.File("moved.dsp")));
  ASSERT_GT(own.TriangleCount, 5000);
  ASSERT_EQ(moved.PointCount, own.PointCount);
  ASSERT_EQ(moved.TriangleCount, own.TriangleCount);
  const auto near = [&](const VertexRecord& m, const VertexRecord& o) {
    return std::fabs(m.X - dx - o.X) < 1e-6 && std::fabs(m.Y - dy - o.Y) < 1e-6 && m.Z == o.Z;
  };
  const auto ownPoints = PointsOf(own), movedPoints = PointsOf(moved);
  for (std::size_t i = 0; i < ownPoints.size(); ++i) ASSERT_TRUE(near(movedPoints[i], ownPoints[i])) << "point " << i + 1;
  const auto ownTriangles = TrianglesOf(own), movedTriangles = TrianglesOf(moved);
  for (std::size_t t = 0; t < ownTriangles.size(); ++t) {
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(near(movedTriangles[t].V[k], ownTriangles[t].V[k])) << "triangle " << t + 1;
  }
}

// A break line that crosses an earlier one is refused, and the builder says which
// and why; the surface is still written.
TEST_F(QvnModsurf, RefusedConstraintSegmentIsNamedOnStandardError) {
  folder_.WriteGrid("s", 20, slope);
  folder_.WriteBlocks("s.brk", "BREAKLINE",
                      {{{2.5, 10.5, 0}, {17.5, 10.5, 0}}, {{10.5, 2.5, 0}, {10.5, 17.5, 0}}});
  const ProgramRun result = run({commandLine("0^1^0")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.standardError.find("constraint segment not inserted: break line 2 of the constraints, from vertex "
                                      "1 (10.500, 2.500) vertex 2 (10.500, 17.500): it crosses a constraint segment "
                                      "inserted before it"),
            std::string::npos)
      << result.standardError;
}

// Survey files, each with its text, written over a good grid of points.
struct RefusedPointCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string flags;
  std::string point;        // how the message names the point
  std::string coordinates;  // and its coordinates, in the full-stop form
};

void PrintTo(const RefusedPointCase& c, std::ostream* out) { *out << c.name; }

class QvnModsurfRefusedPoints : public QvnModsurf, public testing::WithParamInterface<RefusedPointCase> {};

// A point that is not a number, lies beyond what doubles resolve to the millimetre
// (2^31 on), or has an elevation that is not a number, is named, with its file, and
// nothing is built: the triangulation refused it with no more than an error code, and
// a NaN or infinity that was not the first point came through into the surface. So is
// a number past the range of a 64-bit float (1e400), in any field: the reading of the
// point file ended there, and the surface of the points before it was written with
// exit 0; a vertex took the coordinates of the vertex before it.
TEST_P(QvnModsurfRefusedPoints, AreNamedAndNothingIsBuilt) {
  const RefusedPointCase& c = GetParam();
  folder_.WriteGrid("s", 10, slope);
  folder_.Write("s.dsp", "an earlier surface");
  for (const auto& [file, text] : c.files) folder_.Write(file, text);
  const std::map<std::string, std::string> before = contents();
  const ProgramRun result = run({commandLine(c.flags)});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(contents(), before);
  EXPECT_NE(result.standardError.find("No surface was built: " + c.point + " " + InUsersForm(c.coordinates) +
                                      " is not a survey point: x and y must be numbers below 2147483648 in size, "
                                      "z a number"),
            std::string::npos)
      << result.standardError;
}

// A number too small for a 64-bit float to hold is the 0 it rounds to: a real
// coordinate, not a refusal.
TEST_F(QvnModsurf, NumberTooSmallToHoldReadsAsZero) {
  folder_.WriteGrid("s", 10, slope);
  ASSERT_EQ(run({commandLine("0^0^0")}).exitStatus, 0);
  const std::map<std::string, std::string> plain = contents();
  std::string points = plain.at("s.xyz");
  points.replace(0, points.find(' '), "1e-400");  // the first point, (0, 0)
  folder_.Write("s.xyz", points);
  const ProgramRun result = run({commandLine("0^0^0")});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(contents().at("s.dsp"), plain.at("s.dsp"));
}

// A point line short of its elevation (or of y and z) is named and nothing is built:
// the reading ended there, and the surface of the points before it was written with
// exit 0, the rest of the survey dropped without a word.
TEST_F(QvnModsurf, PointLineWithoutItsThreeFieldsIsNamedAndNothingIsBuilt) {
  for (const auto& [line, fields] : {std::pair{"5 5", "2"}, std::pair{"5", "1"}}) {
    folder_.Write("s.xyz", std::string("1 1 5\r\n2 1 5\r\n1 2 5\r\n\r\n") + line + "\r\n2 2 5\r\n3 1 5\r\n");
    folder_.Write("s.dsp", "an earlier surface");
    const std::map<std::string, std::string> before = contents();
    const ProgramRun result = run({commandLine("0^0^0")});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(contents(), before);
    EXPECT_NE(result.standardError.find(std::string("No surface was built: point 4 of s.xyz has ") + fields +
                                        " of the three fields x y z"),
              std::string::npos)
        << result.standardError;
  }
}

// Every point at about 1e11 m: a survey whose coordinates doubles do not resolve.
std::string farSurvey() {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(3);
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 10; ++x) text << 1e11 + x * 0.01 << ' ' << 1e11 + y * 0.01 << " 10\r\n";
  }
  return text.str();
}

INSTANTIATE_TEST_SUITE_P(
    SurveyFiles, QvnModsurfRefusedPoints,
    testing::Values(
        RefusedPointCase{"xyz_line_1e308",
                         {{"s.xyz", "1 1 5\r\n2 1 5\r\n1e308 2.5 5\r\n1 2 5\r\n"}},
                         "0^0^0",
                         "point 3 of s.xyz", "(1E+308 2.5 5)"},
        RefusedPointCase{"xyz_every_point_past_the_range", {{"s.xyz", farSurvey()}}, "1^1^1",
                         "point 1 of s.xyz", "(100000000000 100000000000 10)"},
        RefusedPointCase{"xyz_minus_2_to_the_31", {{"s.xyz", "1 1 5\r\n2 1 5\r\n1 -2147483648 5\r\n"}}, "0^0^0",
                         "point 3 of s.xyz", "(1 -2147483648 5)"},
        RefusedPointCase{"bnd_vertex_3e9", {{"s.bnd", "ZONA_INC\r\n0 0 0\r\n10 0 0\r\n10 3e9 0\r\n0 10 0\r\n"}},
                         "1^0^0", "vertex 3 of boundary 1 of s.bnd", "(10 3000000000 0)"},
        RefusedPointCase{"brk_second_line_1e300",
                         {{"s.brk", "BREAKLINE\r\n1 1 0\r\n2 2 0\r\nBREAKLINE\r\n3 3 0\r\n-1e300 4 0\r\n"}},
                         "0^1^0",
                         "vertex 2 of break line 2 of s.brk", "(-1E+300 4 0)"},
        RefusedPointCase{"exc_after_two_break_lines",
                         {{"s.brk", "BREAKLINE\r\n1 1 0\r\n2 2 0\r\nBREAKLINE\r\n3 3 0\r\n4 4 0\r\n"},
                          {"s.exc", "ZONA_EXC\r\n2 2 0\r\n4 1e10 0\r\n4 4 0\r\n"}},
                         "0^1^1",
                         "vertex 2 of exclusion zone 1 of s.exc", "(4 10000000000 0)"},
        RefusedPointCase{"xyz_line_4_of_9_past_the_range",
                         {{"s.xyz", "1 1 5\r\n2 1 5\r\n1 2 5\r\n1e400 5 5\r\n2 2 5\r\n3 1 5\r\n3 2 5\r\n3 3 5\r\n"
                                    "1 3 5\r\n"}},
                         "0^0^0", "point 4 of s.xyz", "(Inf 5 5)"},
        RefusedPointCase{"xyz_lf_lines_y_past_the_range_below",
                         {{"s.xyz", "1 1 5\n2 1 5\n1 2 5\n5 -1e400 5\n2 2 5\n"}},
                         "0^0^0", "point 4 of s.xyz", "(5 -Inf 5)"},
        RefusedPointCase{"xyz_third_field_past_the_range",
                         {{"s.xyz", "1 1 5\r\n2 1 5\r\n1 2 5\r\n2 2 1E+400\r\n"}},
                         "0^0^0", "point 4 of s.xyz", "(2 2 Inf)"},
        RefusedPointCase{"bnd_vertex_past_the_range",
                         {{"s.bnd", "ZONA_INC\r\n0 0 0\r\n10 0 0\r\n1e400 10 0\r\n0 10 0\r\n"}},
                         "1^0^0", "vertex 3 of boundary 1 of s.bnd", "(Inf 10 0)"},
        RefusedPointCase{"brk_vertex_past_the_range",
                         {{"s.brk", "BREAKLINE\r\n1 1 0\r\n2 2 0\r\nBREAKLINE\r\n3 3 0\r\n4 -1e400 0\r\n"}},
                         "0^1^0", "vertex 2 of break line 2 of s.brk", "(4 -Inf 0)"},
        RefusedPointCase{"exc_vertex_past_the_range",
                         {{"s.exc", "ZONA_EXC\n2 2 0\n4 2 0\n4 4 1e400\n"}},
                         "0^0^1", "vertex 3 of exclusion zone 1 of s.exc", "(4 4 Inf)"}),
    [](const testing::TestParamInfo<RefusedPointCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
