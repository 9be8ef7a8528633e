// Builds a surface from arbitrary survey files, as the CAD host starts the builder:
// the input gives the maximum side of the command line, then the point file and the
// boundary, break-line and exclusion files of one surface. Every file must be read
// as far as it makes sense and the build must end: with a surface file that loads
// again, or with none and exit status 1. Nothing may crash, hang or read out of
// bounds.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ui/scripted_desktop.h"
#include "programs/modsurf/surface_builder.h"
#include "programs/modsurf/tests/recording_view.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  // Texts from an empty store of the target's own.
  static const int storeSet = setenv("QORVEN_REGISTRY", folder.File("registry.reg").c_str(), 1);
  (void)storeSet;

  FuzzedDataProvider input(data, size);
  const std::uint8_t flags = input.ConsumeIntegral<std::uint8_t>();
  const std::string side = input.ConsumeRandomLengthString(24);
  folder.Write("s.xyz", input.ConsumeRandomLengthString(size));
  for (const char* extension : {".bnd", ".brk", ".exc"}) {
    folder.Write(std::string("s") + extension, input.ConsumeRandomLengthString(size));
  }
  const std::string flag[] = {(flags & 1) != 0 ? "1" : "0", (flags & 2) != 0 ? "1" : "0",
                              (flags & 4) != 0 ? "1" : "0"};
  const std::string commandLine =
      "CAD^s^" + flag[0] + "^" + flag[1] + "^" + flag[2] + "^" + folder.Path().string() + "/^" + side;

  qorven::ScriptedDesktop desktop;
  qorven::SetDesktop(&desktop);
  qorven::testing_support::RecordingView view;
  const std::string dsp = folder.File("s.dsp");
  {
    qorven::SurfaceBuilder builder(view);
    const int status = builder.Main(commandLine);
    if ((status == 0) != std::filesystem::exists(dsp)) __builtin_trap();
  }
  qorven::SetDesktop(nullptr);
  if (std::filesystem::exists(dsp)) {
    qorven::TriangleMesh saved;
    if (!saved.LoadFromBinary(dsp)) __builtin_trap();
    for (std::int32_t t = 1; t <= saved.TriangleCount; ++t) {
      double corner[9];
      saved.GetTriangle(t, corner[0], corner[1], corner[2], corner[3], corner[4], corner[5], corner[6], corner[7],
                        corner[8]);
      for (const double c : corner) {
        if (!std::isfinite(c)) __builtin_trap();
      }
    }
    std::filesystem::remove(dsp);
  }
  return 0;
}
