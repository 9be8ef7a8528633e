// Speed of the queries that sample a surface point by point, of the triangle grid they
// answer from, and of the edge list, the hull and the square grid, on a surface of a
// million triangles.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/grid_surface.h"
#include "surface/tin/quad_mesh.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

constexpr int columns = 1000;
constexpr int rows = 500;  // 2 x 1000 x 500 = 1 000 000 triangles

// A grid surface of a million triangles.
const std::shared_ptr<TriangleMesh>& millionTriangles() {
  static const std::shared_ptr<TriangleMesh> mesh =
      bench::GridSurface(columns, rows, 0, 0, 0.3, 1, [](double x, double y, int i, int j) {
        return 0.05 * x + 0.02 * y + (i * 7 + j * 3) % 5;
      });
  return mesh;
}

std::vector<std::pair<double, double>> randomPoints(int count) {
  std::mt19937 random(2);
  std::uniform_real_distribution<double> x(0, columns);
  std::uniform_real_distribution<double> y(0, rows);
  std::vector<std::pair<double, double>> points(static_cast<std::size_t>(count));
  for (auto& p : points) p = {x(random), y(random)};
  return points;
}

// A million random points, interpolated one by one on the million-triangle surface.
void BM_InterpolateZ(benchmark::State& state) {
  const auto& mesh = millionTriangles();
  const auto points = randomPoints(1000000);
  mesh->InterpolateZ(0.5, 0.5);  // the first query builds the grid
  for (auto _ : state) {
    double sum = 0;
    for (const auto& [x, y] : points) sum += mesh->InterpolateZ(x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_InterpolateZ)->Unit(benchmark::kMillisecond);

void BM_TriangleAt(benchmark::State& state) {
  const auto& mesh = millionTriangles();
  const auto points = randomPoints(1000000);
  mesh->TriangleAt(0.5, 0.5);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const auto& [x, y] : points) sum += mesh->TriangleAt(x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_TriangleAt)->Unit(benchmark::kMillisecond);

// The first query after a change: it builds the grid of the million triangles.
void BM_FirstQueryAfterAChange(benchmark::State& state) {
  const auto& mesh = millionTriangles();
  for (auto _ : state) {
    mesh->SetColor(1, 0);
    benchmark::DoNotOptimize(mesh->InterpolateZ(0.5, 0.5));
  }
}
BENCHMARK(BM_FirstQueryAfterAChange)->Unit(benchmark::kMillisecond);

void BM_GenerateEdgeList(benchmark::State& state) {
  const auto& mesh = millionTriangles();
  for (auto _ : state) {
    mesh->GenerateEdgeList();
    benchmark::DoNotOptimize(mesh->EdgeCount);
  }
}
BENCHMARK(BM_GenerateEdgeList)->Unit(benchmark::kMillisecond);

void BM_ConcaveHull(benchmark::State& state) {
  const auto& mesh = millionTriangles();
  mesh->GenerateEdgeList();
  for (auto _ : state) benchmark::DoNotOptimize(mesh->GetConcaveHull());
}
BENCHMARK(BM_ConcaveHull)->Unit(benchmark::kMillisecond);

// A square grid of side 2 over the million triangles: 501 x 501 grid points.
void BM_SquareGrid(benchmark::State& state) {
  const auto& mesh = millionTriangles();
  for (auto _ : state) benchmark::DoNotOptimize(mesh->GetSquareQuadMesh(2)->QuadCount);
}
BENCHMARK(BM_SquareGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qorven
