/*
 * Writes one string value into the suite's key: checks the names through SuiteKeyPath, makes sure
 * the key exists, then writes. Each store failure raises with the store's code added to
 * vbObjectError + 2000.
 */
#include "surface/support/registry_writer.h"

#include "platform/registry/registry_store.h"
#include "surface/support/automation_error.h"
#include "surface/support/registry_reader.h"

namespace qorven {

namespace {

// Opens the key, creating it when it does not exist; returns the store's code.
int openOrCreateKey(const RegistryStore& store, const std::string& key) {
  const RegistrySnapshot snapshot = store.Read();
  if (snapshot.code != RegistrySuccess) return snapshot.code;
  // An existing key is reused; only a missing one is created.
  if (snapshot.data->HasKey(key)) return RegistrySuccess;
  return store.CreateKey(key);
}

}  // namespace

void WriteRegString(const std::string& AppName, const std::string& Section, const std::string& Key,
                    const std::string& value) {
  const std::string key = SuiteKeyPath(AppName, Section, Key);
  const RegistryStore store;
  if (const int code = openOrCreateKey(store, key); code != RegistrySuccess) {
    Raise(vbObjectError + 2000 + code, "Could not open/create registry section");
  }
  // Reached only once the key exists, so a failed write is reported apart from a failed open or
  // create.
  if (const int code = store.Write(key, Key, value); code != RegistrySuccess) {
    Raise(vbObjectError + 2000 + code, "Could not set key value");
  }
}

}  // namespace qorven
