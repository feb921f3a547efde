// The lamp download window, headless, against a fake lamp on a pseudo-terminal.

#include "lamp/ui/lamp_download_window.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <fstream>
#include <memory>

#include "output/devices/simulated_controller_bus.h"
#include "test_support.h"
#include "ui_support.h"

namespace daved {
namespace {

using testing::Control;
using namespace std::chrono_literals;

class LampWindow : public ::testing::Test {
 protected:
  // The fixture owns a pseudo-terminal master that stands in for the lamp; the test points the
  // window's port box at its slave path.
  LampWindow() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    std::ofstream(home / "lamp.bin", std::ios::binary) << "data";
    // Short timeouts make a silent lamp fail in well under a second.
    window.SetTimeouts({.reply = 300ms, .quiet = 50ms});
    window.show();
  }
  ~LampWindow() override { ::close(master); }

  // Everything the lamp received within `timeout`.
  std::vector<uint8_t> Received(std::chrono::milliseconds timeout) {
    std::vector<uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd in{master, POLLIN, 0};
      if (::poll(&in, 1, 10) <= 0 || !(in.revents & POLLIN)) continue;
      uint8_t buffer[64];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
  QStringList Log() { return Control<QPlainTextEdit>(&window, "Memo1")->toPlainText().split('\n'); }

  int master = -1;
  SharedOutput output{std::make_unique<SimulatedControllerBus>(SimulationOptions{.paced = false})};
  testing::ScriptedDialogs dialogs;
  testing::TempFolder home;
  std::vector<std::string> config = std::vector<std::string>(50, "0");
  PlayOwners owners;
  // The window reaches output, dialogs, the home folder, configuration and owners only through
  // these services; the scripted dialogs supply inputs and record messages.
  WindowServices services{output, dialogs, home.path(), config, owners};
  TForm7 window{services};
};

TEST_F(LampWindow, CaptionPortsAndTheRealReplyTime) {
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("下载文件至灯内存储器"));
  TForm7 fresh(services);
  // A fresh window keeps the real 5 s reply time; only the fixture's window was shortened.
  EXPECT_EQ(fresh.timeouts().reply, 5000ms);
  auto* ports = Control<QComboBox>(&window, "ComboBox1");
  ASSERT_GE(ports->count(), 5);
  EXPECT_EQ(ports->itemText(0), "Com1");
  EXPECT_EQ(ports->itemText(4), "Com5");
  EXPECT_EQ(ports->currentIndex(), 0);
  EXPECT_EQ(Control<QPushButton>(&window, "Button2")->text(), QString::fromUtf8("下载"));
  EXPECT_EQ(Control<QPushButton>(&window, "Button3")->text(), QString::fromUtf8("停止"));

  // Button1 takes its file name from the scripted input and puts it in Edit1.
  dialogs.inputs = {QString("/x/chosen.bin")};
  QTest::mouseClick(Control<QPushButton>(&window, "Button1"), Qt::LeftButton);
  EXPECT_EQ(Control<QLineEdit>(&window, "Edit1")->text(), "/x/chosen.bin");
}

TEST_F(LampWindow, ADoubleClickStartsOneExchangeAndTheBoxComesAfterTheLog) {
  Control<QLineEdit>(&window, "Edit1")->setText(QString::fromStdString((home / "lamp.bin").string()));
  Control<QComboBox>(&window, "ComboBox1")->setEditText(QString::fromLocal8Bit(::ptsname(master)));
  QSignalSpy finished(&window, &TForm7::downloadFinished);
  auto* start = Control<QPushButton>(&window, "Button2");
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_TRUE(window.busy());
  EXPECT_FALSE(start->isEnabled());
  // Calling the slot directly gets past the disabled button, yet the busy window must still send
  // only one start command.
  window.metaObject()->invokeMethod(&window, "Button2Click");  // a second click gets through
  std::vector<uint8_t> command(8, 0);
  command[0] = 0xA0;
  EXPECT_EQ(Received(600ms), command) << "one start-download command, and the lamp stays silent";
  // The box message is checked after downloadFinished, once the log already holds both lines; busy
  // then ends and the button comes back.
  ASSERT_TRUE(finished.wait(3000));
  EXPECT_EQ(Log(), (QStringList{QString::fromUtf8("发送 _开始下载命令_!"),
                                QString::fromUtf8("终端设备响应超时，_开始下载命令_!")}));
  EXPECT_EQ(dialogs.messages, std::vector<QString>{QString::fromUtf8("终端设备响应超时,下载终止!")});
  EXPECT_FALSE(window.busy());
  EXPECT_TRUE(start->isEnabled());
}

TEST_F(LampWindow, AMissingFileIsSaid) {
  // A missing file ends the download with the file message, through the same finished signal.
  Control<QLineEdit>(&window, "Edit1")->setText("/no/such/file.bin");
  QSignalSpy finished(&window, &TForm7::downloadFinished);
  QTest::mouseClick(Control<QPushButton>(&window, "Button2"), Qt::LeftButton);
  ASSERT_TRUE(finished.wait(3000));
  EXPECT_EQ(dialogs.messages, std::vector<QString>{QString::fromUtf8("文件不存在!")});
}

}  // namespace
}  // namespace daved
