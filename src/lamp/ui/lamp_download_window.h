#pragma once
// "下载文件至灯内存储器" (TForm7): opens the chosen serial port, reads the chosen file and runs the
// start-download and erase exchange with a lamp on a worker thread, logging each step.

#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "lamp/lamp_download.h"
#include "ui/window_services.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace daved {

class TForm7 : public QWidget {
  Q_OBJECT

 public:
  // `makePort` gives the port of each download (the real serial port by default).
  explicit TForm7(WindowServices& services, QWidget* parent = nullptr,
                  std::function<std::unique_ptr<SerialPort>()> makePort = {});
  // Stops a waiting exchange and waits for it: the port is closed before the window goes.
  ~TForm7() override;

  // Shorter waits for tests.
  void SetTimeouts(const LampTimeouts& timeouts) { timeouts_ = timeouts; }
  const LampTimeouts& timeouts() const { return timeouts_; }
  bool busy() const { return busy_.load(); }

 signals:
  // The exchange ended and its box, if any, was shown.
  void downloadFinished();

 private slots:
  void Button1Click();
  void Button2Click();

 private:
  void AppendLog(const QString& line);
  void Finish(const QString& box);

  WindowServices& services_;
  std::function<std::unique_ptr<SerialPort>()> makePort_;
  LampTimeouts timeouts_;
  // Set on the main thread when a download starts, cleared there when its end arrives.
  std::atomic<bool> busy_{false};

  QLineEdit* Edit1;
  QPushButton* Button1;
  QComboBox* ComboBox1;
  QPlainTextEdit* Memo1;
  QPushButton* Button2;
  QPushButton* Button3;
  std::unique_ptr<SerialPort> port_;
  std::jthread worker_;  // last: it stops and joins before the rest goes
};

}  // namespace daved
