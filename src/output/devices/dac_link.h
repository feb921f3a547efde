#pragma once
// One laser DAC as the joined bus drives it, and the finders that discover DACs. A link plays
// DAC points at a rate and waits while the DAC's own buffer is full, so the DAC paces the
// player as a USB controller does.

#include <functional>
#include <memory>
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

// A DAC named on the command line: always "found", without discovery.
class FixedDac : public DacFinder {
 public:
  explicit FixedDac(FoundDac dac) : dac_(std::move(dac)) {}
  std::vector<FoundDac> Find() override { return {dac_}; }

 private:
  FoundDac dac_;
};

}  // namespace daved
