// Thinning a large point set: the surface builder drops coincident input points with
// Decimate (0.001) before every triangulation, so this must stay far from quadratic.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "surface/geometry/point_list.h"

namespace {

using qorven::PointList;

// n points spread over 1 km by 1 km at survey-like coordinates; 1% of them lie within
// 0.0005 of an earlier point in X, Y and Z.
PointList surveyWithNearDuplicates(std::int32_t n) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> east(500000, 501000);
  std::uniform_real_distribution<double> north(4600000, 4601000);
  std::uniform_real_distribution<double> level(100, 160);
  std::uniform_real_distribution<double> jitter(-0.0005, 0.0005);
  std::uniform_real_distribution<double> unit(0, 1);
  PointList list;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (i > 1 && unit(rng) < 0.01) {
      double x = 0, y = 0, z = 0;
      list.GetPoint(1 + static_cast<std::int32_t>(unit(rng) * (i - 1)), x, y, z);
      list.AddVertex(x + jitter(rng), y + jitter(rng), z + jitter(rng));
    } else {
      list.AddVertex(east(rng), north(rng), level(rng));
    }
  }
  return list;
}

const PointList& survey() {
  static const PointList points = surveyWithNearDuplicates(1'000'000);
  return points;
}

void BM_Decimate(benchmark::State& state) {
  const bool verifyZ = state.range(0) != 0;
  const bool keepsAverage = state.range(1) != 0;
  std::int32_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PointList list = survey();
    state.ResumeTiming();
    removed = list.Decimate(0.001, verifyZ, keepsAverage);
    benchmark::DoNotOptimize(removed);
  }
  state.counters["removed"] = removed;
}
BENCHMARK(BM_Decimate)->ArgNames({"VerifyZ", "KeepsAverage"})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

void BM_CheckForDuplicates(benchmark::State& state) {
  const PointList& list = survey();
  std::string indexes;
  for (auto _ : state) benchmark::DoNotOptimize(list.CheckForDuplicates(0.001, false, true, indexes));
}
BENCHMARK(BM_CheckForDuplicates)->Unit(benchmark::kMillisecond);

void BM_Reduce(benchmark::State& state) {
  const auto mode = static_cast<std::int32_t>(state.range(0));
  std::int32_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PointList list = survey();
    state.ResumeTiming();
    removed = list.Reduce(mode, 1, 1, 1);
    benchmark::DoNotOptimize(removed);
  }
  state.counters["removed"] = removed;
}
BENCHMARK(BM_Reduce)->ArgName("Mode")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
