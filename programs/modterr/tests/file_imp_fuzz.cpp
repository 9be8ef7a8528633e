// Imports an arbitrary tab point file through the terrain modeller's fileImp and
// builds the surface from it, as a client does. The input gives the user's decimal
// separator, the thinning radius, the longest side, whether the triangle list is
// written, then the file. The call must build the surface and save a file that loads
// again, with its triangle list only when asked, or raise an automation error to the
// client; nothing may crash, hang or read out of bounds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "programs/modterr/cls_funciones.h"
#include "surface/support/automation_error.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/temp_folder.h"

namespace {

// The progress window and the cancel question, shown nowhere.
class NoWindow : public qorven::ProgressFormView {
 public:
  void ShowProgress(const std::string&) override {}
  void CloseProgress() override {}
  void SetBar(std::int32_t, std::int32_t, std::int32_t) override {}
  void SetLabel(const std::string&) override {}
  void RepaintLabel() override {}
  void ShowCancelQuestion(const std::string&, const std::string&) override {}
  void CloseCancelQuestion() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  FuzzedDataProvider input(data, size);
  const char separator = input.ConsumeBool() ? ',' : '.';
  const double radius = input.ConsumeFloatingPointInRange<double>(0, 10);
  const double longestSide = input.ConsumeFloatingPoint<double>();
  const std::int16_t creatin = input.ConsumeBool() ? 1 : 0;
  const std::string points = folder.Write("points.txt", input.ConsumeRemainingBytesAsString());

  NoWindow view;
  const qorven::MessageList texts({"", "Si", "No", "QORVEN"});
  qorven::ProgressForm progress(view, texts);
  qorven::TerrainModel model;
  qorven::clsFunciones functions(model, progress, separator);
  const std::string dsp = folder.File("s.dsp"), tin = folder.File("s.tin");
  try {
    functions.fileImp(points, folder.Path().string(), "s", radius, longestSide, creatin);
    qorven::TriangleMesh saved;
    if (std::filesystem::exists(dsp) && !saved.LoadFromBinary(dsp)) __builtin_trap();
    if (creatin == 0 && std::filesystem::exists(tin)) __builtin_trap();
  } catch (const qorven::AutomationError&) {
    // Raised to the client: a line of fewer than three fields or a field that is no number.
  }
  std::filesystem::remove(dsp);
  std::filesystem::remove(tin);
  return 0;
}
