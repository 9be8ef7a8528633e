#pragma once

#include <optional>
#include <string>

#include "platform/registry/registry_store.h"

namespace qorven {

// Where a ProgID is served: the server's name (its socket in ServerFolder()) and
// the executable that starts it, empty when the class is registered without
// activation (clients then reach it only while its program runs).
struct ServerRegistration {
  std::string serverName;
  std::string executable;
};

// The registry key of a ProgID's registration: Software\Classes\<ProgID>, with the
// values "Server" and "LocalServer" (the executable; absent without activation).
std::string RegistrationKey(const std::string& progId);

// Registers a class; an empty executable registers it without activation. Returns
// a RegistryCode.
int RegisterClass(const RegistryStore& store, const std::string& progId, const ServerRegistration& registration);

// The registration of a ProgID (compared without regard to case); none when the
// ProgID is not registered.
std::optional<ServerRegistration> FindRegistration(const RegistryStore& store, const std::string& progId);

// The path of the running program's executable.
std::string CurrentExecutable();

}  // namespace qorven
