#pragma once
// The conversation that prepares a lamp for a download into its memory: a start-download
// command, then an erase command, each answered by the lamp repeating its code.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "lamp/serial_port.h"

namespace daved {

inline constexpr uint8_t kStartDownloadCommand = 0xA0;
inline constexpr uint8_t kEraseCommand = 0xA4;
inline constexpr std::size_t kCommandSize = 8;

struct LampTimeouts {
  std::chrono::milliseconds reply{5000};  // from the end of the write to the first byte
  std::chrono::milliseconds quiet{50};    // after a byte, the rest of the reply comes within this
};

struct LampResult {
  bool ok = false;
  std::string box;  // the message box to show once the port is closed; empty when none
};

// Runs the exchange on `port` named `portName`: the file is read first (a file that cannot be
// read never opens the port), every end closes the port, and `stop` ends a wait at once. Each
// log line goes to `log` as it happens.
LampResult RunLampDownload(SerialPort& port, const std::string& portName,
                           const std::filesystem::path& file,
                           const std::function<void(const std::string&)>& log,
                           const LampTimeouts& timeouts, std::stop_token stop = {});

// The device behind a port choice: "Com1".."Com9" (any letter case) are the legacy serial ports
// /dev/ttyS0..; anything else is a device path already.
std::string SerialDevicePath(const std::string& choice);

// The ports offered after "Com1".."Com5": USB and ACM serial ports, and legacy ports that have a
// UART, as device paths.
std::vector<std::string> PresentSerialPorts(const std::filesystem::path& sysClassTty = "/sys/class/tty");

}  // namespace daved
