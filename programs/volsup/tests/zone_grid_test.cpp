// The grid method against volumes worked out apart: surfaces made of one plane each
// give exact cut and fill whatever the step, the zone's shape and where the surfaces
// end; a pyramid against a level converges as the step shrinks. Surveys at projected
// coordinates and real elevations, zones read from a zone file.
#include "programs/volsup/zone_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "programs/volsup/grid_step.h"
#include "programs/volsup/grid_volumes.h"
#include "programs/volsup/surface_outline.h"
#include "programs/volsup/tests/volume_fixture.h"
#include "programs/volsup/volume_zones.h"
#include "programs/volsup/zone_boundaries.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using testing_support::PlaneSurface;
using testing_support::TempFolder;

// Every place below is given from this corner.
constexpr double kX0 = 500000;
constexpr double kY0 = 1100000;

// ==== The volumes worked out apart, on polygons in coordinates from the corner ====

using Polygon = std::vector<PlanPoint>;

// a + b x + c y.
struct Linear {
  double a, b, c;
  double operator()(double x, double y) const { return a + b * x + c * y; }
};

// The part of the polygon where f >= 0 (a polygon that is not convex may come back
// with edges run twice along the line f = 0, which add no area).
Polygon clip(const Polygon& polygon, const Linear& f) {
  Polygon kept;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const PlanPoint& p = polygon[i];
    const PlanPoint& q = polygon[(i + 1) % polygon.size()];
    const double fp = f(p.X, p.Y), fq = f(q.X, q.Y);
    if (fp >= 0) kept.push_back(p);
    if ((fp < 0) != (fq < 0)) {
      const double t = fp / (fp - fq);
      kept.push_back(PlanPoint{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)});
    }
  }
  return kept;
}

struct Rect {
  double x0, y0, x1, y1;
};

Polygon clip(Polygon polygon, const Rect& r) {
  for (const Linear& side : {Linear{-r.x0, 1, 0}, Linear{r.x1, -1, 0}, Linear{-r.y0, 0, 1}, Linear{r.y1, 0, -1}}) {
    polygon = clip(polygon, side);
  }
  return polygon;
}

// The integral of f over the polygon, from its area and first moments.
double integral(const Polygon& polygon, const Linear& f) {
  double area = 0, mx = 0, my = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const PlanPoint& p = polygon[i];
    const PlanPoint& q = polygon[(i + 1) % polygon.size()];
    const double cross = p.X * q.Y - q.X * p.Y;
    area += cross / 2;
    mx += (p.X + q.X) * cross / 6;
    my += (p.Y + q.Y) * cross / 6;
  }
  return std::fabs(f.a * area + f.b * mx + f.c * my);
}

struct Volumes {
  double cut, fill;
};

// Where f > 0 over the region, and where f < 0.
Volumes exactVolumes(const Polygon& region, const Linear& f) {
  return Volumes{integral(clip(region, f), f), integral(clip(region, Linear{-f.a, -f.b, -f.c}), f)};
}

// ==== The surveys ====

// The zone as the CAD host writes it into the zone file, read back.
std::shared_ptr<PointList> zoneFromFile(const Polygon& zone) {
  TempFolder folder;
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(3) << "ZONA_VOL\r\n";
  for (const PlanPoint& p : zone) text << kX0 + p.X << ' ' << kY0 + p.Y << " 0.000\r\n";
  const auto zones = ReadVolumeZones(folder.Write("zonasvol.txt", text.str()));
  return zones->Item(1);
}

std::shared_ptr<TriangleMesh> plane(const std::string& name, const Rect& r, int cells, const Linear& z) {
  return PlaneSurface(name, kX0 + r.x0, kY0 + r.y0, kX0 + r.x1, kY0 + r.y1, cells,
                      [z](double x, double y) { return z(x - kX0, y - kY0); });
}

// A plane rising 5 % to the east and 2 % to the north, and the level it crosses.
constexpr Linear kTilted{2530, 0.05, 0.02};
constexpr double kLevel = 2537.3;

// Cut and fill of the grid over the zone, at the step (0: the automatic one).
Volumes gridVolumes(const PointList& zone, double step, const std::vector<const SurfaceOutline*>& outlines,
                    const ElevationDifference& difference) {
  const ZoneExtents extents = ExtentsOf(zone);
  if (step == 0) step = AutomaticGridStep(extents);
  CheckGridStep(step, extents, testing_support::VolumeTexts());
  const ZoneGrid grid = TriangulateZone(zone, step, outlines, outlines.size() > 1, {});
  const CutFillSums sums =
      GridVolumes(grid, PointDifferences(grid, difference, [](auto, auto) {}), difference, nullptr, [](auto, auto) {});
  return Volumes{sums.Cut, -sums.Fill};
}

void expectExact(const Volumes& got, const Volumes& expected, const std::string& what) {
  const double scale = expected.cut + expected.fill;
  EXPECT_NEAR(got.cut, expected.cut, 1e-9 * scale) << what << " cut";
  EXPECT_NEAR(got.fill, expected.fill, 1e-9 * scale) << what << " fill";
}

