/*
 * Simulates laser controllers behind the ControllerBus interface, so the output code can drive
 * them without hardware. A write finds a plugged controller, optionally waits for its earlier
 * packet to finish drawing, then Take logs the packet with Capture and interprets it with Decode,
 * which updates settings, counters and the latest frame. The mutex guards all controller state,
 * but is released while a paced write sleeps, so other devices and aborts proceed meanwhile.
 * busy_until_ and last_packet_full_ run parallel to controllers_, indexed by the controller's
 * position; abortPipe clears a stopped write's leftover bytes and lets the next packet start a
 * fresh frame at once.
 */
#include "output/devices/simulated_controller_bus.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "output/output_sender.h"

namespace daved {
namespace {

constexpr std::string_view kDevicePrefix = "ezusb-";
constexpr std::size_t kMaxFrameRecords = 4 * kMaxRecordsPerPacket;
constexpr int kMaxDeviceNumber = 127;  // the scan looks at ezusb-0 to ezusb-127

std::string DeviceName(int number) { return std::string(kDevicePrefix) + std::to_string(number); }

// The chosen numbers in order, each once and within the scan's range; 0..count-1 without them.
std::vector<int> ControllerNumbers(const SimulationOptions& options) {
  std::vector<int> numbers;
  if (options.numbers.empty()) {
    // Without explicit numbers the count is capped at 128, so controllers = 200 gives ezusb-0 to
    // ezusb-127.
    for (int n = 0; n < std::min(options.controllers, kMaxDeviceNumber + 1); ++n) {
      numbers.push_back(n);
    }
    return numbers;
  }
  for (const int n : options.numbers) {
    if (n >= 0 && n <= kMaxDeviceNumber) numbers.push_back(n);
  }
  // Sorted and deduplicated, so {7, 3, 7, 200} becomes {3, 7}; Lookup and scan then list
  // controllers in ascending number order.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Whether four bytes read as an output record: colour flags 0 or odd up to 15, status 0..3.
// A 4-byte packet that is not one is the colour settings packet.
bool IsRecord(std::span<const uint8_t> b) {
  // Only b[0] and b[1] are tested; the other bytes of a record may hold any value.
  return (b[0] == 0 || (b[0] % 2 == 1 && b[0] <= 15)) && b[1] <= 3;
}

}  // namespace

// Relies on declaration order: numbers_ is filled before controllers_ is sized from it, and
// created_ is set before busy_until_ copies it.
SimulatedControllerBus::SimulatedControllerBus(SimulationOptions options)
    : options_(options),
      numbers_(ControllerNumbers(options)),
      controllers_(numbers_.size()),
      busy_until_(controllers_.size(), created_),
      last_packet_full_(controllers_.size(), false) {}

Status SimulatedControllerBus::StartCapture(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  // Appends, so restarting a capture on the same file keeps the earlier lines.
  capture_.open(path, std::ios::binary | std::ios::app);
  if (!capture_) return Status::Failed("Cannot open the capture file " + path.string());
  return {};
}

std::vector<std::string> SimulatedControllerBus::scan() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    if (controllers_[i].plugged) found.push_back(DeviceName(numbers_[i]));
  }
  return found;
}

SimulatedController* SimulatedControllerBus::Lookup(const std::string& device) {
  if (!device.starts_with(kDevicePrefix)) return nullptr;
  const std::string number = device.substr(kDevicePrefix.size());
  // At most three digits keeps std::stoi within int range; any value outside numbers_ is rejected
  // by the find below.
  if (number.empty() || number.size() > 3 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    return nullptr;
  }
  const auto it = std::find(numbers_.begin(), numbers_.end(), std::stoi(number));
  if (it == numbers_.end()) return nullptr;
  return &controllers_[std::size_t(it - numbers_.begin())];
}

