#pragma once
// Helios laser DACs on USB (vendor 0x1209, product 0xE500), through libusb-1.0. Interface 0 in
// its alternate setting 1: frames go out by bulk transfer (endpoint 0x02), short commands by
// interrupt transfer (0x06 out, 0x83 in): status, stop, name. A frame holds at most 4,095
// points of 7 bytes (x and y in 12 bits, red, green, blue, intensity), then the rate, the point
// count and flags. Every frame carries the single-mode flag: the DAC draws it once instead of
// repeating it, so a stream that runs dry ends instead of holding a lit picture.

#include <memory>
#include <mutex>
#include <string>

#include "output/devices/dac_link.h"

struct libusb_context;

namespace daved {

inline constexpr std::size_t kHeliosMaxPoints = 0xFFF;

// The bytes of one frame.
std::vector<uint8_t> HeliosFrame(std::span<const DacPoint> points, int rate);

class HeliosFinder : public DacFinder {
 public:
  HeliosFinder();
  ~HeliosFinder() override;
  HeliosFinder(const HeliosFinder&) = delete;
  HeliosFinder& operator=(const HeliosFinder&) = delete;

  // The DACs plugged in, each by the name it reports ("Helios-<name>").
  std::vector<FoundDac> Find() override;

  struct Device;

 private:
  libusb_context* context_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Device>> devices_;  // open, by device node
};

}  // namespace daved
