#pragma once

#include <QJsonObject>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatcher.h"
#include "platform/automation/member_table.h"
#include "platform/registry/registry_store.h"

namespace qorven {

class ClientConnection;

// An object that lives in a server: what AutomationClient hands out inside tagged
// values. Dropping the last reference releases it in the server.
class RemoteObject : public AutomationObject {
 public:
  RemoteObject(std::weak_ptr<ClientConnection> connection, std::int64_t handle, std::string className);
  ~RemoteObject() override;
  RemoteObject(const RemoteObject&) = delete;
  RemoteObject& operator=(const RemoteObject&) = delete;

  const char* ClassName() const override { return className_.c_str(); }
  std::int64_t Handle() const { return handle_; }

 private:
  friend class AutomationClient;
  friend class ClientConnection;
  std::weak_ptr<ClientConnection> connection_;
  std::int64_t handle_;
  std::string className_;
  bool released_ = false;
};

// A late-bound automation client: creates objects by ProgID (starting the server's
// executable, as registered, when none is listening), calls their members by name,
// and receives their events. Synchronous: a call returns when its answer has come;
// events that the server raises meanwhile run their handlers on the calling thread.
// One client per thread; it needs no event loop.
//
// Every failure raises AutomationError: the server's error number and description
// for a failed call, Cannot create object (429) when no server can be reached for
// a ProgID, The remote server machine does not exist or is unavailable (462) when
// the server went away, Type mismatch (13) for an argument object of another
// server or client, and the JSON-RPC code for a message the server refused
// (rpcInvalidRequest, without sending it, for a call longer than kMaxMessageBytes).
class AutomationClient {
 public:
  struct Options {
    std::string registryPath = RegistryFilePath();  // where servers are registered
    int startTimeoutMs = 10000;                      // how long a starting server may take to listen
  };

  AutomationClient();
  explicit AutomationClient(Options options);
  ~AutomationClient();
  AutomationClient(const AutomationClient&) = delete;
  AutomationClient& operator=(const AutomationClient&) = delete;

  // A new object of the class registered under progId (compared without regard to
  // case), as a RemoteObject.
  ObjectRef CreateObject(const std::string& progId);

  // Calls a method of a remote object, or reads a property (with its index
  // arguments). Arguments passed to by-reference parameters hold their final
  // values afterwards.
  Variant Call(const ObjectRef& object, const std::string& member, std::vector<Argument>& args);
  Variant Call(const ObjectRef& object, const std::string& member, std::vector<Variant> args = {});

  // Writes a property (index arguments first).
  void Put(const ObjectRef& object, const std::string& property, const Variant& value, std::vector<Variant> index = {});

  // Releases the object now, waiting for the server to drop it.
  void Release(const ObjectRef& object);

  // Sends the object's events to `handler`; the values it leaves in the arguments
  // go back to the server as by-reference results.
  void Advise(const ObjectRef& object, EventSink handler);

  // The type library of the server of progId (see DescribeLibrary).
  QJsonObject Describe(const std::string& progId);

 private:
  std::shared_ptr<ClientConnection> connectionFor(const std::string& progId);
  std::shared_ptr<ClientConnection> openConnection(const std::string& serverName, const std::string& executable);
  static RemoteObject& remote(const ObjectRef& object);
  static std::shared_ptr<ClientConnection> connectionOf(const RemoteObject& object);

  Options options_;
  std::map<std::string, std::shared_ptr<ClientConnection>> connections_;  // by server name
};

}  // namespace qorven
