// Every constraint segment becomes edges of the surface, whatever crosses it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"
#include "tests/support/generators.h"
#include "tests/support/mesh_checks.h"

namespace qorven {
namespace {

using test::ListOf;
using test::PlanSegment;

constexpr double pi = 3.141592653589793;

std::vector<PlanSegment> segmentsOf(const std::vector<std::shared_ptr<PointList>>& lists) {
  std::vector<PlanSegment> segments;
  for (const auto& list : lists) {
    for (std::int32_t i = 1; i < list->count; ++i) {
      double x1, y1, z1, x2, y2, z2;
      list->GetPoint(i, x1, y1, z1);
      list->GetPoint(i + 1, x2, y2, z2);
      segments.push_back({{x1, y1}, {x2, y2}});
    }
  }
  return segments;
}

// Relative to the first vertex, so that rings far from the origin keep their digits.
double ringArea(const PointList& ring) {
  double area = 0, x0, y0, z0;
  ring.GetPoint(1, x0, y0, z0);
  for (std::int32_t i = 1; i < ring.count; ++i) {
    double x1, y1, z1, x2, y2, z2;
    ring.GetPoint(i, x1, y1, z1);
    ring.GetPoint(i + 1, x2, y2, z2);
    area += (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  }
  return std::fabs(area) / 2;
}

double planArea(const TriangleMesh& mesh) {
  double area = 0;
  for (const auto& t : test::TrianglesOf(mesh)) area += std::fabs(test::SignedArea2(t.A, t.B, t.C)) / 2;
  return area;
}

// A closed ring around (cx, cy): `corners` vertices at radii drawn from [inner, outer]
// (a star when they alternate), or a comb with `corners` teeth.
std::shared_ptr<PointList> star(cEnumModel model, double cx, double cy, double inner, double outer, int corners,
                                std::mt19937& random) {
  std::uniform_real_distribution<double> jitter(0.8, 1.0);
  auto ring = std::make_shared<PointList>();
  ring->Model = model;
  for (int k = 0; k < 2 * corners; ++k) {
    const double a = pi * k / corners;
    const double r = (k % 2 == 0 ? outer : inner) * jitter(random);
    ring->AddVertex(cx + r * std::cos(a), cy + r * std::sin(a), 100);
  }
  double x, y, z;
  ring->GetPoint(1, x, y, z);
  ring->AddVertex(x, y, z);
  return ring;
}

std::shared_ptr<PointList> comb(cEnumModel model, double x0, double y0, int teeth, double width, double height) {
  auto ring = std::make_shared<PointList>();
  ring->Model = model;
  ring->AddVertex(x0, y0, 100);
  ring->AddVertex(x0 + teeth * 2 * width, y0, 100);
  for (int k = teeth; k > 0; --k) {
    const double right = x0 + k * 2 * width;
    ring->AddVertex(right, y0 + height, 100);
    ring->AddVertex(right - width, y0 + height, 100);
    ring->AddVertex(right - width, y0 + height / 5, 100);
    ring->AddVertex(right - 2 * width, y0 + height / 5, 100);
  }
  ring->AddVertex(x0, y0, 100);
  return ring;
}

struct Built {
  std::shared_ptr<TriangleMesh> mesh;
  cExitCodes code;
  std::string refused;  // the refused segments, one a line
};

Built build(PointList& points, const std::vector<std::shared_ptr<PointList>>& lists) {
  auto cCon = std::make_shared<Collection<PointList>>();
  for (const auto& list : lists) cCon->Add(list);
  Triangulator triangulator;
  triangulator.Initialise(points, cCon);
  Built built{triangulator.GetTriangleMesh(), triangulator.LastErrorCode, ""};
  for (const RefusedSegment& r : triangulator.RefusedSegments) {
    built.refused += std::to_string(r.Item) + "/" + std::to_string(r.Vertex) + ": " + r.Reason + "\n";
  }
  return built;
}

void expectHonoured(const Built& built, const std::vector<PlanSegment>& segments) {
  ASSERT_TRUE(built.mesh);
  EXPECT_EQ(built.code, ecNoErrors) << built.refused;
  EXPECT_TRUE(test::SegmentsAreEdges(*built.mesh, segments));
  EXPECT_TRUE(test::NoOverlaps(*built.mesh));
  EXPECT_TRUE(test::AllClockwise(*built.mesh));
}

// Long break lines over scattered points: bands across the survey, inside its
// outline, that do not meet.
TEST(ConstraintsHonoured, LongBreakLinesOverScatteredPoints) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    auto points = test::RandomPoints(1500, seed, 1000);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> wobble(-40, 40);
    std::vector<std::shared_ptr<PointList>> lines;
    for (int band = 1; band <= 4; ++band) {
      auto line = std::make_shared<PointList>();
      line->Model = cspath;
      for (int k = 0; k <= 3; ++k) line->AddVertex(60.5 + k * 290 + wobble(random), band * 200 + wobble(random), 5);
      lines.push_back(line);
    }
    const auto segments = segmentsOf(lines);
    const auto built = build(*points, lines);
    expectHonoured(built, segments);
    EXPECT_TRUE(test::ConstrainedDelaunay(*built.mesh, segments));
    EXPECT_TRUE(test::EveryPointUsed(*built.mesh));
  }
}

// Star- and comb-shaped boundaries with a hole: every side is an edge, the surface
// covers the boundary less the hole exactly, and it is constrained Delaunay.
TEST(ConstraintsHonoured, StarAndCombBoundariesWithHoles) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    auto points = test::RandomPoints(2000, seed + 10, 1000);
    std::mt19937 random(seed);
    const bool isComb = seed % 2 == 0;
    auto boundary = isComb ? comb(csHull, 50.5, 100.5, 6, 70.25, 800) : star(csHull, 500, 500, 180, 470, 12, random);
    auto hole = star(csHole, isComb ? 120 : 480, isComb ? 200 : 520, 30, 70, 6, random);
    const auto segments = segmentsOf({boundary, hole});
    const auto built = build(*points, {boundary, hole});
    expectHonoured(built, segments);
    const double expected = ringArea(*boundary) - ringArea(*hole);
    EXPECT_NEAR(planArea(*built.mesh), expected, expected * 1e-9);
    EXPECT_TRUE(test::ConstrainedDelaunay(*built.mesh, segments));
  }
}

