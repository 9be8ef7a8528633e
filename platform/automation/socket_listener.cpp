#include "platform/automation/socket_listener.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qorven {

namespace {

// How often a listener that cannot take connections tries again.
constexpr int kRetryMs = 100;

}  // namespace

void Refuse(int descriptor, const QByteArray& bytes) {
  (void)send(descriptor, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
  close(descriptor);
}

SocketListener::SocketListener(QByteArray refusal, QObject* parent) : QObject(parent), refusal_(std::move(refusal)) {
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, [this] {
    if (reserve_ == -1 && !reserveDescriptor()) return;
    retry_.stop();
    notifier_->setEnabled(true);
  });
}

SocketListener::~SocketListener() { Close(); }

bool SocketListener::Listen(const std::string& path, std::function<void(int descriptor)> onConnection,
                            std::string* error) {
  const auto fail = [&](const char* what) {
    if (error != nullptr) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
    Close();
    return false;
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return fail("Cannot listen on");
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  descriptor_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor_ == -1) return fail("Cannot listen on");
  unlink(path.c_str());  // left by a server that died
  if (bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return fail("Cannot listen on");
  }
  path_ = path;
  if (chmod(path.c_str(), S_IRWXU) != 0 || listen(descriptor_, SOMAXCONN) != 0) return fail("Cannot listen on");
  if (!reserveDescriptor()) return fail("Cannot keep a descriptor in reserve for");
  onConnection_ = std::move(onConnection);
  notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SocketListener::acceptWaiting);
  return true;
}

void SocketListener::Close() {
  retry_.stop();
  if (notifier_ != nullptr) {
    notifier_->setEnabled(false);
    notifier_->deleteLater();  // it may be the caller
    notifier_ = nullptr;
  }
  // The path goes first: while it is there, the socket listens.
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
  for (int* descriptor : {&descriptor_, &reserve_}) {
    if (*descriptor != -1) close(*descriptor);
    *descriptor = -1;
  }
}

void SocketListener::acceptWaiting() {
  while (descriptor_ != -1) {
    const int connection = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection != -1) {
      onConnection_(connection);
      continue;
    }
    if ((errno == EMFILE || errno == ENFILE) && reserve_ != -1 && refuseOne()) continue;
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    // Nothing can be taken now; the connection waits rather than wake the loop
    // again at once.
    notifier_->setEnabled(false);
    retry_.start();
    return;
  }
}

// With no descriptor free (accept fails so whether or not a connection waits),
// takes the connection that waits with the reserve descriptor and refuses it;
// whether one was refused, and when none was, errno tells why.
bool SocketListener::refuseOne() {
  close(reserve_);
  const int connection = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
  const int acceptError = errno;
  if (connection != -1) Refuse(connection, refusal_);
  if (!reserveDescriptor()) {
    errno = EMFILE;
    return false;
  }
  errno = acceptError;
  return connection != -1;
}

bool SocketListener::reserveDescriptor() {
  reserve_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  return reserve_ != -1;
}

}  // namespace qorven
