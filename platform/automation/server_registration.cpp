/*
 * Stores and reads a ProgID's registration in the registry store. RegisterClass writes the server
 * name and, with activation, the executable under one key in a single update. FindRegistration
 * reads both back from a snapshot.
 */
#include "platform/automation/server_registration.h"

#include <filesystem>
#include <system_error>

namespace qorven {

std::string RegistrationKey(const std::string& progId) { return "Software\\Classes\\" + progId; }

int RegisterClass(const RegistryStore& store, const std::string& progId, const ServerRegistration& registration) {
  const std::string key = RegistrationKey(progId);
  return store.Update([&](RegistryData& data) {
    // The old LocalServer value is removed first, so registering again without an executable drops
    // any earlier activation.
    data.Remove(key, "LocalServer");
    // When Server cannot be set, the update returns RegistryInvalidParameter and LocalServer stays
    // removed.
    if (!data.Set(key, "Server", registration.serverName)) return static_cast<int>(RegistryInvalidParameter);
    if (!registration.executable.empty()) data.Set(key, "LocalServer", registration.executable);
    return static_cast<int>(RegistrySuccess);
  });
}

std::optional<ServerRegistration> FindRegistration(const RegistryStore& store, const std::string& progId) {
  const RegistrySnapshot snapshot = store.Read();
  const std::string key = RegistrationKey(progId);
  const RegistryValue* server = snapshot.data->Find(key, "Server");
  // A Server value that is not a string counts as not registered.
  if (server == nullptr || !std::holds_alternative<std::string>(*server)) return std::nullopt;
  ServerRegistration registration{std::get<std::string>(*server), {}};
  const RegistryValue* executable = snapshot.data->Find(key, "LocalServer");
  if (executable != nullptr && std::holds_alternative<std::string>(*executable)) {
    registration.executable = std::get<std::string>(*executable);
  }
  return registration;
}

std::string CurrentExecutable() {
  std::error_code error;
  // On failure the error code is set and an empty path returns, which RegisterClass takes as
  // registration without activation.
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

}  // namespace qorven
