// Speed and peak memory of the volume calculator's cut and fill between two surfaces
// of a million triangles each, over one zone that covers them: about half a million
// grid positions and a million grid triangles, two elevation lookups per triangle.
// Run it alone in its process to read its own peak memory. The same work with the main
// window shown, as the program runs it (its message loop run by the library's reports),
// should take no more than 1.2 times as long; the window is shown on Qt's offscreen
// platform, or on the platform QT_QPA_PLATFORM names (xcb, with DISPLAY set).
//
// Beside it, a series of levels against the terrain alone; and a thin zone (a triangle
// 80 km long and at most 60 m wide) and a square zone of as many grid positions in its
// extents (about 96,000 at a 7.5 m step), each between two planes: the thin zone's
// long sides must cost no more than the square's. Last, the memory the calculation grid
// takes at its peak for each position, by zone size and mode.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/grid_surface.h"
#include "bench/qt_bench_main.h"
#include "platform/ui/qt_host_services.h"
#include "programs/volsup/frm_main.h"
#include "programs/volsup/grid_step.h"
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
  void BeginStep(const std::string&) override {}
  void ShowReport() override { ++reports; }
  int reports = 0;
};

// The terrain of a million triangles.
std::shared_ptr<TriangleMesh> terrain() {
  auto surface = bench::GridSurface(columns, rows, 0, 0, 0.3, 1, [](double x, double y, int i, int j) {
    return 100 + 0.05 * x + 0.02 * y + (i * 7 + j * 3) % 5;
  });
  surface->Tag = std::string("terrain");
  return surface;
}

// The calculator's texts, and one zone over the terrain's extents.
void zoneOverTheTerrain(VolumeCalculator& calculator) {
  calculator.Messages = MessageList(std::vector<std::string>(kMessageCount, "t"));
  calculator.ZonesLoaded = true;
  auto zone = std::make_shared<PointList>();
  zone->Model = csHull;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {double(columns), 0.0}, {double(columns), double(rows)},
                             {0.0, double(rows)}}) {
    zone->AddVertex(x, y, 0, 0);
  }
  calculator.Zones->Add(zone);
}

// The terrain against a design surface 4 m above it, at a 1 m step.
void compareWithDesign(benchmark::State& state, VolumeCalculator& calculator) {
  const auto design = bench::GridSurface(columns, rows, 0, 0, 0.3, 2, [](double x, double, int, int) {
    return 104 + 0.05 * x;
  });
  design->Tag = std::string("design");
  zoneOverTheTerrain(calculator);
  calculator.Surface1 = terrain();
  calculator.Surface2 = design;
  for (auto _ : state) {
    calculator.GridStep = 1;
    calculator.SurfaceVolumesByZone(false);
  }
}

void BM_SurfaceVolumesByZone(benchmark::State& state) {
  SilentView view;
  VolumeCalculator calculator(view);
  compareWithDesign(state, calculator);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["reports"] = view.reports;
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SurfaceVolumesByZone)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SurfaceVolumesByZone_WindowShown(benchmark::State& state) {
  QtHostServices host;
  SetHostServices(&host);
  SetProgressRunsMessageLoop(true);
  {
    frmMain window;
    window.show();
    QCoreApplication::processEvents();
    compareWithDesign(state, window.Calculator());
    state.counters["reports"] = window.ReportWindow() != nullptr;
  }
  SetProgressRunsMessageLoop(false);
  SetHostServices(nullptr);
}
BENCHMARK(BM_SurfaceVolumesByZone_WindowShown)->Unit(benchmark::kSecond)->Iterations(1);

// A series of 201 levels over the same terrain, on a 2 m grid: about 126,000 grid
// positions and 250,000 grid triangles, every level over all of them.
void BM_LevelSeriesVolumes(benchmark::State& state) {
  SilentView view;
  VolumeCalculator calculator(view);
  zoneOverTheTerrain(calculator);
  calculator.Surface1 = terrain();

  for (auto _ : state) {
    calculator.GridStep = 2;
    calculator.LevelSeriesVolumes("100", "160", "0.3");
  }
  state.counters["reports"] = view.reports;
}
BENCHMARK(BM_LevelSeriesVolumes)->Unit(benchmark::kSecond)->Iterations(1);

