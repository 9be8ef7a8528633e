// Speed of the surface operations that scale with the size of a surface: re-indexing
// through the welding grid, merging with its point matching, and the binary file.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

// A grid of n x n unit cells split into two triangles each, not indexed, lifted by `z`.
std::shared_ptr<TriangleMesh> gridSurface(int n, double offset) {
  auto mesh = std::make_shared<TriangleMesh>();
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const double x = i + offset;
      const double y = j + offset;
      const double z = (i * 7 + j * 3) % 11;
      mesh->AddTriangle(x, y, z, 0, x + 1, y, z, 0, x, y + 1, z, 0);
      mesh->AddTriangle(x + 1, y, z, 0, x + 1, y + 1, z, 0, x, y + 1, z, 0);
    }
  }
  return mesh;
}

void BM_Reindex(benchmark::State& state) {
  const auto source = gridSurface(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh = std::make_shared<TriangleMesh>(*source);
    state.ResumeTiming();
    mesh->Reindex();
    benchmark::DoNotOptimize(mesh->PointCount);
  }
  state.SetComplexityN(state.range(0) * state.range(0));
}
BENCHMARK(BM_Reindex)->RangeMultiplier(4)->Range(64, 1024)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MergeOverlappingSurfaces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto first = gridSurface(n, 0);
  first->Reindex();
  auto second = gridSurface(n, 0.5);
  second->Reindex();
  for (auto _ : state) {
    state.PauseTiming();
    auto mesh = std::make_shared<TriangleMesh>(*first);
    state.ResumeTiming();
    mesh->MergeTriangleMesh(second, false);
    benchmark::DoNotOptimize(mesh->PointCount);
  }
  state.SetComplexityN(static_cast<std::int64_t>(n) * n);
}
BENCHMARK(BM_MergeOverlappingSurfaces)
    ->RangeMultiplier(4)
    ->Range(64, 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SaveAndLoad(benchmark::State& state) {
  auto mesh = gridSurface(static_cast<int>(state.range(0)), 0);
  mesh->Reindex();
  for (auto _ : state) {
    std::stringstream file;
    mesh->WriteBinary(file);
    TriangleMesh loaded;
    benchmark::DoNotOptimize(loaded.ReadBinary(file));
  }
}
BENCHMARK(BM_SaveAndLoad)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qorven
