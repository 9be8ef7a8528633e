// Loads the surface explorer on an arbitrary command line, as the CAD host starts the
// surface manager: "<project>^<surfaces folder>". A line without a folder field is
// refused with one message and loads nothing; any other shows the project and the
// folder as they stand and lists what loads from it. Nothing may crash.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ui/scripted_desktop.h"
#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/frm_explorador_superficies.h"
#include "programs/common/command_line.h"

namespace {

int argc = 1;
char name[] = "qvn_adminsup";
char* argv[] = {name, nullptr};

int offscreen() { return ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int platformChosen = offscreen();
  static QApplication application(argc, argv);
  (void)platformChosen;
  const std::string commandLine(reinterpret_cast<const char*>(data), size);

  qorven::ScriptedDesktop desktop;
  qorven::SetDesktop(&desktop);
  qorven::AdminState state;
  {
    qorven::FrmExploradorSuperficies explorer(state);
    const bool loaded = explorer.Load(commandLine);
    const std::vector<std::string> fields = qorven::SplitFields(commandLine, '^');
    if (loaded != (fields.size() >= 2)) __builtin_trap();
    if (loaded && (state.ProjectName != fields[0] || state.SurfacesFolder != fields[1])) __builtin_trap();
    if (!loaded && (desktop.MessagesShown().size() != 1 || !state.Surfaces.empty())) __builtin_trap();
  }
  qorven::SetDesktop(nullptr);
  return 0;
}
