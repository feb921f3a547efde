#pragma once
// The serial port the lamp is reached through: four operations, one port open at a time.

#include <chrono>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

#include "formats/status.h"

namespace daved {

// How waiting for input ended.
enum class InputWait { Ready, TimedOut, HungUp, Stopped };

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the port for reading and writing, exclusively, and sets it up for the lamp. Fails when
  // a port is already open; the error says why (the system's reason).
  virtual Status OpenSerial(const std::string& name) = 0;
  // Writes every byte within the write time-out; fails when the port is not open or not all of
  // them went out.
  virtual Status WriteSerial(std::span<const uint8_t> bytes) = 0;
  // Reads what is waiting, up to the buffer's size, without waiting; 0 when nothing waits or the
  // port is not open.
  virtual std::size_t ReadSerial(std::span<uint8_t> buffer) = 0;
  // Drops everything queued in both directions and closes the port, when it is open.
  virtual void CloseSerial() = 0;
  virtual bool isOpen() const = 0;

  // Waits until input is waiting, the time passes, the line hangs up or `stop` is requested.
  // After HungUp, `error` says what the system reported.
  virtual InputWait WaitForInput(std::chrono::milliseconds timeout, std::stop_token stop,
                                 std::string& error) = 0;
  // Drops the input queued so far, so a late byte is not taken for the next reply.
  virtual void FlushInput() = 0;
};

}  // namespace daved
