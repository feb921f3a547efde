/*
 * Registers the "lamp" subcommand and returns the runner that acts on its parsed options. The
 * options fill a shared LampRequest, and the runner reads it once parsing is done. With --list it
 * prints the serial port names from PresentSerialPorts. Otherwise it calls RunLampDownload on a
 * TermiosSerialPort, printing each progress line to out and any box message to err.
 */
#include <iostream>
#include <optional>

#include "app/commands.h"
#include "lamp/lamp_download.h"
#include "lamp/termios_serial_port.h"

namespace daved {
namespace {

struct LampRequest {
  std::string file;
  std::string port;
  bool list = false;
  std::optional<int> timeoutMs;
};

}  // namespace

CommandRunner AddLampCommand(CLI::App& app, CommandStreams io) {
  auto* command = app.add_subcommand(
      "lamp",
      "Prepare a lamp for a download into its memory over a serial port: the start-download and "
      "erase commands, each confirmed by the lamp. --list names the serial ports present");
  // Held by shared pointer so that the option bindings and the returned runner share one request
  // that outlives this function.
  auto request = std::make_shared<LampRequest>();
  command->add_option("FILE", request->file, "The .bin file to download");
  command->add_option("--port", request->port, "Serial port: a device path, or Com1..Com5");
  command->add_flag("--list", request->list, "List the serial ports present");
  command->add_option("--timeout-ms", request->timeoutMs, "How long to wait for each reply (5000)")
      ->check(CLI::Range(1, 600000));
  return [io, request, command]() {
    if (request->list) {
      // --list must stand alone: a FILE or --port alongside it is a usage error rather than being
      // ignored.
      if (!request->file.empty() || !request->port.empty()) {
        io.err << "daved: --list takes no file and no port\n";
        return kExitUsage;
      }
      for (const std::string& port : PresentSerialPorts()) io.out << port << "\n";
      return kExitOk;
    }
    if (request->file.empty() || request->port.empty()) {
      io.err << "daved: lamp needs FILE and --port PATH\n" << command->help();
      return kExitUsage;
    }
    LampTimeouts timeouts;
    // The reply timeout is replaced only when --timeout-ms was given; otherwise LampTimeouts keeps
    // its own value.
    if (request->timeoutMs) timeouts.reply = std::chrono::milliseconds(*request->timeoutMs);
    TermiosSerialPort port;
    const LampResult result = RunLampDownload(
        port, SerialDevicePath(request->port), request->file,
        [&](const std::string& line) { io.out << line << "\n" << std::flush; }, timeouts);
    // The box text goes to err whenever it is non-empty, on success as well as failure.
    if (!result.box.empty()) io.err << "daved: " << result.box << "\n";
    // A failed download exits with kExitBadInput, which keeps kExitUsage for bad arguments.
    return result.ok ? kExitOk : kExitBadInput;
  };
}

}  // namespace daved
