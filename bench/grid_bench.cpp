// Speed and peak memory of the grids a user lays at a step of their own: the square
// grid (TriangleMesh::GetSquareQuadMesh) and the terrain modeller's grid point file
// (clsFunciones::getGrid) over a site 3 km square at 1 m, 9 million grid points; and
// the square grid over a road corridor 20 km long and 200 m wide, a million
// triangles, at sides 5 (160,000 quads) and 2 (a million quads), whose extents made
// square hold 16 and 100 million grid points. Each must take no more than 1.2 times
// as long as on a tree that counted no grid points at all. Run each case alone
// (--benchmark_filter) to read its own peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/grid_surface.h"
#include "programs/modterr/cls_funciones.h"
#include "programs/modterr/progress_form.h"
#include "programs/modterr/terrain_model.h"
#include "programs/modterr/tests/recording_view.h"
#include "surface/tin/quad_mesh.h"

namespace qorven {
namespace {

// A hillside in projected coordinates, `columns` x `rows` cells `cell` wide.
std::shared_ptr<TriangleMesh> hillside(int columns, int rows, double cell) {
  return bench::GridSurface(
      columns, rows, 500000, 4100000, 0.3, 3,
      [](double x, double y, int, int) { return 800 + 0.02 * (x - 500000) + 0.01 * (y - 4100000); }, cell);
}

void reportPeak(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void squareGrid(benchmark::State& state, const std::shared_ptr<TriangleMesh>& surface, std::int32_t side) {
  for (auto _ : state) {
    const std::shared_ptr<QuadMesh> quads = surface->GetSquareQuadMesh(side);
    state.counters["quads"] = quads ? quads->QuadCount : -1;
  }
  reportPeak(state);
}

// 500 x 500 cells of 6 m: half a million triangles.
void BM_SquareGridOfASite3kmAt1m(benchmark::State& state) { squareGrid(state, hillside(500, 500, 6), 1); }
BENCHMARK(BM_SquareGridOfASite3kmAt1m)->Unit(benchmark::kSecond)->Iterations(1);

// 7071 x 71 cells of 2.83 m: a million triangles.
std::shared_ptr<TriangleMesh> corridor() { return hillside(7071, 71, 20000.0 / 7071); }

void BM_SquareGridOfACorridorAtSide5(benchmark::State& state) { squareGrid(state, corridor(), 5); }
BENCHMARK(BM_SquareGridOfACorridorAtSide5)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SquareGridOfACorridorAtSide2(benchmark::State& state) { squareGrid(state, corridor(), 2); }
BENCHMARK(BM_SquareGridOfACorridorAtSide2)->Unit(benchmark::kSecond)->Iterations(1);

// The grid point file of the site, written to the temporary folder: its 9 million
// lines, some 240 MB.
void BM_GridPointFileOfASite3kmAt1m(benchmark::State& state) {
  RecordingView window;
  const MessageList texts{{"", "Sí", "No", "QORVEN"}};
  ProgressForm progress(window, texts);
  TerrainModel model;
  model.CurrentSurface = hillside(500, 500, 6);
  clsFunciones functions(model, progress, '.');
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "qorven-grid-bench.txt";
  for (auto _ : state) functions.getGrid(file.string(), 1);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  std::filesystem::remove(file);
  reportPeak(state);
}
BENCHMARK(BM_GridPointFileOfASite3kmAt1m)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace qorven

BENCHMARK_MAIN();
