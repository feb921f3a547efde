#pragma once
// A controller bus that takes every packet at once and keeps nothing: what a benchmark of the
// players measures is making the packets, not sending them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "output/controller_bus.h"
#include "output/point_pipeline.h"

namespace daved {

class NullBus final : public ControllerBus {
 public:
  std::vector<std::string> scan() override { return {"ezusb-0"}; }
  bool write(const std::string&, int, std::span<const uint8_t> bytes, const StopCheck&) override {
    benchmark::DoNotOptimize(bytes.data());
    // Data packets only: the settings packets are 2 and 4 bytes long.
    if (bytes.size() >= 2 * kRecordSize) records += bytes.size() / kRecordSize;
    return true;
  }
  bool abortPipe(const std::string&, int) override { return true; }
  bool reset(const std::string&) override { return true; }

  int64_t records = 0;  // output records received
};

}  // namespace daved
