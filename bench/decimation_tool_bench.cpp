// The decimation tool on a large point file: import, thinning by the window's
// default radius and export of a million points.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "programs/filedec/decimation_file.h"

namespace {

using qorven::PointList;

constexpr std::int32_t kPoints = 1'000'000;

// A million points spread over 2 km by 2 km at survey-like coordinates.
const PointList& survey() {
  static const PointList points = [] {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> east(500000, 502000);
    std::uniform_real_distribution<double> north(4600000, 4602000);
    std::uniform_real_distribution<double> level(100, 160);
    PointList list;
    for (std::int32_t i = 0; i < kPoints; ++i) list.AddVertex(east(rng), north(rng), level(rng));
    return list;
  }();
  return points;
}

// The point file is written once, on first use, with tab-separated fields. It goes to the
// temporary folder, so import reads the same million points as thinning.
std::string surveyFile() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "qorven-decimation-bench.txt").string();
    qorven::ExportDecimationFile(file, survey(), "\t");
    return file;
  }();
  return path;
}

// Decimate changes the list it runs on, so each pass thins a fresh copy of the survey. The copy of
// a million points is made while timing is paused, so only the thinning is measured. The radius is
// the benchmark's argument: 1, 5 and 50.
void BM_ApplyThinning(benchmark::State& state) {
  const double radius = static_cast<double>(state.range(0));
  std::int32_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PointList list = survey();
    state.ResumeTiming();
    // Only the last pass's count survives the loop and becomes the "removed" counter.
    removed = list.Decimate(radius, false, false);
    benchmark::DoNotOptimize(removed);
  }
  state.counters["removed"] = removed;
}
BENCHMARK(BM_ApplyThinning)->ArgName("Radius")->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  const std::string path = surveyFile();
  const qorven::NumberFormat format{'.', ","};
  for (auto _ : state) {
    // Each pass starts with an empty separator string.
    std::string separator;
    benchmark::DoNotOptimize(qorven::ImportDecimationFile(path, separator, format, nullptr));
  }
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "qorven-decimation-bench-out.txt").string();
  // Each pass rewrites the same output file. It is deleted once timing ends.
  for (auto _ : state) benchmark::DoNotOptimize(qorven::ExportDecimationFile(path, survey(), "\t"));
  std::remove(path.c_str());
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
