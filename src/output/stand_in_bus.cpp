#include "output/stand_in_bus.h"

namespace daved {

StandInBus::StandInBus(std::unique_ptr<ControllerBus> real, std::unique_ptr<ControllerBus> stand_in)
    : real_(std::move(real)), stand_in_(std::move(stand_in)) {}

std::vector<std::string> StandInBus::scan() {
  std::vector<std::string> found = real_->scan();
  // Stored before the names are returned, so calls made with those names reach the bus that listed
  // them.
  standing_in_.store(found.empty(), std::memory_order_release);
  return found.empty() ? stand_in_->scan() : found;
}

bool StandInBus::write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
                       const StopCheck& stop) {
  return Active().write(device, pipe, bytes, stop);
}

bool StandInBus::abortPipe(const std::string& device, int pipe) {
  return Active().abortPipe(device, pipe);
}

bool StandInBus::reset(const std::string& device) { return Active().reset(device); }

}  // namespace daved
