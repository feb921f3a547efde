// The USB bus against recorded controllers: umockdev stands in for the kernel (sysfs, udev and
// the usbfs ioctls), so these run the real libusb code. usb/controllers.umockdev describes a
// controller on port 3 (device number 5), a device of another kind, and a controller on port 1
// (number 7); usb/controller.ioctl holds the only transfers a controller accepts, so a write
// that differs by one byte fails. The executable runs under umockdev-wrapper (CMakeLists.txt).
//
// umockdev 0.17 keeps the URB being replayed in one place for all devices, so with two scripted
// controllers open a transfer on one can be reaped on the other and corrupt memory. The tests
// that transfer data therefore plug in only the controller on port 3.

#include "output/devices/usb_controller_bus.h"

#include <gtest/gtest.h>
#include <umockdev.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "formats/file_io.h"
#include "output/controller_reset.h"
#include "output/device_selection.h"
#include "output/devices/simulated_controller_bus.h"
#include "output/drawing_player.h"
#include "output/stand_in_bus.h"
#include "output/write_probe.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;

const std::string kUsbData = DAVED_USB_TESTDATA;
constexpr const char* kPort3 = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";
constexpr const char* kPort1 = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1";

class UsbControllerBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "umockdev's preload library intercepts the calls the sanitizers intercept";
#endif
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload == nullptr ||
        std::string(preload).find("libumockdev-preload") == std::string::npos) {
      GTEST_SKIP() << "needs the umockdev preload library: run under umockdev-wrapper";
    }
    testbed_ = umockdev_testbed_new();
    if (start_plugged_) {
      ASSERT_TRUE(AddDevice(0) && AddDevice(1));
    }
    bus_ = std::make_unique<UsbControllerBus>();
  }
  void TearDown() override {
    bus_.reset();
    if (testbed_ != nullptr) g_object_unref(testbed_);
  }

  // Adds device `index` of controllers.umockdev; a controller gets the transfers it accepts.
  bool AddDevice(std::size_t index) {
    GError* error = nullptr;
    const std::string description = DeviceDescriptions().at(index);
    bool ok = Checked(umockdev_testbed_add_from_string(testbed_, description.c_str(), &error),
                      error);
    if (index == 1) return ok;
    const std::string node = index == 0 ? "/dev/bus/usb/001/005" : "/dev/bus/usb/001/007";
    return ok && Checked(umockdev_testbed_load_ioctl(testbed_, node.c_str(),
                                                     (kUsbData + "/controller.ioctl").c_str(),
                                                     &error),
                         error);
  }
  static bool Checked(bool ok, GError* error) {
    if (error != nullptr) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
    return ok;
  }
  // The blocks of controllers.umockdev, one device each.
  static std::vector<std::string> DeviceDescriptions() {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(kUsbData + "/controllers.umockdev", text).ok());
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\n\n", at);
      if (end == std::string::npos) end = text.size();
      blocks.push_back(text.substr(at, end - at + 1));
      at = end + 2;
    }
    return blocks;
  }
  void Unplug(const char* port, const char* node) {
    umockdev_testbed_uevent(testbed_, port, "remove");
    umockdev_testbed_remove_device(testbed_, port);
    // The kernel takes the device node away too; umockdev leaves that to us.
    std::filesystem::remove(std::filesystem::path(umockdev_testbed_get_root_dir(testbed_)) / node);
  }
  // libusb learns of plugging and unplugging on its own thread; give it a moment.
  std::vector<std::string> ScanUntil(std::size_t count) {
    std::vector<std::string> found = bus_->scan();
    for (int i = 0; i < 500 && found.size() != count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      found = bus_->scan();
    }
    return found;
  }

  UMockdevTestbed* testbed_ = nullptr;
  std::unique_ptr<UsbControllerBus> bus_;
  bool start_plugged_ = true;  // the controller on port 3 and the other device
};