// Random surveys at the origin and in projected coordinates: a star boundary with a
// hole, a comb boundary, break lines alone, or a star with break lines inside it.
// Seeds 209 (a comb side along the points' outline) and 786 (a vertex whose crossed
// triangles touch the segment in two separate fans) once failed.
TEST(ConstraintsHonoured, RandomSurveys) {
  std::vector<std::uint32_t> seeds = {209, 786};
  for (std::uint32_t seed = 1; seed <= 40; ++seed) seeds.push_back(seed);
  for (const std::uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const double ox = seed % 3 == 0 ? 0 : seed % 3 == 1 ? 512345.678 : 4512345.25;
    const double oy = seed % 3 == 0 ? 0 : 4712345.5;
    const int n = 300 + static_cast<int>(unit(random) * 3000);
    auto points = std::make_shared<PointList>();
    for (int i = 0; i < n; ++i) points->AddVertex(ox + unit(random) * 1000, oy + unit(random) * 1000, 100 + unit(random) * 10);
    const auto list = [&](cEnumModel model, const std::vector<PlanPoint>& vertices) {
      auto l = std::make_shared<PointList>();
      l->Model = model;
      for (const PlanPoint& p : vertices) l->AddVertex(p.X, p.Y, 100);
      return l;
    };
    std::vector<std::shared_ptr<PointList>> lists;
    const int kind = static_cast<int>(seed % 4);  // star and hole, comb, break lines, star with break lines
    double expectedArea = 0;
    if (kind == 0 || kind == 3) {
      const int corners = 5 + static_cast<int>(unit(random) * 15);
      std::vector<PlanPoint> outline, hole;
      for (int k = 0; k < 2 * corners; ++k) {
        const double a = pi * k / corners;
        const double r = (k % 2 == 0 ? 470 : 150 + unit(random) * 200) * (0.8 + 0.2 * unit(random));
        outline.push_back({ox + 500 + r * std::cos(a), oy + 500 + r * std::sin(a)});
      }
      outline.push_back(outline.front());
      for (int k = 0; k < 12; ++k) {
        const double a = 2 * pi * k / 12, r = 40 + 30 * unit(random);
        hole.push_back({ox + 500 + r * std::cos(a), oy + 500 + r * std::sin(a)});
      }
      hole.push_back(hole.front());
      lists = {list(csHull, outline), list(csHole, hole)};
      expectedArea = ringArea(*lists[0]) - ringArea(*lists[1]);
    } else if (kind == 1) {
      lists = {comb(csHull, ox + 50.5, oy + 60.5, 3 + static_cast<int>(seed % 6), 900.0 / (2 * (3 + seed % 6)), 850)};
      expectedArea = ringArea(*lists[0]);
    }
    if (kind == 2 || kind == 3) {
      for (int band = 0; band < 3; ++band) {
        std::vector<PlanPoint> line;
        // Inside the star's inner circle and clear of its hole, or across the survey.
        const double y = kind == 3 ? oy + 410 + band * 5 : oy + 350 + band * 100 + unit(random) * 40;
        for (int k = 0; k <= 2; ++k) {
          line.push_back(kind == 3 ? PlanPoint{ox + 440 + k * 60 + unit(random) * 2, y + unit(random) * 4}
                                   : PlanPoint{ox + 320 + k * 180 + unit(random) * 30, y + unit(random) * 60});
        }
        lists.push_back(list(cspath, line));
      }
    }
    const auto built = build(*points, lists);
    const auto segments = segmentsOf(lists);
    expectHonoured(built, segments);
    if (expectedArea > 0) {
      EXPECT_NEAR(planArea(*built.mesh), expectedArea, expectedArea * 1e-9);
    }
    if (kind == 2) {
      EXPECT_TRUE(test::EveryPointUsed(*built.mesh));
    }
    EXPECT_TRUE(test::ConstrainedDelaunay(*built.mesh, segments));
  }
}

