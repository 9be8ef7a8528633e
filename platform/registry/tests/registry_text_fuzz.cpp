// Reads arbitrary bytes as the registry store's file. The text must parse as far as
// it is well formed, and what was read must be written and read back the same. Through
// the store: a reader gets what the parse gave; a writer sets its value in a well-formed
// store, keeping every value there, and leaves a malformed one exactly as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/registry_store.h"
#include "tests/support/temp_folder.h"

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qorven::RegistryParse parse = qorven::ParseRegistryText(text);
  if ((parse.badLine == 0) != parse.problem.empty()) __builtin_trap();

  const std::string written = qorven::RegistryText(parse.data);
  const qorven::RegistryParse again = qorven::ParseRegistryText(written);
  if (again.badLine != 0 || qorven::RegistryText(again.data) != written) __builtin_trap();
  for (const qorven::RegistryKey& key : parse.data.Keys()) {
    if (!again.data.HasKey(key.path)) __builtin_trap();
    for (const qorven::RegistryKey::Entry& entry : key.values) {
      const qorven::RegistryValue* value = again.data.Find(key.path, entry.name);
      if (value == nullptr || *value != entry.value) __builtin_trap();
    }
  }

  const std::string path = folder.Write("registry.reg", text);
  const qorven::RegistryStore store(path);
  const qorven::RegistrySnapshot snapshot = store.Read();
  if (snapshot.code != qorven::RegistrySuccess || qorven::RegistryText(*snapshot.data) != written) __builtin_trap();
  const int code = store.Write("SOFTWARE\\TALMERA\\QORVEN\\Fuzz", "Value", std::uint32_t{7});
  if (parse.badLine != 0) {
    if (code != qorven::RegistryCorrupt || fileText(path) != text) __builtin_trap();
  } else {
    if (code != qorven::RegistrySuccess) __builtin_trap();
    qorven::RegistryData expected = parse.data;
    expected.Set("SOFTWARE\\TALMERA\\QORVEN\\Fuzz", "Value", std::uint32_t{7});
    if (qorven::RegistryText(*store.Read().data) != qorven::RegistryText(expected)) __builtin_trap();
  }
  return 0;
}
