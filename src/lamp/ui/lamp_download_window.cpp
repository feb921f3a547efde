/*
 * Builds the download window and runs each download on a worker thread. Button2Click makes a fresh
 * port and starts RunLampDownload in worker_. Every log line and the final result are posted back
 * as queued calls, so AppendLog and Finish touch widgets only on the GUI thread. busy_ and the
 * disabled Button2 keep a second download from starting until Finish clears them.
 */
#include "lamp/ui/lamp_download_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "lamp/termios_serial_port.h"
#include "ui/named_controls.h"

namespace daved {

TForm7::TForm7(WindowServices& services, QWidget* parent,
               std::function<std::unique_ptr<SerialPort>()> makePort)
    : QWidget(parent), services_(services), makePort_(std::move(makePort)) {
  setObjectName("TForm7");
  setWindowTitle(QString::fromUtf8("下载文件至灯内存储器"));
  // Without a factory, each download gets a real terminal port with the default write time-out.
  if (!makePort_) makePort_ = [] { return std::make_unique<TermiosSerialPort>(); };

  Edit1 = Named<QLineEdit>("Edit1", this);
  Button1 = NamedButton("Button1", "...", this);
  ComboBox1 = Named<QComboBox>("ComboBox1", this);
  ComboBox1->setEditable(true);
  // The legacy names first (the first five legacy serial ports), then the ports present.
  for (int n = 1; n <= 5; ++n) ComboBox1->addItem(QString("Com%1").arg(n));
  for (const std::string& port : PresentSerialPorts()) ComboBox1->addItem(QString::fromStdString(port));
  ComboBox1->setCurrentIndex(0);
  // Room for the whole edit line inside the box, whatever the style gives the box itself.
  ComboBox1->setMinimumHeight(ComboBox1->lineEdit()->minimumSizeHint().height() + 6);
  Memo1 = Named<QPlainTextEdit>("Memo1", this);
  Memo1->setReadOnly(true);
  Button2 = NamedButton("Button2", QString::fromUtf8("下载"), this);
  Button3 = NamedButton("Button3", QString::fromUtf8("停止"), this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("要下载的文件名"), this), 0, 0);
  layout->addWidget(Edit1, 0, 1);
  layout->addWidget(Button1, 0, 2);
  layout->addWidget(new QLabel(QString::fromUtf8("选择通信端口"), this), 1, 0);
  layout->addWidget(ComboBox1, 1, 1, 1, 2);
  layout->addWidget(new QLabel(QString::fromUtf8("消息:"), this), 2, 0, 1, 3);
  layout->addWidget(Memo1, 3, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);
  layout->addLayout(buttons, 4, 0, 1, 3);
  resize(520, 360);

  connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
  // "停止" has no action: stopping between the two commands would leave the lamp half-way.
}

TForm7::~TForm7() {
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
}

void TForm7::Button1Click() {
  const auto chosen = services_.dialogs.OpenFile(this, QString::fromStdString(services_.programFolder.string()),
                                                 "Binary Files(*.bin)");
  // An empty result or the text "0" leaves the file field unchanged.
  if (chosen && *chosen != "0") Edit1->setText(*chosen);
}

void TForm7::Button2Click() {
  // exchange returns the previous value, so a click while a download runs returns at once.
  if (busy_.exchange(true)) return;
  Button2->setEnabled(false);
  // Finish is queued just before the worker's lambda returns, so by now that thread has ended or
  // is about to, and this join is short.
  if (worker_.joinable()) worker_.join();  // the last exchange has ended: its end was shown
  // The old port is replaced only after its thread was joined, so the worker never uses a
  // destroyed port.
  port_ = makePort_();
  const std::filesystem::path file = Edit1->text().toStdString();
  const std::string portName = SerialDevicePath(ComboBox1->currentText().trimmed().toStdString());
  // The file, port name and time-outs are copied into the thread, so edits in the window do not
  // reach a running exchange.
  worker_ = std::jthread([this, file, portName, timeouts = timeouts_](std::stop_token stop) {
    const auto log = [this](const std::string& line) {
      QMetaObject::invokeMethod(this, [this, text = QString::fromStdString(line)] { AppendLog(text); },
                                Qt::QueuedConnection);
    };
    const LampResult result = RunLampDownload(*port_, portName, file, log, timeouts, stop);
    // Queued after every log line, so the box comes last, with the port already closed.
    QMetaObject::invokeMethod(this, [this, box = QString::fromStdString(result.box)] { Finish(box); },
                              Qt::QueuedConnection);
  });
}

void TForm7::AppendLog(const QString& line) { Memo1->appendPlainText(line); }

void TForm7::Finish(const QString& box) {
  if (!box.isEmpty()) services_.dialogs.Message(this, box);
  // Cleared only here on the GUI thread, after any box was shown, so busy() stays true until the
  // end has been handled.
  busy_ = false;
  Button2->setEnabled(true);
  emit downloadFinished();
}

}  // namespace daved
