#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

class QSocketNotifier;

namespace qorven {

// Listens on a Unix socket and hands each connection it accepts to a handler, on
// the thread of the application's event loop. It goes on listening whatever
// happens to a connection: one that comes while the process has no file descriptor
// free is refused (it is taken with a descriptor kept in reserve for that, sent the
// refusal and closed), and the next one is taken as soon as a descriptor is free.
// QLocalServer instead stops listening, and removes its socket, at the first
// connection it cannot take.
class SocketListener : public QObject {
 public:
  // refusal: the bytes sent to a connection refused for want of a descriptor.
  explicit SocketListener(QByteArray refusal, QObject* parent = nullptr);
  ~SocketListener() override;  // Close()

  // Replaces whatever is at `path` with a socket that only this user may connect
  // to, and listens; onConnection gets each connected descriptor, which it then
  // owns. False, with the reason in *error, when it cannot.
  bool Listen(const std::string& path, std::function<void(int descriptor)> onConnection, std::string* error);

  // Removes the socket and stops listening; connections taken stay as they are.
  void Close();

 private:
  void acceptWaiting();
  bool refuseOne();
  bool reserveDescriptor();

  QByteArray refusal_;
  std::string path_;
  int descriptor_ = -1;
  int reserve_ = -1;  // closed to take a connection only to refuse it
  QSocketNotifier* notifier_ = nullptr;
  QTimer retry_;  // while no descriptor can be kept in reserve
  std::function<void(int)> onConnection_;
};

// Sends the bytes to a connected socket, as far as it takes them without waiting,
// and closes it.
void Refuse(int descriptor, const QByteArray& bytes);

}  // namespace qorven
