// Speed and peak memory of the volume calculator's cut and fill between two surfaces
// of a million triangles each, over one zone that covers them: about half a million
// grid positions and a million grid triangles, two elevation lookups per triangle.
// Run it alone in its process to read its own peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/grid_surface.h"
#include "programs/volsup/volume_calculator.h"

namespace qorven {
namespace {

constexpr int columns = 1000;
constexpr int rows = 500;  // 2 x 1000 x 500 = 1 000 000 triangles per surface

class SilentView : public CalculatorView {
 public:
  void ShowStatus(const std::string&) override {}
  void SetProgressMaximum(int) override {}
  void SetProgressValue(int) override {}
  void ShowReport() override { ++reports; }
  int reports = 0;
};

void BM_SurfaceVolumesByZone(benchmark::State& state) {
  const auto terrain = bench::GridSurface(columns, rows, 0, 0, 0.3, 1, [](double x, double y, int i, int j) {
    return 100 + 0.05 * x + 0.02 * y + (i * 7 + j * 3) % 5;
  });
  const auto design = bench::GridSurface(columns, rows, 0, 0, 0.3, 2, [](double x, double, int, int) {
    return 104 + 0.05 * x;
  });
  terrain->Tag = std::string("terrain");
  design->Tag = std::string("design");

  SilentView view;
  VolumeCalculator calculator(view);
  std::vector<std::string> texts(60, "t");
  calculator.Messages = MessageList(texts);
  calculator.Surface1 = terrain;
  calculator.Surface2 = design;
  calculator.ZonesLoaded = true;
  auto zone = std::make_shared<PointList>();
  zone->Model = csHull;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {double(columns), 0.0}, {double(columns), double(rows)},
                             {0.0, double(rows)}}) {
    zone->AddVertex(x, y, 0, 0);
  }
  calculator.Zones->Add(zone);

  for (auto _ : state) {
    calculator.GridStep = 1;
    calculator.SurfaceVolumesByZone(false);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["reports"] = view.reports;
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SurfaceVolumesByZone)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace qorven

BENCHMARK_MAIN();
