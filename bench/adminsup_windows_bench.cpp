// The surface manager's windows against the same work done with no window: raising a
// surface of 100,000 points by 1 m with the rebuild of its triangle list, the rebuild
// alone, and colouring a surface of 3,000 or 30,000 points by elevation in 13 bands.
// The windows are shown on Qt's offscreen platform, or on the platform
// QT_QPA_PLATFORM names (xcb, with DISPLAY set, for a real display); the two figures
// of each pair should stay within 1.2 of each other.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "bench/grid_surface.h"
#include "bench/qt_bench_main.h"
#include "platform/registry/program_folder.h"
#include "programs/adminsup/frm_colores_superficie.h"
#include "programs/adminsup/frm_explorador_superficies.h"
#include "programs/adminsup/frm_operaciones_superficie.h"
#include "programs/adminsup/palette_ranges.h"
#include "programs/adminsup/surface_file_sets.h"
#include "programs/adminsup/surface_operations.h"
#include "programs/common/leading_number.h"
#include "surface/support/file_access.h"
#include "surface/support/number_text.h"

namespace qorven {
namespace {

// A folder of its own holding one surface, with its point file, on rolling ground
// that rises `relief` metres from west to east.
std::string FolderWith(const std::string& name, int columns, int rows, double relief) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qorven-adminsup-bench-" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto surface = bench::GridSurface(columns, rows, 500000, 4600000, 0.3, 7, [&](double x, double y, int, int) {
    return 100 + relief * (x - 500000) / columns + std::sin((x - 500000) / 7) * std::cos((y - 4600000) / 11);
  });
  surface->Tag = name;
  surface->SaveToBinary((folder / (name + ".dsp")).string());
  WriteSurfacePointFile((folder / (name + ".xyz")).string(), *surface);
  return folder.string();
}

const std::string& RaiseFolder() {
  static const std::string folder = FolderWith("ladera", 315, 316, 40);  // 100,172 points
  return folder;
}

// 3,025 points (the sample survey's size) or 30,276, with 13 m of relief.
std::string ColourFolder(const benchmark::State& run) {
  static std::map<std::int64_t, std::string> folders;
  const std::int64_t side = run.range(0);
  std::string& folder = folders[side];
  if (folder.empty()) folder = FolderWith("colores" + std::to_string(side), side, side, 13);
  return folder;
}

// The explorer on a folder, shown, and the controls of it and its windows by name.
struct ShownExplorer {
  explicit ShownExplorer(const std::string& folder) : explorer(state) {
    explorer.show();
    explorer.Load("bench^" + folder);
    QCoreApplication::processEvents();
  }
  template <class Widget>
  Widget* Child(const char* name) const {
    return explorer.findChild<Widget*>(name);
  }
  AdminState state;
  FrmExploradorSuperficies explorer;
};

// What a rebuild needs of a window when there is none.
class NoWindow : public RebuildWindow {
 public:
  void ListenToNewStatus() override { std::make_shared<Status>()->Listen(); }
  StepProgress& Steps() override { return steps_; }

 private:
  StepProgress steps_{[](bool) {}};
};

void BM_RaiseAndRebuild_NoWindow(benchmark::State& run) {
  AdminState state;
  state.SurfacesFolder = RaiseFolder();
  AddSurfaceFile(state, state.SurfacePath("ladera", ".dsp"));
  NoWindow window;
  SurfaceOperations operations(state, window);
  TriangleMesh& surface = *state.Surfaces.front();
  for (auto _ : run) {
    surface.Reindex();
    (void)operations.ChangeSurface(surface, [](TriangleMesh& s) { s.ChangeElevations(RaiseBy(1)); });
  }
  run.counters["points"] = surface.PointCount;
}
BENCHMARK(BM_RaiseAndRebuild_NoWindow)->Unit(benchmark::kSecond)->Iterations(3);

