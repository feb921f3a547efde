/*
 * Drives Helios laser DACs over libusb. HeliosFinder scans the bus and keeps one shared Device per
 * DAC, and every link it hands out writes through that Device. The Device's mutex keeps a status
 * request and its reply, a frame, or a stop from interleaving between links sharing the DAC. Play
 * encodes points with HeliosFrame and sends a frame only after a status reply says the DAC is
 * ready. A transfer failing with no device, or a missing device node, marks the Device gone, and
 * Find then opens the DAC afresh.
 */
#include "output/devices/helios_dac.h"

#include <libusb.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

namespace daved {
namespace {

constexpr uint16_t kVendor = 0x1209;
constexpr uint16_t kProduct = 0xE500;
constexpr uint8_t kFrameOut = 0x02;
constexpr uint8_t kCommandOut = 0x06;
constexpr uint8_t kReplyIn = 0x83;
constexpr uint8_t kStop = 0x01;
constexpr uint8_t kStatus = 0x03;
constexpr uint8_t kName = 0x05;
constexpr uint8_t kSingleMode = 0x02;
constexpr int kMinRate = 7;
constexpr int kMaxRate = 0xFFFF;
constexpr unsigned kCommandTimeoutMs = 32;

}  // namespace

// Each point takes seven bytes, so x = 0xABC and y = 0x123 start with 0xAB, 0xC1, 0x23. Colours
// keep only the high byte of each 16-bit channel. The reserve leaves room for one repeated point
// and the five trailer bytes.
std::vector<uint8_t> HeliosFrame(std::span<const DacPoint> points, int rate) {
  std::vector<uint8_t> frame;
  frame.reserve((points.size() + 1) * 7 + 5);
  const auto put = [&](const DacPoint& p) {
    const uint16_t x = HeliosCoordinate(p.x);
    const uint16_t y = HeliosCoordinate(p.y);
    const auto r = uint8_t(p.r >> 8), g = uint8_t(p.g >> 8), b = uint8_t(p.b >> 8);
    frame.insert(frame.end(), {uint8_t(x >> 4), uint8_t((x & 0x0F) << 4 | y >> 8), uint8_t(y), r,
                               g, b, std::max({r, g, b})});
  };
  for (const DacPoint& p : points) put(p);
  std::size_t count = points.size();
  // The DAC's firmware misreads a transfer whose length is a multiple of 64 bytes: such a frame
  // gets its last point once more (it only dwells there a moment longer).
  if (count > 0 && (count * 7 + 5) % 64 == 0) {
    // With 45 points the frame would be 45*7+5 = 320 bytes, five times 64, so a 46th point brings
    // it to 327.
    put(points.back());
    ++count;
  }
  // The clamp keeps the rate within its 16 bits. Rate and count go out low byte first, so 30000
  // becomes 0x30, 0x75.
  rate = std::clamp(rate, kMinRate, kMaxRate);
  frame.insert(frame.end(), {uint8_t(rate), uint8_t(rate >> 8), uint8_t(count),
                             uint8_t(count >> 8), kSingleMode});
  return frame;
}

struct HeliosFinder::Device {
  libusb_device* device = nullptr;
  libusb_device_handle* handle = nullptr;
  std::array<char, 32> node{};
  std::string name;
  std::mutex mutex;  // one exchange at a time: a command and its reply belong together
  std::atomic<bool> gone{false};

  ~Device() {
    if (handle != nullptr) {
      libusb_release_interface(handle, 0);
      libusb_close(handle);
    }
    if (device != nullptr) libusb_unref_device(device);
  }

  // The reference is taken first, so the destructor's unref balances it whichever step returns
  // false. Find drops a Device that fails here.
  bool Open(libusb_device* dev) {
    device = libusb_ref_device(dev);
    std::snprintf(node.data(), node.size(), "/dev/bus/usb/%03d/%03d", libusb_get_bus_number(dev),
                  libusb_get_device_address(dev));
    if (libusb_open(dev, &handle) != 0) {
      handle = nullptr;
      return false;
    }
    if (libusb_claim_interface(handle, 0) != 0) return false;
    if (libusb_set_interface_alt_setting(handle, 0, 1) != 0) return false;
    std::array<uint8_t, 32> reply{};
    // A reply counts only when its first byte echoes the command with the high bit set. The name
    // runs up to the first NUL within 31 bytes.
    if (Ask(kName, reply) && reply[0] == (kName | 0x80)) {
      const auto* text = reinterpret_cast<const char*>(reply.data() + 1);
      name.assign(text, std::find(text, text + 31, '\0'));
    }
    if (name.empty()) name = node.data() + 13;  // "001/005": still tells two apart
    return true;
  }

