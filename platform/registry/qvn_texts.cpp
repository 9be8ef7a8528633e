// qvn_texts LANGUAGE [TEXTS_FOLDER]
// The set-up step that writes every program's user-interface texts, in the chosen
// language, into the current user's registry store. The texts folder defaults to
// "texts" beside this program.
#include <iostream>
#include <string>

#include "platform/registry/message_texts.h"
#include "platform/registry/program_folder.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: qvn_texts LANGUAGE [TEXTS_FOLDER]   (LANGUAGE: es, en)\n";
    return 1;
  }
  const std::string language = argv[1];
  const std::string folder = argc == 3 ? argv[2] : qorven::ProgramFolder() + "/texts";
  const qorven::RegistryStore store;
  switch (const int code = qorven::InstallMessageTexts(store, folder, language)) {
    case qorven::RegistrySuccess: return 0;
    case qorven::RegistryInvalidParameter:
      std::cerr << "qvn_texts: \"" << language << "\" is not a language code\n";
      break;
    case qorven::RegistryNotFound:
      std::cerr << "qvn_texts: no texts for \"" << language << "\" in " << folder << '\n';
      break;
    case qorven::RegistryInvalidData:
      std::cerr << "qvn_texts: the texts file for \"" << language << "\" in " << folder << " is malformed\n";
      break;
    case qorven::RegistryCorrupt:
      std::cerr << "qvn_texts: the registry store " << store.Path() << " is malformed; nothing was written\n";
      break;
    default:
      std::cerr << "qvn_texts: could not write the registry store " << store.Path() << " (code " << code << ")\n";
  }
  return 1;
}
