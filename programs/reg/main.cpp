// qvn_reg <language code>
// Records an installation in the current user's registry store: the folder of this
// program as the installation folder, the language code (the arguments joined with
// single blanks, taken whole, blanks and all) and the first-run marker. A write that
// fails stops the program with its error's number and description on standard
// error, exit status 1; the writes after it are not made.
#include <iostream>

#include "platform/registry/program_folder.h"
#include "programs/common/command_line.h"
#include "surface/support/automation_error.h"
#include "surface/support/registry_writer.h"

int main(int argc, char** argv) {
  try {
    qorven::WriteRegString("QORVEN", "Path", "RutaInstalacion", qorven::ProgramFolder());
    qorven::WriteRegString("QORVEN", "Language", "Current", qorven::JoinArguments(argc, argv));
    qorven::WriteRegString("QORVEN", "Language", "First run", "1");
  } catch (const qorven::AutomationError& e) {
    std::cerr << "qvn_reg: error " << e.Number() << ": " << e.Description() << '\n';
    return 1;
  }
  return 0;
}
