// Contouring a surface of a million triangles at 100 levels, plain and smoothed, and a
// steep surface of 500,000 triangles at a 0.1 m interval: the terrain modeller contours
// whole surfaces for the CAD host. Run the fine interval alone in its process
// (--benchmark_filter=Fine) to read its own peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/grid_surface.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

constexpr int cells = 708;  // 708 x 708 cells of two triangles: 1 002 528 triangles

// Rolling terrain over a 708 m square at survey-like coordinates, on a grid of 1 m
// cells whose inner points are moved by up to 0.3 m.
std::shared_ptr<TriangleMesh> terrain() {
  auto mesh = std::make_shared<TriangleMesh>();
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  std::vector<VertexRecord> points;
  points.reserve(static_cast<std::size_t>(cells + 1) * (cells + 1));
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) {
      const bool inner = i > 0 && i < cells && j > 0 && j < cells;
      const double x = i + (inner ? jitter(rng) : 0);
      const double y = j + (inner ? jitter(rng) : 0);
      const double z = 120 + 40 * std::sin(x / 97) * std::cos(y / 131) + 15 * std::sin((x + 2 * y) / 41) + 0.02 * x;
      points.push_back({500000 + x, 4600000 + y, z, static_cast<double>(points.size() + 1)});
      mesh->AddPoint(points.back().X, points.back().Y, z);
    }
  }
  const auto add = [&](int a, int b, int c) {
    const VertexRecord& u = points[static_cast<std::size_t>(a)];
    const VertexRecord& v = points[static_cast<std::size_t>(b)];
    const VertexRecord& w = points[static_cast<std::size_t>(c)];
    mesh->AddTriangle(u.X, u.Y, u.Z, a + 1, v.X, v.Y, v.Z, b + 1, w.X, w.Y, w.Z, c + 1);
  };
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      const int sw = i * (cells + 1) + j;
      const int se = sw + cells + 1;
      add(sw, se, se + 1);
      add(sw, se + 1, sw + 1);
    }
  }
  return mesh;
}

TriangleMesh& sharedTerrain() {
  static const std::shared_ptr<TriangleMesh> mesh = terrain();
  return *mesh;
}

void contourAtHundredLevels(benchmark::State& state, clCurveMode mode) {
  TriangleMesh& mesh = sharedTerrain();
  double xmin, ymin, zmin, xmax, ymax, zmax;
  mesh.GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  const double interval = (zmax - zmin) / 100;
  std::int64_t vertices = 0;
  for (auto _ : state) {
    const auto lines = mesh.InterpolateCurveLevel(interval, -999, 2, mode);
    vertices = 0;
    for (const auto& line : *lines) vertices += line->count;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["triangles"] = mesh.TriangleCount;
  state.counters["lines"] = mesh.InterpolateCurveLevel(interval, -999, 2, mode)->Count();
  state.counters["vertices"] = static_cast<double>(vertices);
}

void BM_ContourPlain(benchmark::State& state) { contourAtHundredLevels(state, CL_PLAIN); }
BENCHMARK(BM_ContourPlain)->Unit(benchmark::kMillisecond);

void BM_ContourSmoothed(benchmark::State& state) { contourAtHundredLevels(state, CL_BSPLINE); }
BENCHMARK(BM_ContourSmoothed)->Unit(benchmark::kMillisecond);

// 500 x 500 cells of 1 m, two triangles each, over 500 m of relief: hills whose sides
// rise up to about 3 m per metre, cut every 0.1 m (5,001 levels).
void BM_ContourFineInterval(benchmark::State& state) {
  const auto mesh = bench::GridSurface(500, 500, 500000, 4600000, 0.3, 5, [](double x, double y, int, int) {
    return 250 + 250 * std::sin(x / 80) * std::cos(y / 110);
  });
  mesh->Reindex();
  std::int64_t lines = 0;
  std::int64_t vertices = 0;
  for (auto _ : state) {
    const auto result = mesh->InterpolateCurveLevel(0.1, -999, 2, CL_PLAIN);
    lines = result ? result->Count() : 0;
    vertices = 0;
    if (result) {
      for (const auto& line : *result) vertices += line->count;
    }
    benchmark::DoNotOptimize(vertices);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["triangles"] = mesh->TriangleCount;
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ContourFineInterval)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qorven