// A plane surface over `extent` of cells x cells squares, without the triangles in
// `hole` (which follows the cells): a hole inside it, or a notch in its edge.
struct Shape {
  Rect extent;
  int cells;
  Rect hole{0, 0, 0, 0};
};

std::shared_ptr<TriangleMesh> plane(const std::string& name, const Shape& shape, const Linear& z) {
  const auto whole = plane(name, shape.extent, shape.cells, z);
  auto mesh = std::make_shared<TriangleMesh>();
  for (std::int32_t t = 1; t <= whole->TriangleCount; ++t) {
    double x1, y1, z1, x2, y2, z2, x3, y3, z3;
    whole->GetTriangle(t, x1, y1, z1, x2, y2, z2, x3, y3, z3);
    const double xc = (x1 + x2 + x3) / 3 - kX0, yc = (y1 + y2 + y3) / 3 - kY0;
    const Rect& h = shape.hole;
    if (h.x0 < xc && xc < h.x1 && h.y0 < yc && yc < h.y1) continue;
    mesh->AddTriangle(x1, y1, z1, 0, x2, y2, z2, 0, x3, y3, z3, 0);
  }
  mesh->Reindex();
  mesh->Tag = name;
  return mesh;
}

// The volumes over the part of the zone on the shapes: the zone clipped to their
// extents, less what falls in their holes.
Volumes exactVolumes(const Polygon& zone, const std::vector<Shape>& shapes, const Linear& f) {
  Polygon region = zone;
  for (const Shape& shape : shapes) region = clip(region, shape.extent);
  Volumes volumes = exactVolumes(region, f);
  for (std::size_t mask = 1; mask < (std::size_t{1} << shapes.size()); ++mask) {
    Polygon inHoles = region;
    int holes = 0;
    for (std::size_t k = 0; k < shapes.size(); ++k) {
      if ((mask >> k & 1) == 0) continue;
      inHoles = clip(inHoles, shapes[k].hole);
      ++holes;
    }
    const Volumes part = exactVolumes(inHoles, f);
    const double sign = holes % 2 == 1 ? -1 : 1;
    volumes.cut += sign * part.cut;
    volumes.fill += sign * part.fill;
  }
  return volumes;
}

