// Controller numbers across plugging and unplugging, the main controller kept by identity, and
// the stand-in of a default start, on a bus of named fake controllers.

#include "output/device_numbering.h"

#include <gtest/gtest.h>

#include <map>

#include "output/devices/simulated_controller_bus.h"
#include "output/device_selection.h"
#include "output/stand_in_bus.h"

namespace daved {
namespace {

using Names = std::vector<std::string>;

// Controllers plugged in, in bus order, each by the key that names it while plugged; numbered
// as the USB bus numbers them. Writes are recorded per controller key.
class PlugBus : public ControllerBus {
 public:
  Names plugged;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> writes;  // key, bytes

  std::vector<std::string> scan() override {
    const std::vector<int> numbers = numbering_.Assign(plugged);
    names_.clear();
    std::map<int, std::string> by_number;
    for (std::size_t i = 0; i < plugged.size(); ++i) {
      const std::string name = "ezusb-" + std::to_string(numbers[i]);
      names_[name] = plugged[i];
      by_number[numbers[i]] = name;
    }
    Names found;
    for (const auto& [number, name] : by_number) found.push_back(name);
    return found;
  }
  bool write(const std::string& device, int, std::span<const uint8_t> bytes,
             const StopCheck& = {}) override {
    const auto it = names_.find(device);
    if (it == names_.end()) return false;
    writes.emplace_back(it->second, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return true;
  }
  bool abortPipe(const std::string& device, int) override { return names_.contains(device); }
  bool reset(const std::string& device) override { return names_.contains(device); }
  // The key of the controller a device name stands for now.
  std::string KeyOf(const std::string& device) const {
    const auto it = names_.find(device);
    return it == names_.end() ? std::string() : it->second;
  }

 private:
  DeviceNumbering numbering_;
  std::map<std::string, std::string> names_;
};

TEST(DeviceNumbering, NumbersStayWithTheirControllersAndTheMainIsKeptByIdentity) {
  struct Step {
    const char* what;
    Names plugged;   // in bus order
    int choose;      // a main position chosen before the rescan, or -1
    Names found;     // after the rescan
    const char* main;
  };
  const std::vector<Step> steps = {
      {"start: bus order", {"A", "B", "C"}, -1, {"ezusb-0", "ezusb-1", "ezusb-2"}, "A"},
      {"B chosen as main", {"A", "B", "C"}, 1, {"ezusb-0", "ezusb-1", "ezusb-2"}, "B"},
      {"A unplugged: B and C keep their numbers, B stays main",
       {"B", "C"}, -1, {"ezusb-1", "ezusb-2"}, "B"},
      {"D plugged in ahead of them: the lowest free number",
       {"D", "B", "C"}, -1, {"ezusb-0", "ezusb-1", "ezusb-2"}, "B"},
      {"the main unplugged: its position falls to C", {"D", "C"}, -1, {"ezusb-0", "ezusb-2"}, "C"},
      {"A replugged: a new controller, the lowest free number",
       {"A2", "D", "C"}, -1, {"ezusb-0", "ezusb-1", "ezusb-2"}, "C"},
      {"all gone", {}, -1, {}, ""},
  };
  PlugBus bus;
  OutputTargets targets;
  DeviceSelection selection(bus, targets);
  bool first = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.choose >= 0) selection.ChooseMain(step.choose);
    bus.plugged = step.plugged;
    first ? selection.Scan() : selection.Rescan();
    first = false;
    EXPECT_EQ(selection.found(), step.found);
    EXPECT_EQ(bus.KeyOf(selection.currentController()), step.main);
    EXPECT_EQ(targets.CurrentController(), selection.currentController());
  }
}

TEST(DeviceNumbering, BeyondOneHundredTwentyEightControllersGetNoNumber) {
  Names keys;
  for (int i = 0; i < 130; ++i) keys.push_back("k" + std::to_string(i));
  DeviceNumbering numbering;
  const std::vector<int> numbers = numbering.Assign(keys);
  EXPECT_EQ(numbers[127], 127);
  EXPECT_EQ(numbers[128], -1);
  keys.erase(keys.begin());  // k0 unplugged: k128 was never numbered, so it takes 0 now
  EXPECT_EQ(numbering.Assign(keys)[127], 0);
}

TEST(DeviceSelection, AMainChangedWithSeveralControllersUnticksTheOldMain) {
  PlugBus bus;
  bus.plugged = {"A", "B", "C"};
  OutputTargets targets;
  DeviceSelection selection(bus, targets);
  selection.Scan();
  selection.SetMultiController(true);
  EXPECT_TRUE(selection.isChecked(0));
  selection.ChooseMain(2);
  EXPECT_FALSE(selection.isChecked(0)) << "ticked, it would seem to get the output";
  EXPECT_TRUE(selection.isChecked(2));
  EXPECT_TRUE(selection.selected().empty());
  selection.ClickController(0, true);
  EXPECT_EQ(selection.selected(), Names{"Usb-0"});
}

// A default start with nothing plugged in: the stand-in is current, Timer1 keeps looking, and a
// controller switched on later becomes ezusb-0 and current, greeted, while the stand-in leaves.
TEST(StandInBus, TimerFindsAControllerSwitchedOnLaterAndTheStandInLeaves) {
  auto real = std::make_unique<PlugBus>();
  PlugBus& usb = *real;
  auto simulated = std::make_unique<SimulatedControllerBus>(
      SimulationOptions{.paced = false, .keep_writes = true});
  SimulatedControllerBus& stand_in = *simulated;
  StandInBus bus(std::move(real), std::move(simulated));
  OutputSettings settings;
  settings.output_delay = 7;
  settings.scan_speed = 150;
  OutputTargets targets;
  DeviceSelection selection(bus, targets);

  selection.Scan();
  EXPECT_TRUE(selection.standingIn());
  EXPECT_EQ(targets.CurrentController(), "ezusb-0");
  EXPECT_TRUE(selection.Tick(settings)) << "the stand-in alone counts as no controller";
  EXPECT_TRUE(stand_in.Writes().empty()) << "the stand-in is not greeted";

  usb.plugged = {"X"};
  EXPECT_TRUE(selection.Tick(settings));
  EXPECT_FALSE(selection.standingIn());
  EXPECT_EQ(selection.found(), Names{"ezusb-0"});
  EXPECT_EQ(usb.writes, (std::vector<std::pair<std::string, std::vector<uint8_t>>>{
                            {"X", {0}}, {"X", {7, 150}}}));
  // Packets for ezusb-0 now reach the controller; the timer leaves it alone.
  EXPECT_TRUE(bus.write("ezusb-0", 2, std::vector<uint8_t>{1, 0, 5, 5, 1, 0, 5, 5}));
  EXPECT_EQ(usb.writes.size(), 3u);
  EXPECT_FALSE(selection.Tick(settings));
  EXPECT_TRUE(stand_in.Writes().empty());

  usb.plugged.clear();
  selection.Rescan();
  EXPECT_TRUE(selection.standingIn()) << "nothing found again: the stand-in returns";
  EXPECT_EQ(targets.CurrentController(), "ezusb-0");
  EXPECT_TRUE(bus.write("ezusb-0", 2, std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(stand_in.Writes().size(), 1u);
}

}  // namespace
}  // namespace daved