// On a grid, segments along grid lines run through its points and go in piece by
// piece; segments across them cut its cells.
TEST(ConstraintsHonoured, GridWithConstraintsAlongAndAcrossItsLines) {
  auto points = test::GridPoints(30, 30, 1);
  auto along = ListOf(cspath, {{2, 10, 5}, {25, 10, 5}, {25, 27, 5}});
  auto diagonal = ListOf(cspath, {{3, 3, 5}, {20, 20, 5}});
  auto across = ListOf(cspath, {{3.3, 14.7, 5}, {21.6, 23.2, 5}});
  const auto built = build(*points, {along, diagonal, across});
  ASSERT_TRUE(built.mesh);
  EXPECT_EQ(built.code, ecNoErrors);
  EXPECT_TRUE(test::NoOverlaps(*built.mesh));
  // Pieces between the grid points each segment runs through.
  std::vector<PlanSegment> pieces;
  for (int x = 2; x < 25; ++x) pieces.push_back({{x * 1.0, 10}, {x + 1.0, 10}});
  for (int y = 10; y < 27; ++y) pieces.push_back({{25, y * 1.0}, {25, y + 1.0}});
  for (int k = 3; k < 20; ++k) pieces.push_back({{k * 1.0, k * 1.0}, {k + 1.0, k + 1.0}});
  pieces.push_back({{3.3, 14.7}, {21.6, 23.2}});
  EXPECT_TRUE(test::SegmentsAreEdges(*built.mesh, pieces));
  EXPECT_TRUE(test::ConstrainedDelaunay(*built.mesh, pieces));
}