struct Layout {
  std::string name;
  Polygon zone;
  Shape surface1;  // the tilted plane
  Shape surface2;  // the level plane
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class PlaneVolumes : public testing::TestWithParam<Layout> {};

TEST_P(PlaneVolumes, AreExactAtEveryStep) {
  const Layout& layout = GetParam();
  const auto zone = zoneFromFile(layout.zone);
  const auto tilted = plane("tilted", layout.surface1, kTilted);
  const auto level = plane("level", layout.surface2, Linear{kLevel, 0, 0});
  const SurfaceOutline outline1(*tilted);
  const SurfaceOutline outline2(*level);

  const Volumes betweenSurfaces =
      exactVolumes(layout.zone, {layout.surface1, layout.surface2}, Linear{kTilted.a - kLevel, kTilted.b, kTilted.c});
  const Volumes againstLevel =
      exactVolumes(layout.zone, {layout.surface1}, Linear{kLevel - kTilted.a, -kTilted.b, -kTilted.c});
  ASSERT_GT(betweenSurfaces.cut, 1000);
  ASSERT_GT(betweenSurfaces.fill, 1000);

  for (const double step : {3.0, 7.3, 20.0, 0.0}) {
    const std::string at = "step " + std::to_string(step);
    expectExact(gridVolumes(*zone, step, {&outline1, &outline2}, ElevationDifference(*tilted, *level)), betweenSurfaces,
                "two surfaces, " + at);
    expectExact(gridVolumes(*zone, step, {&outline1}, ElevationDifference(kLevel, *tilted)), againstLevel,
                "level, " + at);
  }
}

const Polygon kSquare{{0, 0}, {200, 0}, {200, 200}, {0, 200}};
const Rect kAround{-10, -10, 210, 210};  // 11 cells of 20 m

INSTANTIATE_TEST_SUITE_P(
    Zones, PlaneVolumes,
    testing::Values(
        Layout{"square_on_the_surfaces_edges", kSquare, {{0, 0, 200, 200}, 8}, {{0, 0, 200, 200}, 5}},
        Layout{"concave_l", {{0, 0}, {200, 0}, {200, 80}, {90, 80}, {90, 200}, {0, 200}}, {kAround, 8}, {kAround, 5}},
        // Clockwise, and closed by its first vertex as a zone file may give it.
        Layout{"slanted", {{30, 0}, {0, 160}, {170, 200}, {200, 40}, {30, 0}}, {kAround, 8}, {kAround, 5}},
        Layout{"wider_than_the_surfaces",
               {{-50, -50}, {250, -50}, {250, 250}, {-50, 250}},
               {{0, 0, 200, 200}, 8},
               {{0, 0, 200, 200}, 5}},
        Layout{"surface_over_part_of_the_zone", kSquare, {{0, -10, 110, 210}, 8}, {kAround, 5}},
        Layout{"concave_zone_across_both_edges",
               {{-40, 20}, {230, 0}, {150, 90}, {230, 210}, {-20, 180}},
               {{0, -30, 170, 230}, 8},
               {{20, 10, 240, 195}, 5}},
        Layout{"surface_with_a_hole", kSquare, {kAround, 11, {50, 70, 110, 130}}, {kAround, 5}},
        Layout{"level_plane_with_a_notch",
               {{30, 0}, {200, 40}, {170, 200}, {0, 160}},
               {kAround, 8},
               {kAround, 11, {130, 130, 210, 210}}}),
    [](const auto& p) { return p.param.name; });

// A zone 80 km long and at most 60 m wide: its long sides reach the triangulation cut
// at every grid line they cross, so that each is forced among a few triangles, and the
// volumes stay exact.
TEST(ThinZone, IsForcedPieceByPieceAndExact) {
  const Polygon thin{{20, 20}, {80, 80020}, {50, 80}};
  const auto zone = zoneFromFile(thin);
  const double step = 7.5;
  const GridLines grid = GridOver(ExtentsOf(*zone), step);
  const ZoneBoundaries boundaries = BoundariesOf(*zone, {}, grid);
  ASSERT_GT(boundaries.Ring.size(), 2 * 80000 / step);
  for (std::size_t k = 1; k < boundaries.Ring.size(); ++k) {
    const PlanPoint& p = boundaries.Ring[k - 1];
    const PlanPoint& q = boundaries.Ring[k];
    ASSERT_LE(std::fabs(q.X - p.X), step * (1 + 1e-9)) << k;
    ASSERT_LE(std::fabs(q.Y - p.Y), step * (1 + 1e-9)) << k;
  }

  const Rect cover{0, 0, 100, 80100};
  const auto tilted = plane("tilted", cover, 2, kTilted);
  const auto level = plane("level", cover, 1, Linear{kLevel + 400, 0, 0});
  const SurfaceOutline outline1(*tilted);
  const SurfaceOutline outline2(*level);
  expectExact(gridVolumes(*zone, step, {&outline1, &outline2}, ElevationDifference(*tilted, *level)),
              exactVolumes(thin, Linear{kTilted.a - kLevel - 400, kTilted.b, kTilted.c}), "thin zone");
}

// A pyramid of four faces on a 200 m square, 100 m high.
std::shared_ptr<TriangleMesh> pyramid() {
  auto mesh = std::make_shared<TriangleMesh>();
  const double base = 2500, apex = 2600;
  const double corners[5][2] = {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    mesh->AddTriangle(kX0 + corners[k][0], kY0 + corners[k][1], base, 0, kX0 + corners[k + 1][0],
                      kY0 + corners[k + 1][1], base, 0, kX0 + 100, kY0 + 100, apex, 0);
  }
  mesh->Reindex();
  mesh->Tag = std::string("pyramid");
  return mesh;
}

TEST(PyramidAgainstALevel, IsCloseAtTheAutomaticStepAndConverges) {
  // Below the level, where the faces lie under it, and above: with r the distance from
  // the axis over the half side (a = 100), the surface stands H (1 - r) over its base,
  // and the squares of one r hold 8 a^2 r dr.
  const double a = 100, H = 100, h = kLevel - 2500, r0 = 1 - h / H;
  const auto ring = [&](double r) { return 8 * a * a * (H * r * r * r / 3 - (H - h) * r * r / 2); };
  const Volumes exact{ring(1) - ring(r0), -ring(r0)};

  const auto zone = zoneFromFile({{-50, -50}, {250, -50}, {250, 250}, {-50, 250}});
  const auto surface = pyramid();
  const auto level = plane("level", Rect{-60, -60, 260, 260}, 3, Linear{kLevel, 0, 0});
  const SurfaceOutline outline(*surface);
  const SurfaceOutline levelOutline(*level);
  const auto error = [&](const Volumes& got) {
    return std::max(std::fabs(got.cut - exact.cut) / exact.cut, std::fabs(got.fill - exact.fill) / exact.fill);
  };
  std::vector<double> errors;
  for (const double step : {0.0, 20.0, 10.0, 5.0, 2.5}) {
    const Volumes level1 = gridVolumes(*zone, step, {&outline}, ElevationDifference(kLevel, *surface));
    // Two surfaces, the pyramid against a plane at the level: the same volumes the other
    // way round.
    const Volumes both = gridVolumes(*zone, step, {&outline, &levelOutline}, ElevationDifference(*surface, *level));
    EXPECT_NEAR(both.cut, level1.fill, 1e-9 * exact.cut) << step;
    EXPECT_NEAR(both.fill, level1.cut, 1e-9 * exact.cut) << step;
    errors.push_back(error(level1));
  }
  EXPECT_LT(errors[0], 1e-3);
  for (std::size_t k = 2; k < errors.size(); ++k) EXPECT_LT(errors[k], errors[k - 1]) << k;
  EXPECT_LT(errors.back(), errors[1] / 16);
}

}  // namespace
}  // namespace qorven
