/*
 * Turns an application, section and value name into the suite's key path and reads one string
 * value from a snapshot of the registry store. SuiteKeyPath checks the names before the store is
 * touched, so a blank name raises even when the store is unreadable.
 */
#include "surface/support/registry_reader.h"

#include "platform/registry/registry_store.h"
#include "surface/support/automation_error.h"

namespace qorven {

namespace {

std::string withoutBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Empty text or text made only of blanks trims to empty, which the callers raise on.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string SuiteKeyPath(const std::string& AppName, const std::string& Section, const std::string& Key) {
  const std::string application = withoutBlanks(AppName);
  if (application.empty()) Raise(vbObjectError + 1000, "AppName may not be empty");
  const std::string section = withoutBlanks(Section);
  if (section.empty()) Raise(vbObjectError + 1001, "Section may not be empty");
  if (withoutBlanks(Key).empty()) Raise(vbObjectError + 1002, "Key may not be empty");
  // Key is only checked here; it names the value, not part of the path.
  return "SOFTWARE\\\\TALMERA\\" + application + "\\" + section;
}

std::string ReadRegString(const std::string& AppName, const std::string& Section, const std::string& Key,
                          const std::string& Default) {
  const std::string key = SuiteKeyPath(AppName, Section, Key);
  const RegistrySnapshot store = RegistryStore().Read();
  if (store.code != RegistrySuccess) Raise(vbObjectError + 2000 + store.code, "Could not open registry section");
  const RegistryValue* value = store.data->Find(key, Key);
  if (value == nullptr) return Default;
  // The store's type code is added to the error number, so the caller can tell which type was
  // found.
  if (TypeOf(*value) != RegistryType::String) {
    Raise(vbObjectError + 2000 + static_cast<std::int32_t>(TypeOf(*value)), "Registry data not a string");
  }
  return std::get<std::string>(*value);
}

}  // namespace qorven
