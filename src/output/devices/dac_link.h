#pragma once
// One laser DAC as the joined bus drives it, and the finders that discover DACs. A link plays
// DAC points at a rate and waits while the DAC's own buffer is full, so the DAC paces the
// player as a USB controller does.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "output/controller_bus.h"
#include "output/dac_points.h"

namespace daved {

class DacLink {
 public:
  virtual ~DacLink() = default;
  // Queues `points` to be drawn at `rate` points a second, waiting while the DAC holds enough.
  // False when the link is lost (it is tried again on a later call) or `stop` ended the wait.
  virtual bool Play(std::span<const DacPoint> points, int rate, const StopCheck& stop) = 0;
  // The DAC's own stop: the beam goes dark and the DAC waits for a fresh stream.
  virtual bool Stop() = 0;

  // Why the last call failed, in words for the user (Italian); empty once taken.
  std::string TakeProblem() { return std::exchange(problem_, {}); }

 protected:
  bool Fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

 private:
  std::string problem_;
};

// A DAC a finder saw.
struct FoundDac {
  std::string key;       // names the DAC while it stays reachable ("etherdream:00:04:a3:...")
  std::string readable;  // "EtherDream-00:04:a3:...", "IDN-stage", "Helios-Stage"
  std::function<std::unique_ptr<DacLink>()> open;  // a link; it connects on first use
};

class DacFinder {
 public:
  virtual ~DacFinder() = default;
  // The DACs seen lately. Never waits long: a window's rescan calls it.
  virtual std::vector<FoundDac> Find() = 0;
};

// The DACs a listener thread heard announce themselves; one not heard for a few seconds (they
// announce themselves about once a second) is forgotten.
class HeardDacs {
 public:
  void Heard(FoundDac dac) {
    std::lock_guard lock(mutex_);
    std::string key = dac.key;
    heard_.insert_or_assign(std::move(key), Entry{std::move(dac), StopCheck::Clock::now()});
  }
  std::vector<FoundDac> Recent() {
    std::lock_guard lock(mutex_);
    const auto now = StopCheck::Clock::now();
    std::erase_if(heard_, [&](const auto& entry) { return now - entry.second.at > kForgetAfter; });
    std::vector<FoundDac> found;
    for (const auto& [key, entry] : heard_) found.push_back(entry.dac);
    return found;
  }

 private:
  static constexpr auto kForgetAfter = std::chrono::seconds(3);
  struct Entry {
    FoundDac dac;
    StopCheck::Clock::time_point at;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> heard_;  // by key
};

// A DAC named on the command line: always "found", without discovery.
class FixedDac : public DacFinder {
 public:
  explicit FixedDac(FoundDac dac) : dac_(std::move(dac)) {}
  std::vector<FoundDac> Find() override { return {dac_}; }

 private:
  FoundDac dac_;
};

}  // namespace daved
