// Reads an arbitrary command line as the surface builder's request. A line of fewer
// than two "^"-separated fields asks for nothing; any other gives the name of field
// 1 as it stands, a finite maximum side, and files whose base lies in the folder of
// field 5. The builder refuses a name that is not plain before it reads or writes
// anything: with a message and exit status 1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/scripted_desktop.h"
#include "programs/modsurf/build_request.h"
#include "programs/modsurf/surface_builder.h"
#include "programs/modsurf/tests/recording_view.h"
#include "surface/support/file_access.h"
#include "surface/support/surface_name.h"
#include "tests/support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  static const int storeSet = setenv("QORVEN_REGISTRY", folder.File("registry.reg").c_str(), 1);
  (void)storeSet;
  const std::string commandLine(reinterpret_cast<const char*>(data), size);

  const auto request = qorven::BuildRequest::FromCommandLine(commandLine);
  if (request.has_value() != (commandLine.find('^') != std::string::npos)) __builtin_trap();
  if (!request) return 0;
  if (!std::isfinite(request->MaximumSide)) __builtin_trap();
  const std::string base = request->FileBase();
  const std::string folderPart = qorven::NormalizePath(request->Folder);
  if (base != folderPart + request->SurfaceName) __builtin_trap();

  if (!qorven::IsPlainName(request->SurfaceName)) {
    qorven::ScriptedDesktop desktop;
    qorven::SetDesktop(&desktop);
    qorven::testing_support::RecordingView view;
    qorven::SurfaceBuilder builder(view);
    const int status = builder.Main(commandLine);
    qorven::SetDesktop(nullptr);
    if (status != 1 || desktop.MessagesShown().size() != 1 || builder.Files.SurfacePoints) __builtin_trap();
  }
  return 0;
}
