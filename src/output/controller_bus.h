#pragma once
// How the output reaches laser controllers. The real bus drives USB devices; the simulated one
// stands in for them in tests, benchmarks and `--simulate`. Every call is one packet or one
// command, never one point.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "output/point_pipeline.h"

namespace daved {

// What ends a wait inside a write: the players' stop request, or a time limit for writes that
// must not hold their caller (the park after a stop, the launcher's greeting on the main
// thread). A default one never ends a wait early.
class StopCheck {
 public:
  using Clock = std::chrono::steady_clock;
  // The longest a write waiting on a device (a poll) sleeps before it looks again, so a stop is
  // seen at once.
  static constexpr auto kSlice = std::chrono::milliseconds(2);
  // SleepUntil wakes at once for a stop request set by RequestStop, and looks again at least
  // this often for one stored otherwise. Every wake-up costs CPU (much more in a virtual
  // machine), and a player that waits on a DAC's buffer sleeps most of each frame.
  static constexpr auto kLongestSleep = std::chrono::milliseconds(25);

  StopCheck() = default;
  explicit StopCheck(const std::atomic<bool>& request) : request_(&request) {}
  static StopCheck Within(Clock::duration limit) {
    StopCheck check;
    check.deadline_ = Clock::now() + limit;
    return check;
  }

  bool stopped() const {
    return (request_ != nullptr && request_->load(std::memory_order_relaxed)) ||
           (deadline_ != Clock::time_point::max() && Clock::now() >= deadline_);
  }
  // Sleeps until `until`; false when stopped first.
  bool SleepUntil(Clock::time_point until) const;
  // Sets a stop request and wakes every SleepUntil, so the waiting player sees it at once.
  static void RequestStop(std::atomic<bool>& request);

 private:
  const std::atomic<bool>* request_ = nullptr;
  Clock::time_point deadline_ = Clock::time_point::max();
};

class ControllerBus {
 public:
  virtual ~ControllerBus() = default;

  // The device names ("ezusb-" + device number) of the controllers that answer, by number.
  // A controller keeps its number while it stays plugged in (see DeviceNumbering).
  virtual std::vector<std::string> scan() = 0;
  // Writes one packet to a pipe of a device. False when the device is missing or refused the
  // data, or when `stop` ended the write first (the controller may then hold the start of the
  // packet: abortPipe drops it). Callers never report a failure: a missing controller simply
  // gets nothing.
  virtual bool write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
                     const StopCheck& stop = {}) = 0;
  // Ends whatever is under way on the pipe: the controller drops a packet it holds or draws
  // there, so the next write is taken at once and read from its first byte.
  virtual bool abortPipe(const std::string& device, int pipe) = 0;
  // Holds the controller's processor in reset and releases it; true when the release went out.
  virtual bool reset(const std::string& device) = 0;
  // True while the last scan found no real controller and a simulated one stands in for them:
  // the launcher keeps looking for a controller switched on later.
  virtual bool standingIn() const { return false; }
  // The depths and brightness the next data packets were built under. Controllers with
  // analog colour (the network and Helios DACs) dim their lit channels by them; the USB
  // controllers take on/off colour only, so for them it is nothing.
  virtual void setColourScale(const ColourScale&) {}
  // What a user calls the device beside its number ("Helios-Stage", "EtherDream-00:04:..."),
  // empty when its number says it all.
  virtual std::string readableName(const std::string&) const { return {}; }
};

// "ezusb-3" as the launcher lists it: "Usb-3".
std::string ListNameOfDevice(const std::string& device);

}  // namespace daved
