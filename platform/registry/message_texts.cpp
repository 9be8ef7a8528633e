#include "platform/registry/message_texts.h"

#include <algorithm>
#include <charconv>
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

// The revision of the installation's settings that this set-up writes, and where
// the store records the revision that last wrote its settings (none: the first).
constexpr int kSettingsRevision = 2;
constexpr std::string_view kRevisionKey = "SOFTWARE\\TALMERA\\QORVEN\\Setup";
constexpr std::string_view kRevisionName = "SettingsRevision";

// A default that an earlier set-up wrote and a later revision changed: a store
// written before that revision that still holds the old value gets the new one.
struct ReplacedDefault {
  int revision;
  std::string_view key;
  std::string_view name;
  std::string_view oldValue;
};

constexpr ReplacedDefault kReplacedDefaults[] = {
    // The update account goes only over TLS unless the user chooses otherwise.
    {2, "SOFTWARE\\TALMERA\\QORVEN\\Update", "RequireTls", "0"},
};

int storedRevision(const RegistryData& data) {
  const RegistryValue* value = data.Find(kRevisionKey, kRevisionName);
  const std::string* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  int revision = 1;
  if (text != nullptr) std::from_chars(text->data(), text->data() + text->size(), revision);
  return revision;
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
    const int revision = storedRevision(data);
    for (const ReplacedDefault& replaced : kReplacedDefaults) {
      const RegistryValue* value = data.Find(replaced.key, replaced.name);
      if (revision < replaced.revision && value != nullptr && *value == RegistryValue(std::string(replaced.oldValue))) {
        data.Remove(replaced.key, replaced.name);
      }
    }
    for (const RegistryKey& key : settings->data.Keys()) {
      data.CreateKey(key.path);
      for (const RegistryKey::Entry& entry : key.values) {
        if (data.Find(key.path, entry.name) == nullptr) data.Set(key.path, entry.name, entry.value);
      }
    }
    if (revision < kSettingsRevision) data.Set(kRevisionKey, kRevisionName, std::to_string(kSettingsRevision));
    return RegistrySuccess;
  });
}

}  // namespace qorven
