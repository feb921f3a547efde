#include "app/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <unistd.h>

namespace daved {
namespace {

// A start sends the file's path as one UTF-8 line; the running program answers with kTaken.
constexpr char kTaken[] = "ok\n";

}  // namespace

QString SingleInstance::DefaultSocket() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime + "/daved.socket";
  return QDir::tempPath() + QString("/daved-%1.socket").arg(getuid());
}

SingleInstance::SingleInstance(QString socket) : socket_(std::move(socket)) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&server_, &QLocalServer::newConnection, [this] { TakeConnection(); });
}

bool SingleInstance::HandToRunning(const QString& file, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(socket_);
  if (!socket.waitForConnected(timeoutMs)) return false;  // none runs, or a stale socket
  socket.write(file.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
  return answer == kTaken;
}

bool SingleInstance::Listen(std::function<void(const QString& file)> received) {
  received_ = std::move(received);
  // Someone answering there is a running program; no one answering, nothing or the socket of
  // a program that crashed. Asked first: listening would replace even a live program's socket.
  QLocalSocket probe;
  probe.connectToServer(socket_);
  if (probe.waitForConnected(1000)) return false;
  QLocalServer::removeServer(socket_);
  return server_.listen(socket_);
}

void SingleInstance::TakeConnection() {
  while (QLocalSocket* connection = server_.nextPendingConnection()) {
    QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    QObject::connect(connection, &QLocalSocket::readyRead, connection, [this, connection] {
      if (!connection->canReadLine()) return;  // the rest of the line is still on its way
      const QString file = QString::fromUtf8(connection->readLine()).chopped(1);
      connection->write(kTaken);
      connection->flush();
      connection->disconnectFromServer();
      if (received_) received_(file);
    });
  }
}

}  // namespace daved
