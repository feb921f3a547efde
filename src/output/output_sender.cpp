#include "output/output_sender.h"

#include <algorithm>
#include <chrono>

namespace daved {
namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
// An empty packet or a write nobody took still costs this much, so a loop never spins.
constexpr auto kIdleWait = std::chrono::milliseconds(1);
}  // namespace

double PointsPerSecond(uint8_t speed) { return std::max(250 - int(speed), 1) * 240.0; }

OutputSender::OutputSender(ControllerBus& bus, const OutputSettings& settings,
                           const OutputTargets& targets, const std::atomic<bool>* stop_request)
    : bus_(bus), settings_(settings), targets_(targets), stop_request_(stop_request) {}

void OutputSender::SendToOutputs(std::span<const uint8_t> bytes) {
  const StopCheck stop = Stop();
  if (stop.stopped()) return;
  if (bytes.empty()) {
    stop.SleepUntil(StopCheck::Clock::now() + kIdleWait);
    return;
  }
  if (const uint64_t version = targets_.version(); version != targets_version_) {
    targets_.CopyDevices(devices_);
    targets_version_ = version;
  }
  if (const ColourScale scale = TakeColourScale(settings_); scale != told_scale_) {
    bus_.setColourScale(scale);
    told_scale_ = scale;
  }
  const int pipe = settings_.pipe_number.load(kRelaxed);
  bool taken = false;
  for (const std::string& device : devices_) {
    taken = bus_.write(device, pipe, bytes, stop) || taken;
    if (std::find(written_.begin(), written_.end(), device) == written_.end()) {
      written_.push_back(device);
    }
  }
  if (!taken) {
    const double seconds = double(bytes.size() / kRecordSize) /
                           PointsPerSecond(settings_.scan_speed.load(kRelaxed));
    const auto drawing_time = std::chrono::nanoseconds(int64_t(seconds * 1e9));
    stop.SleepUntil(StopCheck::Clock::now() +
                    std::max<std::chrono::nanoseconds>(kIdleWait, drawing_time));
  }
}

void OutputSender::SendSettings(uint8_t output_delay, uint8_t speed) {
  const SettingsPacket packet = MakeSettingsPacket(output_delay, speed);
  SendToOutputs(packet);
}

void OutputSender::ParkControllers() {
  const int pipe = settings_.pipe_number.load(kRelaxed);
  for (const std::string& device : written_) {
    // A stop may have cut a write short, leaving the controller the start of a packet with no
    // end (on USB also the data toggle in doubt): parked without the abort, the park would be
    // read as the rest of that packet, and the controller would go on drawing its lit start.
    // The abort also drops a packet still being drawn, which at 4,800 points a second could
    // otherwise hold the park back for over three seconds.
    bus_.abortPipe(device, pipe);
    bus_.write(device, pipe, kParkPacket, StopCheck::Within(kParkLimit));
  }
}

void PacketBuilder::Send() {
  if (count_ == 1) Add({bytes_[0], bytes_[1], bytes_[2], bytes_[3]});
  sender_.SendToOutputs(bytes());
  count_ = 0;
}

}  // namespace daved
