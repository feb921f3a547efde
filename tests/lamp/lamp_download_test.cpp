// The lamp exchange over a real pseudo-terminal: the port opens the slave side by name, a
// scripted fake lamp answers on the master side. Every read of the fake lamp is bounded.

#include "lamp/lamp_download.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "lamp/termios_serial_port.h"
#include "test_support.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The master side of a fresh pseudo-terminal. The test never opens the slave: after the port
// closes it, reading the master fails with EIO.
class PseudoTerminal {
 public:
  // These calls must run in this order before ptsname yields a slave path the port can open.
  // Failures are only recorded, so a broken terminal shows up in later checks.
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    slave_ = ::ptsname(master_);
  }
  ~PseudoTerminal() { CloseMaster(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  const std::string& slave() const { return slave_; }
  int master() const { return master_; }
  // Setting -1 makes a second call harmless, since the destructor closes again after a test may
  // already have done so.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Up to `count` bytes, waiting at most `timeout` in all; fewer when the time runs out.
  Bytes Read(std::size_t count, std::chrono::milliseconds timeout = 2000ms) {
    // Polls in 10 ms slices so the deadline is checked often, and reads only what is still wanted
    // so surplus bytes wait for the next Read. With count 8 and 3 bytes already got, at most 5 are
    // read.
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd in{master_, POLLIN, 0};
      if (::poll(&in, 1, 10) <= 0 || !(in.revents & POLLIN)) continue;
      uint8_t buffer[64];
      const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
      // A read error or end of data ends the wait early, for example EIO once the slave side has
      // closed.
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
  void Write(const Bytes& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Whether the slave side was opened and is closed again: reading the master fails with EIO.
  bool SlaveClosed() {
    // The poll only waits up to a second for the hang-up, and its result is ignored. Non-blocking
    // mode then makes the read return at once: EIO means closed, while a still-open slave gives
    // EAGAIN and false.
    pollfd in{master_, POLLIN, 0};
    ::poll(&in, 1, 1000);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    uint8_t byte;
    return ::read(master_, &byte, 1) < 0 && errno == EIO;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

// One command frame, with the code first and zeros after; the tests read commands in 8-byte
// pieces.
Bytes CommandBytes(uint8_t code) {
  Bytes bytes(kCommandSize, 0);
  bytes[0] = code;
  return bytes;
}

class Lamp : public ::testing::Test {
 protected:
  // An existing four-byte file, so the exchange gets past its file check.
  Lamp() { std::ofstream(file.path() / "lamp.bin", std::ios::binary) << "data"; }

  // Runs the exchange while `lamp` plays the lamp on the master side.
  LampResult Run(const std::function<void(PseudoTerminal&)>& lamp) {
    // The jthread joins when Run returns, after RunLampDownload, so whatever the fake lamp
    // captured is complete before the test looks at it. The port must be closed by then on every
    // path.
    std::jthread fake([&] { lamp(*pty); });
    TermiosSerialPort port;
    LampResult result = RunLampDownload(
        port, pty->slave(), file / "lamp.bin", [&](const std::string& line) { log.push_back(line); },
        timeouts);
    EXPECT_FALSE(port.isOpen());
    return result;
  }

  testing::TempFolder file;
  std::unique_ptr<PseudoTerminal> pty = std::make_unique<PseudoTerminal>();
  std::vector<std::string> log;
  // Short waits keep the failing cases fast; the window test checks the real reply time.
  LampTimeouts timeouts{.reply = 300ms, .quiet = 50ms};
};

TEST_F(Lamp, AGoodLampConfirmsBothCommands) {
  Bytes received;
  termios seen{};
  const LampResult result = Run([&](PseudoTerminal& p) {
    // The fake lamp answers each command with a frame carrying the same code.
    received = p.Read(8);
    ::tcgetattr(p.master(), &seen);  // the slave's settings, as the port left them
    p.Write(CommandBytes(0xA0));
    const Bytes erase = p.Read(8);
    received.insert(received.end(), erase.begin(), erase.end());
    p.Write(CommandBytes(0xA4));
  });
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.box, "");
  EXPECT_EQ(log, (std::vector<std::string>{"发送 _开始下载命令_!", "设备正确回复 _开始下载命令_",
                                           "发送 _擦除命令_...!", "设备正确回复 _擦除命令_!"}));
  Bytes expected = CommandBytes(0xA0);
  const Bytes erase = CommandBytes(0xA4);
  expected.insert(expected.end(), erase.begin(), erase.end());
  EXPECT_EQ(received, expected);
  EXPECT_TRUE(pty->SlaveClosed());

  // The port must be raw: 38400 baud, 8 data bits, no parity, one stop bit, no flow control or
  // input translation, and non-canonical without echo. VMIN and VTIME of 0 make reads return at
  // once.
  EXPECT_EQ(cfgetospeed(&seen), speed_t(B38400));
  EXPECT_EQ(seen.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_TRUE(seen.c_cflag & CLOCAL);
  EXPECT_TRUE(seen.c_cflag & CREAD);
  EXPECT_FALSE(seen.c_cflag & (PARENB | CSTOPB | CRTSCTS));
  EXPECT_FALSE(seen.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP));
  EXPECT_FALSE(seen.c_lflag & (ECHO | ICANON));
  EXPECT_EQ(seen.c_cc[VMIN], 0);
  EXPECT_EQ(seen.c_cc[VTIME], 0);
}

TEST_F(Lamp, FailuresLogAndSayWhyAndCloseThePort) {
  struct Case {
    const char* what;
    std::function<void(PseudoTerminal&)> lamp;
    std::vector<std::string> log;
    const char* box;
  };
  const Case cases[] = {
      {"silent", [](PseudoTerminal& p) { p.Read(8); },
       {"发送 _开始下载命令_!", "终端设备响应超时，_开始下载命令_!"}, "终端设备响应超时,下载终止!"},
      {"wrong byte", [](PseudoTerminal& p) { p.Read(8), p.Write(CommandBytes(0x55)); },
       {"发送 _开始下载命令_!", "设备错误响应 _开始下载命令_!"}, "终端设备错误响应,下载终止!"},
      {"erase answered wrongly",
       [](PseudoTerminal& p) { p.Read(8), p.Write(CommandBytes(0xA0)), p.Read(8), p.Write({0xA0}); },
       {"发送 _开始下载命令_!", "设备正确回复 _开始下载命令_", "发送 _擦除命令_...!",
        "设备错误响应 _擦除命令_!"},
       "终端设备错误响应,下载终止!"},
      // Two bytes too many after the first reply: they are not taken for the erase reply.
      {"stale bytes",
       [](PseudoTerminal& p) {
         p.Read(8);
         Bytes reply = CommandBytes(0xA0);
         // Ten bytes arrive for an 8-byte reply, and the lamp then stays silent, so the erase must
         // time out rather than succeed on the two spare bytes.
         reply.insert(reply.end(), {0xA4, 0xA4});
         p.Write(reply);
         p.Read(8);
       },
       {"发送 _开始下载命令_!", "设备正确回复 _开始下载命令_", "发送 _擦除命令_...!",
        "终端设备响应超时，_擦除命令_!"},
       "终端设备响应超时,下载终止!"},
  };
  for (const Case& c : cases) {
    log.clear();
    // Each case gets a fresh terminal, because the last one's slave is closed and SlaveClosed made
    // its master non-blocking.
    pty = std::make_unique<PseudoTerminal>();
    const LampResult result = Run(c.lamp);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(log, c.log) << c.what;
    EXPECT_EQ(result.box, c.box) << c.what;
    EXPECT_TRUE(pty->SlaveClosed()) << c.what;
  }
}

TEST_F(Lamp, AReplyInPiecesIsGatheredWhole) {
  const LampResult result = Run([](PseudoTerminal& p) {
    p.Read(8);
    // The reply arrives as 3 bytes, then 5 bytes 10 ms later; the exchange must wait for all 8.
    p.Write({0xA0, 0, 0});
    std::this_thread::sleep_for(10ms);
    p.Write({0, 0, 0, 0, 0});
    p.Read(8);
    p.Write(CommandBytes(0xA4));
  });
  EXPECT_TRUE(result.ok) << (log.empty() ? "" : log.back());
}

TEST_F(Lamp, AHangUpEndsTheWaitAtOnce) {
  timeouts.reply = 5000ms;
  const auto start = std::chrono::steady_clock::now();
  const LampResult result = Run([](PseudoTerminal& p) {
    p.Read(8);
    // Closing the master hangs up the slave. The wait must end well before the 5 s reply time, and
    // the log line carries detail after " (".
    p.CloseMaster();
  });
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << "not the whole reply time";
  EXPECT_EQ(result.box, "终端设备响应超时,下载终止!");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[1].starts_with("终端设备响应超时，_开始下载命令_! (")) << log[1];
}

TEST_F(Lamp, AMissingPortOrFileNeverLeavesAPortOpen) {
  TermiosSerialPort port;
  const auto add = [&](const std::string& line) { log.push_back(line); };
  // An open failure logs one line with the device name and the reason.
  LampResult result = RunLampDownload(port, "/dev/daved-no-such-port", file / "lamp.bin", add, timeouts);
  EXPECT_EQ(result.box, "串口打开失败!");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("串口打开失败: /dev/daved-no-such-port: ")) << log[0];

  // A file that is missing, or cannot be read, never opens the port.
  struct CountingPort : TermiosSerialPort {
    int opens = 0;
    // Counts attempts so the test can prove the file is checked before the port is opened. A
    // folder named like the file counts as missing, and neither case logs anything.
    Status OpenSerial(const std::string& name) override {
      ++opens;
      return TermiosSerialPort::OpenSerial(name);
    }
  } counting;
  log.clear();
  result = RunLampDownload(counting, pty->slave(), file / "missing.bin", add, timeouts);
  EXPECT_EQ(result.box, "文件不存在!");
  std::filesystem::create_directory(file / "folder.bin");
  EXPECT_EQ(RunLampDownload(counting, pty->slave(), file / "folder.bin", add, timeouts).box, "文件不存在!");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(counting.opens, 0);
}

TEST(SerialPort, RawBytesPassUnchangedBothWaysAndTheSecondOpenFails) {
  PseudoTerminal pty;
  TermiosSerialPort port;
  ASSERT_TRUE(port.OpenSerial(pty.slave()).ok());
  // A second open on the same object fails, and so does an open of the same device from another
  // port object.
  EXPECT_FALSE(port.OpenSerial(pty.slave()).ok()) << "one port at a time";
  TermiosSerialPort other;
  EXPECT_FALSE(other.OpenSerial(pty.slave()).ok()) << "the port is exclusive";
  // Line-end, control and high-bit bytes that a cooked terminal would translate or swallow must
  // cross unchanged.
  const Bytes special = {0x0A, 0x0D, 0x11, 0x13, 0x7F, 0xA0};
  ASSERT_TRUE(port.WriteSerial(special).ok());
  EXPECT_EQ(pty.Read(special.size()), special);
  pty.Write(special);
  std::string error;
  ASSERT_EQ(port.WaitForInput(1000ms, {}, error), InputWait::Ready);
  // Ready only says some input is there; the pause lets all six bytes arrive before the single
  // read.
  std::this_thread::sleep_for(20ms);
  Bytes got(16);
  got.resize(port.ReadSerial(got));
  EXPECT_EQ(got, special);
  port.CloseSerial();
  EXPECT_FALSE(port.WriteSerial(special).ok());
  EXPECT_EQ(port.ReadSerial(got), 0u);
}

TEST(SerialPort, PortChoices) {
  // ComN maps to ttyS numbered N-1, a full path passes through, and a name with no number is kept
  // as it is.
  EXPECT_EQ(SerialDevicePath("Com1"), "/dev/ttyS0");
  EXPECT_EQ(SerialDevicePath("com5"), "/dev/ttyS4");
  EXPECT_EQ(SerialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(SerialDevicePath("Com"), "Com");

  testing::TempFolder sys;
  for (const char* name : {"ttyUSB0", "ttyACM1", "ttyS0", "ttyS1", "tty1"}) {
    std::filesystem::create_directories(sys / name);
  }
  // A ttyS entry counts only with a nonzero type, and tty1 is not taken as a serial port, while
  // USB and ACM entries count. The result is /dev paths in name order.
  std::ofstream(sys / "ttyS0/type") << "4\n";
  std::ofstream(sys / "ttyS1/type") << "0\n";
  EXPECT_EQ(PresentSerialPorts(sys.path()),
            (std::vector<std::string>{"/dev/ttyACM1", "/dev/ttyS0", "/dev/ttyUSB0"}));
}

}  // namespace
}  // namespace daved