// The triangles of the surface as point indexes, first corner first, one a line
// after its position, where they differ from those of the other surface.
std::vector<std::string> trianglesChanged(const TriangleMesh& from, const TriangleMesh& to) {
  std::vector<std::string> changed;
  for (std::int32_t t = 1; t <= to.TriangleCount; ++t) {
    std::int32_t a, b, c, fromA = 0, fromB = 0, fromC = 0;
    to.GetTriangleIndexes(t, a, b, c);
    if (t <= from.TriangleCount) from.GetTriangleIndexes(t, fromA, fromB, fromC);
    if (a != fromA || b != fromB || c != fromC) {
      changed.push_back(std::to_string(t) + ": " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
  }
  return changed;
}

// A break line across a regular grid crosses dozens of cells whose four corners lie
// on one circle: the flips that make it an edge, and those that make the triangles
// beside it Delaunay again, meet ties. Flipping the co-circular cells as well after
// each segment gave another table that passed every other check; the table is
// pinned where the break line changed it, and is the surface of the same vertices
// without the break line everywhere else.
TEST(ConstraintsHonoured, ABreakLineAcrossARegularGridGivesItsOwnTriangleTable) {
  const std::vector<PlanPoint> vertices = {{1.5, 1.5}, {21.5, 1.5}, {21.5, 3.5}, {1.5, 3.5}, {1.5, 5.5}, {21.5, 5.5}};
  auto line = std::make_shared<PointList>();
  line->Model = cspath;
  auto withVertices = test::GridPoints(24, 8, 1);
  for (const PlanPoint& v : vertices) {
    line->AddVertex(v.X, v.Y, 5);
    withVertices->AddVertex(v.X, v.Y, 5);
  }
  const Built constrained = build(*test::GridPoints(24, 8, 1), {line});
  const Built unconstrained = build(*withVertices, {});
  const auto segments = segmentsOf({line});
  expectHonoured(constrained, segments);
  EXPECT_TRUE(test::ConstrainedDelaunay(*constrained.mesh, segments));
  ASSERT_TRUE(unconstrained.mesh);
  ASSERT_EQ(constrained.mesh->PointCount, unconstrained.mesh->PointCount);
  for (std::int32_t i = 1; i <= constrained.mesh->PointCount; ++i) {
    double x1, y1, z1, x2, y2, z2;
    constrained.mesh->GetPoint(i, x1, y1, z1);
    unconstrained.mesh->GetPoint(i, x2, y2, z2);
    ASSERT_TRUE(x1 == x2 && y1 == y2) << "point " << i;
  }
  ASSERT_EQ(constrained.mesh->TriangleCount, unconstrained.mesh->TriangleCount);
  EXPECT_EQ(trianglesChanged(*unconstrained.mesh, *constrained.mesh), (std::vector<std::string>{
      "30: 46 19 39", "38: 37 17 33", "39: 17 18 23", "40: 17 12 18", "42: 17 23 22", "43: 18 12 13", "46: 18 32 23",
      "50: 39 19 29", "52: 35 20 19", "54: 34 18 24", "55: 19 21 29", "59: 17 31 26", "60: 38 18 34", "64: 33 17 22",
      "66: 40 31 17", "68: 43 32 18", "70: 45 40 17", "74: 44 43 18", "76: 67 19 55", "78: 182 177 181",
      "82: 69 18 63", "85: 48 18 38", "88: 72 65 17", "89: 36 35 19", "90: 51 36 19", "92: 182 172 177",
      "94: 49 17 37", "97: 65 54 17", "100: 55 19 46", "102: 71 19 67", "105: 53 51 19", "106: 54 45 17",
      "108: 57 17 49", "111: 56 44 18", "112: 58 18 48", "114: 63 18 58", "119: 91 82 17", "121: 89 19 83",
      "122: 62 56 18", "132: 96 90 18", "134: 75 17 61", "138: 60 53 19", "139: 74 60 19", "141: 61 17 57",
      "142: 73 62 18", "145: 76 18 69", "146: 83 19 71", "149: 82 72 17", "150: 77 17 75", "154: 78 73 18",
      "155: 79 74 19", "158: 169 172 182", "160: 99 91 17", "161: 95 19 89", "162: 85 18 76", "165: 84 17 77",
      "167: 87 79 19", "168: 90 78 18", "177: 164 175 181", "179: 104 99 17", "180: 100 19 95", "183: 98 18 85",
      "184: 93 17 84", "185: 100 111 182", "189: 101 18 98", "192: 181 185 187", "193: 94 87 19", "195: 107 94 19",
      "198: 170 176 180", "199: 102 18 180", "202: 102 96 18", "203: 104 17 181", "207: 108 181 121",
      "209: 103 17 93", "210: 101 115 180", "213: 103 181 17", "214: 101 180 18", "217: 100 182 19",
      "221: 107 19 182", "223: 181 177 167", "228: 111 122 182", "229: 161 180 165", "233: 109 180 120",
      "234: 104 181 108", "235: 102 180 109", "236: 128 139 182", "238: 103 113 181", "241: 110 182 116",
      "243: 115 117 180", "245: 126 135 180", "248: 180 178 165", "251: 121 181 129", "253: 107 182 110",
      "254: 129 181 134", "257: 122 128 182", "261: 113 119 181", "262: 120 180 124", "265: 116 182 131",
      "266: 140 181 153", "267: 117 126 180", "271: 162 181 167", "274: 139 145 182", "277: 119 127 181",
      "278: 127 138 181", "281: 182 181 187", "282: 124 180 133", "285: 148 160 182", "286: 133 180 146",
      "290: 135 144 180", "291: 134 181 140", "292: 131 182 132", "293: 182 166 158", "295: 182 174 166",
      "299: 144 152 180", "301: 132 182 143", "302: 138 147 181", "305: 145 148 182", "306: 151 180 161",
      "315: 146 180 151", "316: 153 181 162", "318: 143 182 155", "320: 147 149 181", "321: 149 159 181",
      "324: 156 170 180", "327: 160 169 182", "328: 152 156 180", "329: 155 182 158", "332: 159 164 181"}));
}

}  // namespace
}  // namespace qorven
