#pragma once
// One running program per user: a later `daved FILE` hands its file to the running program
// instead of opening a second set of windows that would fight over the controllers.

#include <QLocalServer>
#include <QString>
#include <functional>

namespace daved {

class SingleInstance {
 public:
  // $XDG_RUNTIME_DIR/daved.socket, else a socket named for the user in the temporary folder.
  static QString DefaultSocket();

  explicit SingleInstance(QString socket = DefaultSocket());

  // Gives `file` (empty: only "show yourself") to the running program. True when one took it;
  // false when none runs or it did not answer in time.
  bool HandToRunning(const QString& file, int timeoutMs = 3000) const;

  // Becomes the running program: every later start's file goes to `received` (in the event
  // loop). A socket left behind by a program that crashed is removed first. False when the
  // socket cannot be made, or another program took it meanwhile.
  bool Listen(std::function<void(const QString& file)> received);

  const QString& socket() const { return socket_; }

 private:
  void TakeConnection();

  QString socket_;
  QLocalServer server_;
  std::function<void(const QString&)> received_;
};

}  // namespace daved
