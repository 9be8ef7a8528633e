#include <benchmark/benchmark.h>

#include <random>

#include "surface/geometry/point_list.h"

namespace qorven {
namespace {

// The triangulator takes the hull of every input point set, up to a million points.
void BM_ConvexHullRandom(benchmark::State& state) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0, 1000);
  PointList points;
  for (std::int64_t i = 0; i < state.range(0); ++i) points.AddVertex(512000 + u(rng), 4701000 + u(rng), u(rng));
  for (auto _ : state) benchmark::DoNotOptimize(points.GetConvexHull());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvexHullRandom)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A grid keeps every point of its border on the hull.
void BM_ConvexHullGrid(benchmark::State& state) {
  const std::int64_t side = state.range(0);
  PointList points;
  for (std::int64_t i = 0; i < side; ++i) {
    for (std::int64_t j = 0; j < side; ++j) points.AddVertex(static_cast<double>(j), static_cast<double>(i), 0);
  }
  for (auto _ : state) benchmark::DoNotOptimize(points.GetConvexHull());
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_ConvexHullGrid)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qorven
