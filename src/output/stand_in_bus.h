#pragma once
// The bus of a default start: the real controllers, and while a scan finds none of them one
// simulated controller standing in, so the user still sees the output. The real bus is
// scanned every time: a controller switched on later is found, takes its own number
// ("ezusb-0" for the first, as if the stand-in were not there) and the stand-in leaves; when
// the real bus finds nothing again, the stand-in returns.

#include <atomic>
#include <memory>

#include "output/controller_bus.h"

namespace daved {

class StandInBus : public ControllerBus {
 public:
  StandInBus(std::unique_ptr<ControllerBus> real, std::unique_ptr<ControllerBus> stand_in);

  std::vector<std::string> scan() override;
  bool write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
             const StopCheck& stop = {}) override;
  bool abortPipe(const std::string& device, int pipe) override;
  bool reset(const std::string& device) override;
  bool standingIn() const override { return standing_in_.load(std::memory_order_acquire); }
  void setColourScale(const ColourScale& scale) override { Active().setColourScale(scale); }
  std::string readableName(const std::string& device) const override {
    return standingIn() ? stand_in_->readableName(device) : real_->readableName(device);
  }

 private:
  // Where the calls go: the stand-in only while the last scan found no real controller. The
  // stand-in's names say nothing about the real bus, so they never mix in one list.
  ControllerBus& Active() { return standingIn() ? *stand_in_ : *real_; }

  std::unique_ptr<ControllerBus> real_;
  std::unique_ptr<ControllerBus> stand_in_;
  std::atomic<bool> standing_in_{false};  // scanned on the main thread, read by players
};

}  // namespace daved