void BM_RaiseAndRebuild_WindowsShown(benchmark::State& run) {
  ShownExplorer shown(RaiseFolder());
  shown.Child<QPushButton>("cmdSurfop")->click();
  auto* operations = shown.Child<QWidget>("frmOperacionesSuperficie");
  operations->findChild<QRadioButton*>("Option1")->click();
  operations->findChild<QLineEdit*>("txtFactor")->setText("1");
  QCoreApplication::processEvents();
  auto* apply = operations->findChild<QPushButton*>("cmdCalcular");
  for (auto _ : run) apply->click();
  run.counters["points"] = shown.state.Surfaces.front()->PointCount;
}
BENCHMARK(BM_RaiseAndRebuild_WindowsShown)->Unit(benchmark::kSecond)->Iterations(3);

// The rebuild alone, whose progress the operations window shows.
void BM_Rebuild_NoWindow(benchmark::State& run) {
  NoWindow window;
  const AdminState state;
  SurfaceRebuild rebuild(window, state);
  for (auto _ : run) rebuild.RebuildSurface(RaiseFolder(), "ladera");
  run.counters["triangles"] = rebuild.RebuiltSurface->TriangleCount;
}
BENCHMARK(BM_Rebuild_NoWindow)->Unit(benchmark::kSecond)->Iterations(3);

void BM_Rebuild_WindowShown(benchmark::State& run) {
  ShownExplorer shown(RaiseFolder());
  shown.Child<QPushButton>("cmdSurfop")->click();
  auto* operations = dynamic_cast<frmOperacionesSuperficie*>(shown.Child<QWidget>("frmOperacionesSuperficie"));
  QCoreApplication::processEvents();
  SurfaceRebuild rebuild(*operations, shown.state);
  for (auto _ : run) rebuild.RebuildSurface(RaiseFolder(), "ladera");
  run.counters["triangles"] = rebuild.RebuiltSurface->TriangleCount;
}
BENCHMARK(BM_Rebuild_WindowShown)->Unit(benchmark::kSecond)->Iterations(3);

void BM_ColourByElevation_NoWindow(benchmark::State& run) {
  AdminState state;
  state.SurfacesFolder = ColourFolder(run);
  const std::string name = "colores" + std::to_string(run.range(0));
  AddSurfaceFile(state, state.SurfacePath(name, ".dsp"));
  const std::shared_ptr<TriangleMesh> surface = state.Surfaces.front();
  double xmin, ymin, zmin, xmax, ymax, zmax;
  surface->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  const LineTable palette = ReadLines(ProgramFolder() + "/Arcoiris.rgb", " ", LineEnds::CrLfPairs, false);
  const std::vector<ColourRange> ranges = BuildSurfacePalette(palette, 1, std::trunc(zmin), std::trunc(zmax), '.');
  // The bands start, as the window's do, at the lowest elevation as its box shows it.
  const double lowest = LeadingNumber(FormatNumber(zmin, "0.000", '.'));
  for (auto _ : run) {
    surface->Reindex();
    WriteFileAtomically(state.SurfacePath(name, ".col"), [&](std::ostream& out) {
      ColourByElevation(surface, lowest, 1, ranges, '.', [&](const std::string& line) { out << line << "\r\n"; });
    });
  }
  run.counters["bands"] = static_cast<double>(ranges.size());
  run.counters["triangles"] = surface->TriangleCount;
}
BENCHMARK(BM_ColourByElevation_NoWindow)->Arg(54)->Arg(173)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColourByElevation_WindowShown(benchmark::State& run) {
  ShownExplorer shown(ColourFolder(run));
  shown.Child<QPushButton>("cmdColores")->click();
  auto* colouring = dynamic_cast<frmColoresSuperficie*>(shown.Child<QWidget>("frmColoresSuperficie"));
  auto* palettes = colouring->findChild<QComboBox*>("Combo2");
  const int rainbow = palettes->findText("ARCOIRIS");
  palettes->setCurrentIndex(rainbow);
  emit palettes->activated(rainbow);
  QCoreApplication::processEvents();
  auto* apply = colouring->findChild<QPushButton*>("cmdCalcular");
  for (auto _ : run) apply->click();
  run.counters["bands"] = static_cast<double>(colouring->Ranges().size());
}
BENCHMARK(BM_ColourByElevation_WindowShown)->Arg(54)->Arg(173)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace qorven

int main(int argc, char** argv) {
  const int result = qorven::bench::RunQtBenchmarks(argc, argv, /*withHostServices=*/true);
  std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                              ("qorven-adminsup-bench-" + std::to_string(::getpid())));
  return result;
}