// A plane of two triangles over the box.
std::shared_ptr<TriangleMesh> planeOver(double x0, double y0, double x1, double y1, double z0, double slope) {
  auto m = std::make_shared<TriangleMesh>();
  const auto z = [&](double x) { return z0 + slope * (x - x0); };
  m->AddPoint(x0, y0, z(x0));
  m->AddPoint(x1, y0, z(x1));
  m->AddPoint(x1, y1, z(x1));
  m->AddPoint(x0, y1, z(x0));
  m->AddTriangle(x0, y0, z(x0), 1, x1, y0, z(x1), 2, x1, y1, z(x1), 3);
  m->AddTriangle(x0, y0, z(x0), 1, x1, y1, z(x1), 3, x0, y1, z(x0), 4);
  return m;
}

// Two planes 90 km square, the first rising from 2500 by 1 m in 100 m eastwards, the
// second level at 2530, and one zone through the vertices given, from (500000, 1100000).
void betweenPlanes(VolumeCalculator& calculator, const std::vector<std::pair<double, double>>& vertices) {
  calculator.Messages = MessageList(std::vector<std::string>(kMessageCount, "t"));
  calculator.Surface1 = planeOver(500000 - 100, 1100000 - 100, 500000 + 90000, 1100000 + 90000, 2500, 0.01);
  calculator.Surface2 = planeOver(500000 - 100, 1100000 - 100, 500000 + 90000, 1100000 + 90000, 2530, 0);
  calculator.Surface1->Tag = std::string("a");
  calculator.Surface2->Tag = std::string("b");
  calculator.ZonesLoaded = true;
  auto zone = std::make_shared<PointList>();
  zone->Model = csHull;
  for (const auto& [x, y] : vertices) zone->AddVertex(500000 + x, 1100000 + y, 0, 0);
  calculator.Zones->Add(zone);
}

void zoneBetweenPlanes(benchmark::State& state, std::vector<std::pair<double, double>> vertices, double step = 7.5) {
  SilentView view;
  VolumeCalculator calculator(view);
  betweenPlanes(calculator, vertices);
  for (auto _ : state) {
    calculator.GridStep = step;
    calculator.SurfaceVolumesByZone(false);
  }
  state.counters["reports"] = view.reports;
}

void BM_ThinZone(benchmark::State& state) { zoneBetweenPlanes(state, {{20, 20}, {80, 80020}, {50, 80}}); }
BENCHMARK(BM_ThinZone)->Unit(benchmark::kSecond)->Iterations(1);

// 310 x 310 positions, as many as the thin zone's 9 x 10,667 extents hold.
void BM_SquareZoneOfAsManyPositions(benchmark::State& state) {
  zoneBetweenPlanes(state, {{0, 0}, {2318, 0}, {2318, 2318}, {0, 2318}});
}
BENCHMARK(BM_SquareZoneOfAsManyPositions)->Unit(benchmark::kSecond)->Iterations(1);

// A field of /proc/self/status ("VmPeak:" ...), in bytes.
double statusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string name; status >> name;) {
    double kilobytes = 0;
    if (name == field && status >> kilobytes) return kilobytes * 1024;
  }
  return 0;
}

// The memory the calculation grid takes for each of its positions, against which the
// calculator checks a grid before it lays it (GridMemory): a square zone of the side
// given (range 0) between the two planes at a 1 m step, in each mode (range 1: 0 two
// surfaces, 1 one level, 2 a series of three levels). The peak is read over what the
// process held before, as an address-space limit counts it (VmPeak) and as resident
// memory (VmHWM). Run each case alone in its process (--benchmark_filter) to read its
// own peak.
void BM_GridMemoryPerPosition(benchmark::State& state) {
  const double side = static_cast<double>(state.range(0));
  SilentView view;
  VolumeCalculator calculator(view);
  betweenPlanes(calculator, {{0, 0}, {side, 0}, {side, side}, {0, side}});
  const double mapped = statusBytes("VmSize:");
  const double resident = statusBytes("VmRSS:");
  for (auto _ : state) {
    calculator.GridStep = 1;
    switch (state.range(1)) {
      case 0: calculator.SurfaceVolumesByZone(false); break;
      case 1: calculator.LevelVolume("2510", false); break;
      default: calculator.LevelSeriesVolumes("2501", "2521", "10"); break;
    }
  }
  const double positions = (side + 1) * (side + 1);
  state.counters["reports"] = view.reports;
  state.counters["address_bytes_per_position"] = (statusBytes("VmPeak:") - mapped) / positions;
  state.counters["resident_bytes_per_position"] = (statusBytes("VmHWM:") - resident) / positions;
  state.counters["counted_bytes_per_position"] = kGridPositionBytes;
}
BENCHMARK(BM_GridMemoryPerPosition)
    ->ArgsProduct({{100, 300, 600, 1000, 1500, 2000}, {0, 1, 2}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace qorven

int main(int argc, char** argv) { return qorven::bench::RunQtBenchmarks(argc, argv); }
