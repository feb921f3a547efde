#include "output/controller_bus.h"

#include <algorithm>
#include <thread>

namespace daved {

bool StopCheck::SleepUntil(Clock::time_point until) const {
  for (;;) {
    if (stopped()) return false;
    const Clock::time_point now = Clock::now();
    if (now >= until) return true;
    std::this_thread::sleep_until(std::min({until, now + kSlice, deadline_}));
  }
}

std::string ListNameOfDevice(const std::string& device) {
  constexpr std::string_view kPrefix = "ezusb-";
  if (device.starts_with(kPrefix)) return "Usb-" + device.substr(kPrefix.size());
  return device;
}

}  // namespace daved
