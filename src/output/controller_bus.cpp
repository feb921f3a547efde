#include "output/controller_bus.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace daved {
namespace {

// Rung after every stop request; the sleepers look at their own request when it rings.
struct StopBell {
  std::mutex mutex;
  std::condition_variable rung;
};

StopBell& Bell() {
  static StopBell bell;
  return bell;
}

}  // namespace

bool StopCheck::SleepUntil(Clock::time_point until) const {
  StopBell& bell = Bell();
  std::unique_lock lock(bell.mutex);
  for (;;) {
    // Looked at under the bell's lock: a request set after this look rings only once the
    // wait below has begun, so it is never missed.
    if (stopped()) return false;
    const Clock::time_point now = Clock::now();
    if (now >= until) return true;
    bell.rung.wait_until(lock, std::min({until, now + kLongestSleep, deadline_}));
  }
}

void StopCheck::RequestStop(std::atomic<bool>& request) {
  request.store(true, std::memory_order_relaxed);
  StopBell& bell = Bell();
  { std::lock_guard lock(bell.mutex); }
  bell.rung.notify_all();
}

std::string ListNameOfDevice(const std::string& device) {
  constexpr std::string_view kPrefix = "ezusb-";
  if (device.starts_with(kPrefix)) return "Usb-" + device.substr(kPrefix.size());
  return device;
}

}  // namespace daved
