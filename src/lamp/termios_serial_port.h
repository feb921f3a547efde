/*
 * Declares TermiosSerialPort, the SerialPort over a terminal file descriptor. fd_ is -1 while
 * closed; OpenSerial sets it, CloseSerial resets it, and isOpen just tests it.
 */
#pragma once
// The serial port of a Linux terminal device (/dev/ttyUSB0, /dev/ttyS0, a pseudo-terminal),
// raw 38400 baud 8N1 without flow control.

#include <chrono>

#include "lamp/serial_port.h"

namespace daved {

class TermiosSerialPort : public SerialPort {
 public:
  static constexpr std::chrono::milliseconds kWriteTimeout{5000};

  explicit TermiosSerialPort(std::chrono::milliseconds writeTimeout = kWriteTimeout)
      : writeTimeout_(writeTimeout) {}
  // Closing on destruction means the object never leaves the port open or locked once it goes.
  ~TermiosSerialPort() override { CloseSerial(); }
  TermiosSerialPort(const TermiosSerialPort&) = delete;
  TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

  Status OpenSerial(const std::string& name) override;
  Status WriteSerial(std::span<const uint8_t> bytes) override;
  std::size_t ReadSerial(std::span<uint8_t> buffer) override;
  void CloseSerial() override;
  bool isOpen() const override { return fd_ >= 0; }
  InputWait WaitForInput(std::chrono::milliseconds timeout, std::stop_token stop,
                         std::string& error) override;
  void FlushInput() override;

 private:
  // How long WriteSerial keeps retrying partial writes before it fails with the count written so
  // far.
  std::chrono::milliseconds writeTimeout_;
  int fd_ = -1;
};

}  // namespace daved
