#pragma once
// The USB controllers and the laser DACs behind one bus, numbered in one space: "ezusb-N" for
// every device, the USB controllers first at start (so the show tracks' numbers in Daved.ini
// keep meaning the same USB controllers), each device keeping its number while it stays
// reachable, a newcomer taking the lowest free number. A DAC's number holds for the run only.
//
// The controller packets are translated for the DACs: the settings packet sets the point rate
// (never above the DAC's maximum), a data packet's records become points, the park becomes the
// DAC's own stop. The output delay and the colour settings packet mean nothing to a DAC.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "output/controller_bus.h"
#include "output/dac_points.h"
#include "output/device_numbering.h"
#include "output/devices/dac_link.h"

namespace daved {

// A DAC takes a small packet (a drawing of a few points) only with the next ones, 2 ms of
// points at least: each hand-over costs a round trip to the DAC, longer than a few points take
// to draw, so packets sent one by one would run the DAC's buffer dry.
std::size_t BatchPoints(int rate);

class JoinedControllerBus : public ControllerBus {
 public:
  // `usb` may be null (DACs only).
  JoinedControllerBus(std::unique_ptr<ControllerBus> usb,
                      std::vector<std::unique_ptr<DacFinder>> finders);
  ~JoinedControllerBus() override;

  // The maximum point rate of DACs by readable name; others get kDefaultDacMaxRate.
  void SetMaxRates(std::map<std::string, int> rates);

  std::vector<std::string> scan() override;
  bool write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
             const StopCheck& stop = {}) override;
  bool abortPipe(const std::string& device, int pipe) override;
  bool reset(const std::string& device) override;
  void setColourScale(const ColourScale& scale) override;
  std::string readableName(const std::string& device) const override;

  // What went wrong with the DACs since the last call, one line each for the user
  // ("EtherDream-...: non risponde"). A problem that repeats is told once, until the DAC
  // plays again.
  std::vector<std::string> TakeProblems();

 private:
  struct Dac;
  struct Entry {
    std::string inner;         // the USB bus's own name, for a USB controller
    std::shared_ptr<Dac> dac;  // or the DAC
  };
  std::optional<Entry> Find(const std::string& device) const;

  std::unique_ptr<ControllerBus> usb_;
  std::vector<std::unique_ptr<DacFinder>> finders_;
  mutable std::mutex mutex_;  // guards the tables; DAC I/O runs outside it
  std::map<std::string, Entry> devices_;
  std::map<std::string, std::shared_ptr<Dac>> dacs_;  // by key, kept while found
  std::map<std::string, int> max_rates_;
  DeviceNumbering numbering_;
  DacLevels levels_;
  bool Noted(Dac& dac, bool ok);
  std::vector<std::string> problems_;  // guarded by mutex_
};

}  // namespace daved
