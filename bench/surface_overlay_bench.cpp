// Speed of the surface intersections, the plan overlay and the cut and fill between two
// surfaces of the same square, triangulated differently: up to about a million
// triangles each. Run one case per process (--benchmark_filter) to read its own peak
// memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench/grid_surface.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

// A grid surface of cells x cells squares from (x0, y0) on a rippled slope raised by
// `raise`.
std::shared_ptr<TriangleMesh> surface(int cells, double x0, double y0, std::uint32_t seed, double raise) {
  return bench::GridSurface(cells, cells, x0, y0, 0.3, seed, [raise](double x, double y, int, int) {
    return raise + 100 + 0.05 * x + 0.02 * y + std::sin(x / 7) * std::cos(y / 11);
  });
}

// The pair of surfaces for a size: the second shifted by a fraction of a cell and raised,
// so that its sides cross the first one's everywhere.
struct Pair {
  std::shared_ptr<TriangleMesh> first;
  std::shared_ptr<TriangleMesh> second;
};

const Pair& surfaces(int cells) {
  static std::map<int, Pair> made;
  auto it = made.find(cells);
  if (it == made.end()) {
    it = made.emplace(cells, Pair{surface(cells, 0, 0, 1, 0), surface(cells, 0.37, 0.21, 2, 0.5)}).first;
  }
  return it->second;
}

void BM_Mesh_Intersects_Mesh_2D(benchmark::State& state) {
  const Pair& pair = surfaces(static_cast<int>(state.range(0)));
  std::shared_ptr<Collection<PointList>> lines;
  for (auto _ : state) {
    pair.first->Mesh_Intersects_Mesh_2D(pair.second, lines);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["triangles"] = pair.first->TriangleCount;
  state.counters["lines"] = lines->Count();
}
BENCHMARK(BM_Mesh_Intersects_Mesh_2D)->Arg(100)->Arg(300)->Arg(700)->Unit(benchmark::kMillisecond);

void BM_Mesh_Intersects_Mesh(benchmark::State& state) {
  const Pair& pair = surfaces(static_cast<int>(state.range(0)));
  // The second surface at the same elevations: the two cross all over.
  const auto cutter = surface(static_cast<int>(state.range(0)), 0.37, 0.21, 2, 0);
  std::shared_ptr<Collection<PointList>> lines;
  for (auto _ : state) {
    pair.first->Mesh_Intersects_Mesh(cutter, lines);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["triangles"] = pair.first->TriangleCount;
  state.counters["lines"] = lines ? lines->Count() : 0;
}
BENCHMARK(BM_Mesh_Intersects_Mesh)->Arg(100)->Arg(300)->Arg(700)->Unit(benchmark::kMillisecond);

// Seconds between the phases the active status reports, by the phase they follow.
class PhaseClock {
 public:
  PhaseClock() {
    ActiveStatus().OnStatusPhase([this](std::string& code) {
      const auto now = std::chrono::steady_clock::now();
      if (!phase_.empty()) seconds_[phase_] += std::chrono::duration<double>(now - since_).count();
      phase_ = code;
      since_ = now;
    });
  }
  PhaseClock(const PhaseClock&) = delete;
  PhaseClock& operator=(const PhaseClock&) = delete;

  // Starts a case afresh: the clock lives as long as the process.
  void Reset() {
    phase_.clear();
    seconds_.clear();
  }

  // One counter a phase, the idle one left out.
  void Report(benchmark::State& state) const {
    for (const auto& [code, seconds] : seconds_) {
      if (code != "IDLE") state.counters[code + "_s"] = seconds;
    }
  }

 private:
  std::string phase_;
  std::chrono::steady_clock::time_point since_;
  std::map<std::string, double> seconds_;
};

void BM_CutAndFillVolumes(benchmark::State& state) {
  const Pair& pair = surfaces(static_cast<int>(state.range(0)));
  double cut = 0, fill = 0;
  // What the operation hands back, which holds most of its peak memory.
  std::int32_t lineCount = 0, resultTriangles = 0, resultPoints = 0;
  static PhaseClock clock;  // the handler stays attached to the active status
  clock.Reset();
  for (auto _ : state) {
    std::shared_ptr<TriangleMesh> m1, m2;
    std::shared_ptr<Collection<PointList>> lines;
    cut = fill = 0;
    pair.first->CutAndFillVolumes(pair.second, 0, m1, m2, lines, cut, fill);
    benchmark::DoNotOptimize(m1);
    lineCount = lines ? lines->Count() : 0;
    resultTriangles = m1 && m2 ? m1->TriangleCount + m2->TriangleCount : 0;
    resultPoints = m1 && m2 ? m1->PointCount + m2->PointCount : 0;
  }
  state.counters["triangles"] = pair.first->TriangleCount;
  state.counters["cut"] = cut;
  state.counters["fill"] = fill;
  state.counters["lines"] = lineCount;
  state.counters["result_triangles"] = resultTriangles;
  state.counters["result_points"] = resultPoints;
  clock.Report(state);
}
BENCHMARK(BM_CutAndFillVolumes)->Arg(100)->Arg(300)->Arg(700)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qorven

BENCHMARK_MAIN();
