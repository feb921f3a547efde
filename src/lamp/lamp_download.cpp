/*
 * Prepares a lamp over a SerialPort. RunLampDownload checks and reads the file, opens the port,
 * then sends the start command and the erase command in that order, each as an 8-byte frame
 * holding only the command code, and AwaitReply judges each answer. Each Command bundles the log
 * and box texts of its outcomes, and the first failure ends the loop. SerialDevicePath and
 * PresentSerialPorts turn a port choice and the tty folder into device paths.
 */
#include "lamp/lamp_download.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "formats/file_io.h"

namespace daved {
namespace {

// One command of the exchange and its texts.
struct Command {
  uint8_t code;
  const char* sending;
  const char* writeFailedLog;
  const char* timeoutLog;
  const char* wrongReplyLog;
  const char* rightReplyLog;
};

constexpr Command kStart = {kStartDownloadCommand, "发送 _开始下载命令_!", "_开始下载命令_ 失败,下载终止!",
                            "终端设备响应超时，_开始下载命令_!", "设备错误响应 _开始下载命令_!",
                            "设备正确回复 _开始下载命令_"};
constexpr Command kErase = {kEraseCommand, "发送 _擦除命令_...!", "_擦除命令_ 失败,下载终止!",
                            "终端设备响应超时，_擦除命令_!", "设备错误响应 _擦除命令_!",
                            "设备正确回复 _擦除命令_!"};

constexpr const char* kWriteFailedBox = "向串口写数据失败,命令发送失败!";
constexpr const char* kTimeoutBox = "终端设备响应超时,下载终止!";
constexpr const char* kWrongReplyBox = "终端设备错误响应,下载终止!";

// None covers both a reply that never came and a line that hung up or failed; Stopped means the
// stop token fired.
enum class Reply { Right, Wrong, None, Stopped };

// Gathers one reply: the first byte within the reply time, then the rest until 8 bytes or a
// quiet gap, so no byte of it stays queued to be taken for the next reply.
Reply AwaitReply(SerialPort& port, uint8_t code, const LampTimeouts& timeouts,
                 std::stop_token stop, std::string& error) {
  std::array<uint8_t, kCommandSize> reply{};
  std::size_t got = 0;
  // The first byte may take the whole reply time, but after any byte the wait drops to the quiet
  // gap. With 5000 and 50 ms, a lamp that sends 1 byte and then stays silent ends the loop about
  // 50 ms later with got == 1.
  std::chrono::milliseconds wait = timeouts.reply;
  while (got < reply.size()) {
    const InputWait waited = port.WaitForInput(wait, stop, error);
    if (waited == InputWait::Stopped) return Reply::Stopped;
    if (waited == InputWait::HungUp) return Reply::None;
    if (waited == InputWait::TimedOut) break;
    const std::size_t n = port.ReadSerial(std::span(reply).subspan(got));
    if (n == 0) {  // said to be ready, yet nothing to read: the line failed
      error = "lettura fallita";
      return Reply::None;
    }
    got += n;
    wait = timeouts.quiet;
  }
  if (got == 0) return Reply::None;
  // Only the first byte is judged; the other bytes are read just so they do not linger.
  return reply[0] == code ? Reply::Right : Reply::Wrong;
}

}  // namespace

LampResult RunLampDownload(SerialPort& port, const std::string& portName,
                           const std::filesystem::path& file,
                           const std::function<void(const std::string&)>& log,
                           const LampTimeouts& timeouts, std::stop_token stop) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {false, "文件不存在!"};
  // Read before the port opens: a file that cannot be read leaves no port open.
  std::string content;
  if (const Status s = ReadWholeFile(file, content); !s.ok()) {
    return {false, "文件读取失败: " + file.string() + ": " + s.error};
  }
  if (const Status s = port.OpenSerial(portName); !s.ok()) {
    log("串口打开失败: " + s.error);
    return {false, "串口打开失败!"};
  }
  LampResult result;
  for (const Command* command : {&kStart, &kErase}) {
    log(command->sending);
    std::array<uint8_t, kCommandSize> bytes{};
    bytes[0] = command->code;
    port.FlushInput();  // a stale byte must not pass for the reply
    if (const Status s = port.WriteSerial(bytes); !s.ok()) {
      log(command->writeFailedLog);
      result.box = kWriteFailedBox;
      break;
    }
    std::string error;
    const Reply reply = AwaitReply(port, command->code, timeouts, stop, error);
    // A stop gives no log line and no box, and ok is still false, because it only turns true after
    // the erase reply.
    if (reply == Reply::Stopped) break;
    if (reply == Reply::None) {
      log(error.empty() ? command->timeoutLog : std::string(command->timeoutLog) + " (" + error + ")");
      result.box = kTimeoutBox;
      break;
    }
    if (reply == Reply::Wrong) {
      log(command->wrongReplyLog);
      result.box = kWrongReplyBox;
      break;
    }
    log(command->rightReplyLog);
    // True only after the erase reply, so a run that ends after a right start reply still reports
    // failure.
    result.ok = command == &kErase;
  }
  port.CloseSerial();
  return result;
}

std::string SerialDevicePath(const std::string& choice) {
  if (choice.size() >= 4 && (choice[0] == 'C' || choice[0] == 'c') &&
      (choice[1] == 'O' || choice[1] == 'o') && (choice[2] == 'M' || choice[2] == 'm') &&
      std::all_of(choice.begin() + 3, choice.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Only digits remain here, so "com3" gives 3 and maps to /dev/ttyS2; "Com0" falls through and
    // is returned unchanged.
    const int number = std::stoi(choice.substr(3));
    if (number >= 1) return "/dev/ttyS" + std::to_string(number - 1);
  }
  return choice;
}

std::vector<std::string> PresentSerialPorts(const std::filesystem::path& sysClassTty) {
  std::vector<std::string> ports;
  std::error_code ec;
  // A missing folder or an iteration error ends the list early instead of throwing.
  for (std::filesystem::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool wanted = name.starts_with("ttyUSB") || name.starts_with("ttyACM");
    if (name.starts_with("ttyS")) {
      // A legacy port without a UART reports type 0.
      std::ifstream type(it->path() / "type");
      int uart = 0;
      wanted = (type >> uart) && uart != 0;
    }
    if (wanted) ports.push_back("/dev/" + name);
  }
  // Sorted as strings, so /dev/ttyS10 comes before /dev/ttyS2.
  std::sort(ports.begin(), ports.end());
  return ports;
}

}  // namespace daved
