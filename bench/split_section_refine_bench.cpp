// Speed of the horizontal splits, the cross-sections and a refinement pass on survey-size
// surfaces: a million triangles for the operations that keep the triangles, a hundred
// thousand for those that triangulate anew.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#include "bench/grid_surface.h"
#include "surface/geometry/point_list.h"
#include "surface/support/collection.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

// A grid surface of columns x rows cells on rolling ground of about 40 m of relief.
std::shared_ptr<TriangleMesh> rollingGround(int columns, int rows) {
  return bench::GridSurface(columns, rows, 0, 0, 0.3, 1, [](double x, double y, int, int) {
    return 100 + 10 * std::sin(x / 37) + 10 * std::cos(y / 53) + 0.01 * x;
  });
}

// The surface of state.range(0) thousand triangles, built once.
const std::shared_ptr<TriangleMesh>& surfaceOf(const benchmark::State& state) {
  static std::map<std::int64_t, std::shared_ptr<TriangleMesh>> built;
  const std::int64_t thousands = state.range(0);
  auto& mesh = built[thousands];
  if (!mesh) mesh = thousands >= 1000 ? rollingGround(1000, 500) : rollingGround(250, 200);
  return mesh;
}

void BM_HorizontalSplitSimple(benchmark::State& state) {
  const auto& mesh = surfaceOf(state);
  for (auto _ : state) {
    std::shared_ptr<TriangleMesh> lower, upper;
    mesh->HorizontalSplitSimple(100, lower, upper);
    benchmark::DoNotOptimize(lower->TriangleCount + upper->TriangleCount);
  }
}
BENCHMARK(BM_HorizontalSplitSimple)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_HorizontalSplit(benchmark::State& state) {
  const auto& mesh = surfaceOf(state);
  for (auto _ : state) {
    std::shared_ptr<TriangleMesh> lower, upper;
    mesh->HorizontalSplit(100, lower, upper);
    benchmark::DoNotOptimize(lower->TriangleCount + upper->TriangleCount);
  }
}
BENCHMARK(BM_HorizontalSplit)->Arg(100)->Unit(benchmark::kMillisecond);

// A closed ring of `count` points round (cx, cy), its radius rippling about `radius`.
std::shared_ptr<PointList> ringOf(cEnumModel model, double cx, double cy, double radius, int count) {
  auto ring = std::make_shared<PointList>();
  ring->Model = model;
  for (int k = 0; k <= count; ++k) {
    const double angle = (k % count) * 2 * 3.14159265358979 / count;
    const double r = radius * (1 + 0.1 * std::sin(7 * angle));
    ring->AddVertex(cx + r * std::cos(angle), cy + r * std::sin(angle), 0);
  }
  return ring;
}

// The same split within a boundary of 400 points holding two holes of 100.
void BM_HorizontalSplitBounded(benchmark::State& state) {
  const auto& mesh = surfaceOf(state);
  auto rings = std::make_shared<Collection<PointList>>();
  rings->Add(ringOf(csHull, 125, 100, 85, 400));
  rings->Add(ringOf(csHole, 90, 100, 20, 100));
  rings->Add(ringOf(csHole, 160, 100, 20, 100));
  for (auto _ : state) {
    std::shared_ptr<TriangleMesh> lower, upper;
    mesh->HorizontalSplit(100, lower, upper, rings);
    benchmark::DoNotOptimize(lower->TriangleCount + upper->TriangleCount);
  }
}
BENCHMARK(BM_HorizontalSplitBounded)->Arg(100)->Unit(benchmark::kMillisecond);

// One section from corner to corner through 50 vertices.
void BM_LongCrossSection(benchmark::State& state) {
  const auto& mesh = surfaceOf(state);
  double x0, y0, z0, x1, y1, z1;
  mesh->GetExtents(x0, y0, z0, x1, y1, z1);
  PointList polyline;
  for (int k = 0; k <= 50; ++k) {
    const double f = k / 50.0;
    polyline.AddVertex(x0 + f * (x1 - x0), y0 + f * (y1 - y0) + (k % 2) * 3, 0);
  }
  mesh->InterpolateZ(x0, y0);  // the first query builds the grid
  for (auto _ : state) benchmark::DoNotOptimize(mesh->GetCrossSection(polyline)->count);
}
BENCHMARK(BM_LongCrossSection)->Arg(1000)->Unit(benchmark::kMillisecond);

// A road's sections: 200 cross-sections of 40 m, every 2 m along the surface.
void BM_ManyShortCrossSections(benchmark::State& state) {
  const auto& mesh = surfaceOf(state);
  mesh->InterpolateZ(0, 0);
  for (auto _ : state) {
    std::int64_t points = 0;
    for (int k = 0; k < 200; ++k) {
      PointList polyline;
      polyline.AddVertex(100 + 2 * k, 230, 0);
      polyline.AddVertex(100 + 2 * k, 270, 0);
      points += mesh->GetCrossSection(polyline)->count;
    }
    benchmark::DoNotOptimize(points);
  }
}
BENCHMARK(BM_ManyShortCrossSections)->Arg(1000)->Unit(benchmark::kMillisecond);

// Mode 1 (every side's midpoint) and mode 0 (every incircle's centre).
void BM_MultiPass(benchmark::State& state) {
  const auto& mesh = surfaceOf(state);
  const auto mode = static_cast<std::int32_t>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(mesh->MultiPass(nullptr, 0, mode)->PointCount);
}
BENCHMARK(BM_MultiPass)->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qorven

BENCHMARK_MAIN();
