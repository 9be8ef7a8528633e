#pragma once

#include <gtest/gtest.h>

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
  void Close() { socket_.abort(); }

 private:
  QLocalSocket socket_;
};

}  // namespace qorven::testing_support
