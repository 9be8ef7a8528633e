// Loads a program's message list from an arbitrary registry store. The list must hold
// the store's texts in order, an empty text for each missing one, and stop at the first
// value that is not a text; asking for a text beyond it raises Subscript out of range
// (9). Nothing may crash or read out of bounds.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/registry/registry_store.h"
#include "programs/common/message_list.h"
#include "surface/support/automation_error.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kCount = 60;
constexpr const char* kSection = "SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_fuzz";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto folder = qorven::testing_support::TempFolder::InMemory();
  static const std::string store = folder.File("registry.reg");
  static const int storeSet = setenv("QORVEN_REGISTRY", store.c_str(), 1);
  (void)storeSet;
  folder.Write("registry.reg", {reinterpret_cast<const char*>(data), size});

  const qorven::MessageList texts = qorven::LoadMessageList("qvn_fuzz", 7, kCount);
  const qorven::RegistrySnapshot snapshot = qorven::RegistryStore(store).Read();
  if (texts.Count() > kCount) __builtin_trap();
  for (int n = 1; n <= kCount; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "m7%05d", n);
    const qorven::RegistryValue* value = snapshot.data->Find(kSection, name);
    if (n > texts.Count()) {
      // The loading stopped at a value that is not a text.
      if (n != texts.Count() + 1 || value == nullptr || std::holds_alternative<std::string>(*value)) __builtin_trap();
      try {
        texts.Text(n);
        __builtin_trap();
      } catch (const qorven::AutomationError& error) {
        if (error.Number() != qorven::errSubscriptOutOfRange) __builtin_trap();
      }
      break;
    }
    const std::string expected = value == nullptr ? std::string() : std::get<std::string>(*value);
    if (texts.Text(n) != expected) __builtin_trap();
  }
  return 0;
}
