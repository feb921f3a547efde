#pragma once
// `SendToOutputs` and the fixed packet buffer a player builds its data packets in.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/controller_bus.h"
#include "output/output_settings.h"
#include "output/output_targets.h"
#include "output/point_pipeline.h"

namespace daved {

// The points per second a controller draws at for a speed byte: (250 - speed) × 240, at least
// one step so an out-of-range byte cannot stop it.
double PointsPerSecond(uint8_t speed);

// The park: two identical blank records at the centre. Two, so it is never 4 bytes long like
// the colour settings packet.
inline constexpr std::array<uint8_t, 2 * kRecordSize> kParkPacket = {
    kParkRecord[0], kParkRecord[1], kParkRecord[2], kParkRecord[3],
    kParkRecord[0], kParkRecord[1], kParkRecord[2], kParkRecord[3]};

// How long the park may wait for a controller, so a stop gives the window back at once.
inline constexpr auto kParkLimit = std::chrono::milliseconds(50);

// One per player loop: writes each packet to the current controller and, with the
// multi-controller flag, to every selected controller, and remembers where it wrote so the loop
// can park those controllers when it ends.
class OutputSender {
 public:
  // `stop_request` ends every wait of a write (pacing, a controller that does not take data):
  // a player stops within a few milliseconds whatever the scan speed.
  OutputSender(ControllerBus& bus, const OutputSettings& settings, const OutputTargets& targets,
               const std::atomic<bool>* stop_request = nullptr);

  // Writes `bytes` on the configured pipe. Failures are not reported. When no controller took
  // the packet (none found, or unplugged) the call waits as long as a controller would have
  // needed to draw it, so a play without controllers does not spin. After the stop request
  // nothing more is sent: the loop is ending.
  void SendToOutputs(std::span<const uint8_t> bytes);
  void SendSettings(uint8_t output_delay, uint8_t speed);

  // Parks every controller this sender wrote to: first the pipe is aborted, so the controller
  // drops the packet it draws or holds (the start of one cut off by the stop included) and the
  // park is neither glued onto that nor queued behind it; then the park packet.
  void ParkControllers();

 private:
  StopCheck Stop() const { return stop_request_ ? StopCheck(*stop_request_) : StopCheck(); }

  ControllerBus& bus_;
  const OutputSettings& settings_;
  const OutputTargets& targets_;
  const std::atomic<bool>* stop_request_;
  uint64_t targets_version_ = 0;
  std::optional<ColourScale> told_scale_;  // what the bus was last told, so it hears changes only
  std::vector<std::string> devices_;
  std::vector<std::string> written_;
};

// The output delay and scan speed the controllers were last told: a loop sends a settings packet
// only when one of them changes.
struct SentSettings {
  uint8_t delay = 0;
  uint8_t speed = 0;

  void SendIfChanged(OutputSender& sender, uint8_t new_delay, uint8_t new_speed) {
    if (new_delay == delay && new_speed == speed) return;
    sender.SendSettings(new_delay, new_speed);
    delay = new_delay;
    speed = new_speed;
  }
};

// A fixed 64 KiB data packet. Records are appended point by point; a frame of more than 16384
// points goes out as several packets in order.
class PacketBuilder {
 public:
  explicit PacketBuilder(OutputSender& sender)
      : sender_(sender),
        bytes_(std::make_unique<uint8_t[]>(kMaxRecordsPerPacket * kRecordSize)) {}

  void Add(const OutputRecord& record) {
    if (count_ == kMaxRecordsPerPacket) Send();
    uint8_t* out = bytes_.get() + count_ * kRecordSize;
    out[0] = record[0];
    out[1] = record[1];
    out[2] = record[2];
    out[3] = record[3];
    ++count_;
  }
  // Sends the records built so far (an empty packet only waits) and starts a new packet. A
  // single record goes out twice, the same picture, so no data packet is 4 bytes long like the
  // colour settings packet.
  void Send();
  void Discard() { count_ = 0; }
  std::size_t size() const { return count_; }
  std::span<const uint8_t> bytes() const { return {bytes_.get(), count_ * kRecordSize}; }

 private:
  OutputSender& sender_;
  std::unique_ptr<uint8_t[]> bytes_;
  std::size_t count_ = 0;
};

}  // namespace daved