TEST_F(UsbControllerBusTest, NumbersFollowBusOrderAtStartAndStayWithTheirControllers) {
  EXPECT_EQ(bus_->scan(), std::vector<std::string>{"ezusb-0"});
  ASSERT_TRUE(AddDevice(2));
  umockdev_testbed_uevent(testbed_, kPort1, "add");
  // Switched on later, the controller on port 1 takes the next free number although it comes
  // first on the bus; the one on port 3 keeps its own.
  EXPECT_EQ(ScanUntil(2), (std::vector<std::string>{"ezusb-0", "ezusb-1"}));

  // A new run numbers them in bus order: port 1 first. (No data goes out while both scripted
  // controllers are open; see the top of this file.)
  bus_.reset();
  bus_ = std::make_unique<UsbControllerBus>();
  EXPECT_EQ(bus_->scan(), (std::vector<std::string>{"ezusb-0", "ezusb-1"}));
  // Port 1 unplugged: port 3 stays ezusb-1, it is not renamed.
  Unplug(kPort1, "dev/bus/usb/001/007");
  EXPECT_EQ(ScanUntil(1), std::vector<std::string>{"ezusb-1"});
  EXPECT_TRUE(bus_->write("ezusb-1", 2, Bytes{7, 150}));
  EXPECT_FALSE(bus_->write("ezusb-0", 2, Bytes{7, 150}));
}

TEST_F(UsbControllerBusTest, APacketArrivesByteForByteOnThePipesEndpoint) {
  bus_->scan();
  EXPECT_TRUE(bus_->write("ezusb-0", 2, Bytes{7, 150}));
  EXPECT_TRUE(bus_->write("ezusb-0", 2, Bytes{9, 3, 245, 5, 15, 0, 127, 255, 0, 2, 0, 250}));
  EXPECT_TRUE(bus_->write("ezusb-0", 3, Bytes{1, 0, 10, 10}));  // pipe 3 is endpoint 4
  EXPECT_FALSE(bus_->write("ezusb-0", 2, Bytes{7, 151})) << "the device expects other bytes";
  EXPECT_FALSE(bus_->write("ezusb-0", 1, Bytes{7, 150})) << "pipe 1 is an IN endpoint";
  EXPECT_FALSE(bus_->write("ezusb-0", 9, Bytes{7, 150})) << "no such pipe";
  EXPECT_FALSE(bus_->write("ezusb-1", 2, Bytes{7, 150})) << "no such controller";
}

TEST_F(UsbControllerBusTest, AFullUsbPacketIsFollowedByAZeroLengthPacket) {
  bus_->scan();
  Bytes full;
  for (int i = 0; i < 128; ++i) full.insert(full.end(), {1, 0, uint8_t(i), uint8_t(255 - i)});
  // Both transfers are in the script; without the zero-length one the write would fail.
  EXPECT_TRUE(bus_->write("ezusb-0", 2, full));
}

TEST_F(UsbControllerBusTest, ResetSendsHoldThenRelease) {
  bus_->scan();
  EXPECT_TRUE(bus_->reset("ezusb-0"));
  EXPECT_TRUE(bus_->abortPipe("ezusb-0", 2));
  EXPECT_FALSE(bus_->reset("ezusb-5"));
  OutputTargets targets;
  targets.SetCurrentController("ezusb-0");
  targets.SetSelectedControllers({"Usb-4"});
  targets.SetMultiController(true);
  EXPECT_EQ(ResetControllers(*bus_, targets), std::vector<std::string>{"Failed to reset Usb-4"});
}

TEST_F(UsbControllerBusTest, ADrawingPlaysThroughLibusb) {
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  settings.output_delay = 7;
  targets.SetCurrentController(bus_->scan().at(0));
  const Drawing drawing = {{{10, 250, kVertex, 2, 0, 1}, {128, 0, 0, 1, 0, 0}},
                           {{255, 5, kDot, 0, 0, 0}}};
  // Every write must match the script byte for byte, or the bus would report a failure; the
  // probe turns such a failure into a test failure.
  testing::WriteProbe probe(*bus_);
  DrawingPlayer player({settings, flags, targets, probe}, drawing);
  player.start();
  EXPECT_TRUE(player.runPass());
  EXPECT_TRUE(player.runPass());
  player.finish();
}

