#pragma once

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <string>

#include "platform/automation/server_folder.h"

namespace qorven::testing_support {

// A peer that speaks the automation protocol by hand, as a client in another
// language would: it may send several requests before it reads an answer. Needs no
// event loop, so a test thread may own one.
class RawPeer {
 public:
  explicit RawPeer(const std::string& serverName) {
    socket_.connectToServer(QString::fromStdString(SocketPath(serverName)));
    EXPECT_TRUE(socket_.waitForConnected(5000));
  }

  // Sends the bytes as they are, in one write.
  void Write(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
  }
  void Send(const QByteArray& line) { Write(line + "\n"); }
  // Sends the bytes, waiting while the server does not take them, until they are
  // all sent, the connection closes or a minute has passed; whether they were all
  // sent.
  bool WriteAll(const QByteArray& bytes) {
    socket_.write(bytes);
    const QDeadlineTimer deadline(60000);
    while (socket_.bytesToWrite() > 0 && Connected() && !deadline.hasExpired()) socket_.waitForBytesWritten(100);
    return socket_.bytesToWrite() == 0;
  }

  // The next message; an empty object when none came within the time or the server
  // closed the connection.
  QJsonObject Reply(int milliseconds = 10000) {
    while (!socket_.canReadLine()) {
      if (!socket_.waitForReadyRead(milliseconds)) return {};
    }
    return QJsonDocument::fromJson(socket_.readLine()).object();
  }
  QJsonObject Exchange(const QByteArray& line) {
    Send(line);
    return Reply();
  }

  bool Connected() const { return socket_.state() == QLocalSocket::ConnectedState; }
  // The process at the other end: the server's.
  pid_t PeerPid() const { return PeerCredentials(static_cast<int>(socket_.socketDescriptor())).pid; }
  void Close() { socket_.abort(); }

 private:
  QLocalSocket socket_;
};

}  // namespace qorven::testing_support
