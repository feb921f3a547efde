#pragma once
// A bus that passes every call on to a recorded device and fails the test on each write the
// device refused: a recorded device accepts only the transfers in its script, byte for byte.

#include <gtest/gtest.h>

#include "output/controller_bus.h"

namespace daved::testing {

struct WriteProbe : ControllerBus {
  explicit WriteProbe(ControllerBus& b) : bus(b) {}
  std::vector<std::string> scan() override { return bus.scan(); }
  bool write(const std::string& d, int p, std::span<const uint8_t> b,
             const StopCheck& s = {}) override {
    const bool ok = bus.write(d, p, b, s);
    EXPECT_TRUE(ok) << b.size() << " bytes refused";
    return ok;
  }
  bool abortPipe(const std::string& d, int p) override { return bus.abortPipe(d, p); }
  bool reset(const std::string& d) override { return bus.reset(d); }
  ControllerBus& bus;
};

}  // namespace daved::testing