TEST_F(UsbControllerBusTest, AnUnpluggedControllerFailsQuietlyUntilARescanFindsItAgain) {
  ASSERT_EQ(bus_->scan(), std::vector<std::string>{"ezusb-0"});
  Unplug(kPort3, "dev/bus/usb/001/005");
  EXPECT_FALSE(bus_->write("ezusb-0", 2, Bytes{7, 150}));
  EXPECT_FALSE(bus_->reset("ezusb-0"));
  EXPECT_TRUE(ScanUntil(0).empty());

  // Plugged back in: the same device again.
  ASSERT_TRUE(AddDevice(0));
  umockdev_testbed_uevent(testbed_, kPort3, "add");
  EXPECT_EQ(ScanUntil(1), std::vector<std::string>{"ezusb-0"});
  EXPECT_TRUE(bus_->write("ezusb-0", 2, Bytes{7, 150}));
}

// A default start with no controller: the stand-in is current and Timer1 keeps scanning USB;
// the recorded controller plugged in later becomes ezusb-0, is greeted, and takes the packets.
class StandInOnUsbTest : public UsbControllerBusTest {
 protected:
  StandInOnUsbTest() { start_plugged_ = false; }
};

// Owns the USB bus and notes every write with whether the controller took it.
struct WriteLog : ControllerBus {
  WriteLog(std::unique_ptr<ControllerBus> b, std::vector<std::pair<Bytes, bool>>& l)
      : bus(std::move(b)), log(l) {}
  std::vector<std::string> scan() override { return bus->scan(); }
  bool write(const std::string& d, int p, std::span<const uint8_t> b,
             const StopCheck& s = {}) override {
    const bool ok = bus->write(d, p, b, s);
    log.emplace_back(Bytes(b.begin(), b.end()), ok);
    return ok;
  }
  bool abortPipe(const std::string& d, int p) override { return bus->abortPipe(d, p); }
  bool reset(const std::string& d) override { return bus->reset(d); }
  std::unique_ptr<ControllerBus> bus;
  std::vector<std::pair<Bytes, bool>>& log;
};

TEST_F(StandInOnUsbTest, TimerFindsAControllerSwitchedOnAfterStartAndPacketsReachIt) {
  auto simulated = std::make_unique<SimulatedControllerBus>(SimulationOptions{.paced = false});
  SimulatedControllerBus& stand_in = *simulated;
  std::vector<std::pair<Bytes, bool>> usb_writes;
  StandInBus bus(std::make_unique<WriteLog>(std::move(bus_), usb_writes), std::move(simulated));
  OutputSettings settings;
  settings.output_delay = 7;
  settings.scan_speed = 150;
  OutputFlags flags;
  OutputTargets targets;
  DeviceSelection selection(bus, targets);
  selection.Scan();
  ASSERT_TRUE(selection.standingIn());
  EXPECT_EQ(targets.CurrentController(), "ezusb-0");

  ASSERT_TRUE(AddDevice(0));
  umockdev_testbed_uevent(testbed_, kPort3, "add");
  for (int i = 0; i < 500 && selection.standingIn(); ++i) {
    ASSERT_TRUE(selection.Tick(settings));  // every 2 s in the launcher
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(selection.standingIn());
  EXPECT_EQ(selection.found(), std::vector<std::string>{"ezusb-0"});
  EXPECT_EQ(stand_in.Controller("ezusb-0")->settings_packets, 0u) << "greeted the stand-in";
  // Each write matches the script byte for byte, or the controller refuses it.
  EXPECT_EQ(usb_writes, (std::vector<std::pair<Bytes, bool>>{{{0}, true}, {{7, 150}, true}}));

  // A drawing played on the current controller goes to USB, parked at its end.
  const Drawing drawing = {{{10, 250, kVertex, 2, 0, 1}, {128, 0, 0, 1, 0, 0}},
                           {{255, 5, kDot, 0, 0, 0}}};
  settings.scan_speed = 0;  // the script holds the settings packet 7 0
  DrawingPlayer player({settings, flags, targets, bus}, drawing);
  player.start();
  EXPECT_TRUE(player.runPass());
  player.finish();
  ASSERT_EQ(usb_writes.size(), 5u);
  for (const auto& [bytes, ok] : usb_writes) EXPECT_TRUE(ok) << bytes.size() << " bytes refused";
  EXPECT_EQ(usb_writes.back().first, (Bytes{0, 1, 128, 128, 0, 1, 128, 128}));
  EXPECT_FALSE(selection.Tick(settings));
  EXPECT_EQ(stand_in.Controller("ezusb-0")->data_packets, 0u);
}

}  // namespace
}  // namespace daved