SimulatedController* SimulatedControllerBus::Find(const std::string& device) {
  SimulatedController* controller = Lookup(device);
  return controller != nullptr && controller->plugged ? controller : nullptr;
}

bool SimulatedControllerBus::write(const std::string& device, int pipe,
                                   std::span<const uint8_t> bytes, const StopCheck& stop) {
  std::chrono::steady_clock::time_point accept_at;
  {
    std::lock_guard lock(mutex_);
    SimulatedController* controller = Find(device);
    if (controller == nullptr) return false;
    // Unpaced buses, packets not made of whole records, such as the one-byte launcher packet, and
    // empty writes are taken at once without waiting.
    if (!options_.paced || bytes.size() % kRecordSize != 0 || bytes.size() <= 2) {
      Take(*controller, pipe, bytes);
      return true;
    }
    // The controller holds one packet while it draws the previous one: this write is taken
    // when the previous packet is done, and this one then takes its own drawing time.
    const auto n = std::size_t(controller - controllers_.data());
    const auto now = std::chrono::steady_clock::now();
    accept_at = std::max(now, busy_until_[n]);
    // For example, if PointsPerSecond gives 20000 for this speed, a packet of 4000 records keeps
    // the controller busy for 0.2 s after accept_at.
    const double seconds = double(bytes.size() / kRecordSize) / PointsPerSecond(controller->speed);
    busy_until_[n] = accept_at + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
  }
  // Sleeping without the lock lets other controllers, and an abort on this one, run during the
  // wait; busy_until_ has already been advanced either way.
  const bool taken = stop.SleepUntil(accept_at);
  std::lock_guard lock(mutex_);
  // Looked up again because the controller may have been unplugged while the lock was released.
  SimulatedController* controller = Find(device);
  if (controller == nullptr) return false;  // unplugged meanwhile
  if (!taken) {
    constexpr std::size_t kUsbPacketBytes = 512;
    // Only the first 512 bytes are kept, as much as one USB packet would have delivered; the next
    // write is glued onto them unless abortPipe clears them.
    const std::size_t part = std::min(bytes.size(), kUsbPacketBytes);
    controller->unfinished.insert(controller->unfinished.end(), bytes.begin(),
                                  bytes.begin() + std::ptrdiff_t(part));
    return false;
  }
  Take(*controller, pipe, bytes);
  return true;
}

void SimulatedControllerBus::Take(SimulatedController& controller, int pipe,
                                  std::span<const uint8_t> bytes) {
  const std::string device = DeviceName(numbers_[std::size_t(&controller - controllers_.data())]);
  if (controller.unfinished.empty()) {
    Capture(device, pipe, bytes);
    Decode(controller, bytes);
    return;
  }
  // The rest of a cut-off packet, as far as the controller can tell.
  std::vector<uint8_t> glued = std::move(controller.unfinished);
  // A moved-from vector is valid but unspecified, so it is cleared before it can be reused.
  controller.unfinished.clear();
  glued.insert(glued.end(), bytes.begin(), bytes.end());
  // The glued bytes are logged as one write, matching what the controller would have received.
  Capture(device, pipe, glued);
  Decode(controller, glued);
}

