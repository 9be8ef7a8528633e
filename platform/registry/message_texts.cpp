#include "platform/registry/message_texts.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace qorven {

namespace {

// The code names a file, so it may not carry a path.
bool isPlainCode(std::string_view code) {
  return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// The parsed contents of a file of the texts folder; none when it does not exist.
std::optional<RegistryParse> readRegistryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseRegistryText(text.str());
}

}  // namespace

int InstallMessageTexts(const RegistryStore& store, const std::string& textsFolder, std::string_view language) {
  if (!isPlainCode(language)) return RegistryInvalidParameter;
  const std::optional<RegistryParse> texts = readRegistryFile(textsFolder + "/" + std::string(language) + ".reg");
  if (!texts) return RegistryNotFound;
  if (texts->badLine != 0) return RegistryInvalidData;

  return store.Update([&](RegistryData& data) {
    for (const RegistryKey& key : texts->data.Keys()) {
      data.RemoveKey(key.path);
      data.CreateKey(key.path);
      for (const RegistryKey::Entry& entry : key.values) data.Set(key.path, entry.name, entry.value);
    }
    return RegistrySuccess;
  });
}

int InstallSettings(const RegistryStore& store, const std::string& textsFolder) {
  const std::optional<RegistryParse> settings = readRegistryFile(textsFolder + "/settings.reg");
  if (!settings) return RegistrySuccess;
  if (settings->badLine != 0) return RegistryInvalidData;

  return store.Update([&](RegistryData& data) {
    for (const RegistryKey& key : settings->data.Keys()) {
      data.CreateKey(key.path);
      for (const RegistryKey::Entry& entry : key.values) {
        if (data.Find(key.path, entry.name) == nullptr) data.Set(key.path, entry.name, entry.value);
      }
    }
    return RegistrySuccess;
  });
}

}  // namespace qorven