  // Only LIBUSB_ERROR_NO_DEVICE marks the DAC gone; a timeout or other error just fails this
  // exchange.
  bool Check(int result) {
    if (result == LIBUSB_ERROR_NO_DEVICE) gone = true;
    return result == 0;
  }
  bool Command(uint8_t command, uint8_t value = 0) {
    std::array<uint8_t, 2> bytes{command, value};
    int done = 0;
    return Check(libusb_interrupt_transfer(handle, kCommandOut, bytes.data(), 2, &done,
                                           kCommandTimeoutMs)) &&
           done == 2;
  }
  bool Ask(uint8_t command, std::array<uint8_t, 32>& reply) {
    int done = 0;
    return Command(command) &&
           Check(libusb_interrupt_transfer(handle, kReplyIn, reply.data(), int(reply.size()),
                                           &done, kCommandTimeoutMs)) &&
           done >= 2;
  }
  // The node check notices an unplugged DAC without waiting for a transfer to time out. Once gone,
  // a Device stays gone.
  bool Present() {
    if (!gone && ::access(node.data(), F_OK) != 0) gone = true;
    return !gone;
  }
};

namespace {

class HeliosLink : public DacLink {
 public:
  explicit HeliosLink(std::shared_ptr<HeliosFinder::Device> device) : device_(std::move(device)) {}

  bool Play(std::span<const DacPoint> points, int rate, const StopCheck& stop) override {
    HeliosFinder::Device& d = *device_;
    return SendInPieces(points, kHeliosMaxPoints, [&](std::span<const DacPoint> frame) {
      // Several links can share one Device, so the lock spans both the readiness poll and the
      // frame.
      std::lock_guard lock(d.mutex);
      // The DAC takes a frame when it says it is ready: while it draws the one before, the
      // player waits here, so the DAC paces it.
      for (;;) {
        if (!d.Present()) return Fail("scollegato");
        std::array<uint8_t, 32> reply{};
        if (!d.Ask(kStatus, reply)) return Fail("non risponde");
        if (reply[0] != (kStatus | 0x80)) return Fail("risposta non valida");
        if (reply[1] == 1) break;
        // A stop request ends the wait with false, without calling Fail.
        if (!stop.SleepUntil(StopCheck::Clock::now() + std::chrono::milliseconds(1))) return false;
      }
      bytes_ = HeliosFrame(frame, rate);
      int done = 0;
      // The timeout grows 1 ms per 32 bytes. A full 4,095-point frame is 28,670 bytes, which gives
      // 8 + 895 = 903 ms.
      const unsigned timeout = 8 + unsigned(bytes_.size() >> 5);
      const bool sent = d.Check(libusb_bulk_transfer(d.handle, kFrameOut, bytes_.data(),
                                                     int(bytes_.size()), &done, timeout)) &&
                        done == int(bytes_.size());
      return sent || Fail("fotogramma non accettato");
    });
  }

  bool Stop() override {
    std::lock_guard lock(device_->mutex);
    if (!device_->Present()) return Fail("scollegato");
    // The stop command is sent without reading a reply.
    return device_->Command(kStop) || Fail("non risponde");
  }

 private:
  std::shared_ptr<HeliosFinder::Device> device_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

HeliosFinder::HeliosFinder() {
  if (libusb_init(&context_) != 0) context_ = nullptr;
}

HeliosFinder::~HeliosFinder() {
  // The finder's Devices are released before libusb_exit.
  devices_.clear();
  if (context_ != nullptr) libusb_exit(context_);
}

std::vector<FoundDac> HeliosFinder::Find() {
  std::vector<FoundDac> found;
  if (context_ == nullptr) return found;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context_, &list);
  if (count < 0) return found;
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Device>> present;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
    if (descriptor.idVendor != kVendor || descriptor.idProduct != kProduct) continue;
    std::shared_ptr<Device> device;
    for (const auto& open : devices_) {
      // A Device marked gone is not reused: the same libusb device gets a fresh Device and handle.
      if (open->device == list[i] && !open->gone) device = open;
    }
    if (!device) {
      device = std::make_shared<Device>();
      if (!device->Open(list[i])) continue;  // not listed: it does not answer as a Helios
    }
    present.push_back(device);
  }
  // Freeing the list unrefs its devices; each kept Device holds its own reference from Open.
  libusb_free_device_list(list, 1);
  // Devices no longer found drop out of the table, and each one closes once no link holds it.
  devices_ = present;
  for (const auto& device : present) {
    // The device node names the DAC while it stays plugged in, as for the USB controllers.
    found.push_back({std::string("helios:") + device->node.data(), "Helios-" + device->name,
                     [device] { return std::make_unique<HeliosLink>(device); }});
  }
  return found;
}

}  // namespace daved