void SimulatedControllerBus::Decode(SimulatedController& controller,
                                    std::span<const uint8_t> bytes) {
  const auto n = std::size_t(&controller - controllers_.data());
  // A two-byte packet sets output delay and speed; the speed byte then drives the pacing in write.
  if (bytes.size() == 2) {
    controller.output_delay = bytes[0];
    controller.speed = bytes[1];
    ++controller.settings_packets;
    return;
  }
  if (bytes.size() == kRecordSize && !IsRecord(bytes)) {
    controller.colour_settings = ColourSettingsPacket{bytes[0], bytes[1], bytes[2], bytes[3]};
    return;
  }
  if (bytes.size() % kRecordSize != 0) return;  // the launcher's one-byte packet
  // A full packet is followed by the rest of the same frame. The wire does not mark where a
  // frame ends, so a frame of exactly 16384 points repeats within the bound; it draws the same.
  const std::size_t records = bytes.size() / kRecordSize;
  // A new frame starts unless the previous packet was full and the frame would still fit within
  // kMaxFrameRecords; for example, full, full, then 100 records make one frame of two full packets
  // plus 100.
  if (!last_packet_full_[n] || controller.frame.size() + records > kMaxFrameRecords) {
    controller.frame.clear();
  }
  const std::size_t old_size = controller.frame.size();
  controller.frame.resize(old_size + records);
  std::memcpy(controller.frame.data() + old_size, bytes.data(), bytes.size());
  // Only a full packet announces that more of the same frame follows.
  last_packet_full_[n] = records == kMaxRecordsPerPacket;
  ++controller.data_packets;
  controller.points += records;
}

void SimulatedControllerBus::Capture(const std::string& device, int pipe,
                                     std::span<const uint8_t> bytes) {
  // Kept even when no capture file is open, so tests can compare writes in memory.
  if (options_.keep_writes) writes_.push_back({device, pipe, {bytes.begin(), bytes.end()}});
  if (!capture_.is_open()) return;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line = "{\"t_us\":";
  // Microseconds since the bus was created, so timestamps in one capture share a common zero.
  line += std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - created_)
                             .count());
  line += ",\"device\":\"" + device + "\",\"pipe\":" + std::to_string(pipe) + ",\"hex\":\"";
  line.reserve(line.size() + bytes.size() * 2 + 3);
  for (const uint8_t b : bytes) {
    // High nibble first, so byte 0x9a is written as "9a".
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  line += "\"}\n";
  capture_ << line;
  capture_.flush();  // a capture stays readable even if the program is killed
}

bool SimulatedControllerBus::abortPipe(const std::string& device, int /*pipe*/) {
  std::lock_guard lock(mutex_);
  SimulatedController* controller = Find(device);
  if (controller == nullptr) return false;
  ++controller->aborts;
  controller->unfinished.clear();
  const auto n = std::size_t(controller - controllers_.data());
  // Pulling busy_until_ back to now drops the drawing time still owed, so the next write is not
  // delayed by a packet that was abandoned.
  busy_until_[n] = std::chrono::steady_clock::now();
  last_packet_full_[n] = false;  // the next packet starts a frame
  return true;
}

bool SimulatedControllerBus::reset(const std::string& device) {
  std::lock_guard lock(mutex_);
  SimulatedController* controller = Find(device);
  if (controller == nullptr) return false;
  ++controller->resets;
  return true;
}

void SimulatedControllerBus::SetPlugged(int number, bool plugged) {
  std::lock_guard lock(mutex_);
  // Uses Lookup instead of Find, so a controller that is currently unplugged can be plugged back
  // in.
  if (SimulatedController* controller = Lookup(DeviceName(number))) controller->plugged = plugged;
}

std::vector<std::string> SimulatedControllerBus::Devices() const {
  std::vector<std::string> devices;
  // No lock is taken: numbers_ is only set by the constructor.
  for (const int n : numbers_) devices.push_back(DeviceName(n));
  return devices;
}

std::optional<SimulatedController> SimulatedControllerBus::Controller(
    const std::string& device) const {
  std::lock_guard lock(mutex_);
  // Unplugged controllers too: the simulator window still shows them.
  const auto it = std::find_if(numbers_.begin(), numbers_.end(),
                               [&](int n) { return DeviceName(n) == device; });
  if (it == numbers_.end()) return std::nullopt;
  // Returns a copy made under the lock, so the caller can read it while writes continue.
  return controllers_[std::size_t(it - numbers_.begin())];
}

std::vector<CapturedWrite> SimulatedControllerBus::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void SimulatedControllerBus::ClearWrites() {
  std::lock_guard lock(mutex_);
  writes_.clear();
}

}  // namespace daved
