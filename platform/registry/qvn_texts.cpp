// qvn_texts LANGUAGE [TEXTS_FOLDER]
// The set-up step that writes every program's user-interface texts, in the chosen
// language, into the current user's registry store, and the installation's settings
// (settings.reg of the folder) that the store does not hold yet. The texts folder
// defaults to "texts" beside this program.
#include <iostream>
#include <string>

#include "platform/registry/message_texts.h"
#include "platform/registry/printable_text.h"
#include "platform/registry/program_folder.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: qvn_texts LANGUAGE [TEXTS_FOLDER]   (LANGUAGE: es, en)\n";
    return 1;
  }
  const std::string language = argv[1];
  const std::string folder = argc == 3 ? argv[2] : qorven::ProgramFolder() + "/texts";
  const qorven::RegistryStore store;
  int code = qorven::InstallMessageTexts(store, folder, language);
  if (code == qorven::RegistrySuccess) code = qorven::InstallSettings(store, folder);
  // As the terminal may show them: the names come from the command line and the
  // environment, in any encoding.
  const std::string shownLanguage = qorven::PrintableText(language);
  const std::string shownFolder = qorven::PrintableText(folder);
  const std::string shownStore = qorven::PrintableText(store.Path());
  switch (code) {
    case qorven::RegistrySuccess: return 0;
    case qorven::RegistryInvalidParameter:
      std::cerr << "qvn_texts: \"" << shownLanguage << "\" is not a language code\n";
      break;
    case qorven::RegistryNotFound:
      std::cerr << "qvn_texts: no texts for \"" << shownLanguage << "\" in " << shownFolder << '\n';
      break;
    case qorven::RegistryInvalidData:
      std::cerr << "qvn_texts: the texts or settings file for \"" << shownLanguage << "\" in " << shownFolder
                << " is malformed\n";
      break;
    case qorven::RegistryCorrupt:
      std::cerr << "qvn_texts: the registry store " << shownStore << " is malformed; nothing was written\n";
      break;
    default:
      std::cerr << "qvn_texts: could not write the registry store " << shownStore << " (code " << code << ")\n";
  }
  return 1;
}
