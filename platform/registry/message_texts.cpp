#include "platform/registry/message_texts.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qorven {

namespace {

// The code names a file, so it may not carry a path.
bool isPlainCode(std::string_view code) {
  return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

int InstallMessageTexts(const RegistryStore& store, const std::string& textsFolder, std::string_view language) {
  if (!isPlainCode(language)) return RegistryInvalidParameter;
  std::ifstream in(textsFolder + "/" + std::string(language) + ".reg", std::ios::binary);
  if (!in) return RegistryNotFound;
  std::ostringstream text;
  text << in.rdbuf();
  const RegistryParse texts = ParseRegistryText(text.str());
  if (texts.badLine != 0) return RegistryInvalidData;

  return store.Update([&](RegistryData& data) {
    for (const RegistryKey& key : texts.data.Keys()) {
      data.RemoveKey(key.path);
      data.CreateKey(key.path);
      for (const RegistryKey::Entry& entry : key.values) data.Set(key.path, entry.name, entry.value);
    }
    return RegistrySuccess;
  });
}

}  // namespace qorven
