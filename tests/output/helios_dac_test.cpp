// The Helios DAC against a recorded device: umockdev stands in for the kernel, so this runs the
// real libusb code. usb/helios.umockdev describes the DAC (interface 0 with its alternate
// setting 1); usb/helios.ioctl holds the only transfers it accepts, in order: its name asked
// when found, then a status asked and a frame of 60 points (30 passes of a two-point drawing)
// with the single-mode flag, then the stop of the park. A transfer that differs by one byte fails.

#include "output/devices/helios_dac.h"

#include <gtest/gtest.h>
#include <libusb.h>
#include <umockdev.h>

#include <cstdlib>

#include "formats/file_io.h"
#include "output/devices/joined_controller_bus.h"
#include "output/drawing_player.h"
#include "output/write_probe.h"

// umockdev 0.17 does not emulate the usbfs request that selects an alternate setting, so the
// test stands in for that one libusb call (the executable's definition wins over the shared
// library's) and remembers what was asked.
namespace {
int selected_interface = -1, selected_setting = -1;
}  // namespace
extern "C" int libusb_set_interface_alt_setting(libusb_device_handle*, int interface,
                                                int setting) {
  selected_interface = interface;
  selected_setting = setting;
  return 0;
}

namespace daved {
namespace {

const std::string kUsbData = DAVED_USB_TESTDATA;

TEST(HeliosDacTest, FoundByNameItPlaysADrawingFrameByFrameAndStopsAtThePark) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "umockdev's preload library intercepts the calls the sanitizers intercept";
#endif
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload == nullptr || std::string(preload).find("libumockdev-preload") == std::string::npos) {
    GTEST_SKIP() << "needs the umockdev preload library: run under umockdev-wrapper";
  }
  UMockdevTestbed* testbed = umockdev_testbed_new();
  std::string description;
  ASSERT_TRUE(ReadWholeFile(kUsbData + "/helios.umockdev", description).ok());
  GError* error = nullptr;
  ASSERT_TRUE(umockdev_testbed_add_from_string(testbed, description.c_str(), &error));
  ASSERT_TRUE(umockdev_testbed_load_ioctl(testbed, "/dev/bus/usb/001/009",
                                          (kUsbData + "/helios.ioctl").c_str(), &error));
  {
    std::vector<std::unique_ptr<DacFinder>> finders;
    finders.push_back(std::make_unique<HeliosFinder>());
    JoinedControllerBus bus(nullptr, std::move(finders));
    ASSERT_EQ(bus.scan(), std::vector<std::string>{"ezusb-0"});
    EXPECT_EQ(bus.readableName("ezusb-0"), "Helios-Stage");
    EXPECT_EQ(selected_interface, 0);
    EXPECT_EQ(selected_setting, 1);

    OutputSettings settings;
    OutputFlags flags;
    OutputTargets targets;
    targets.SetCurrentController("ezusb-0");
    testing::WriteProbe probe(bus);
    // A red vertex and a blank point at the centre; the drawing player's speed 0 is capped at
    // 30,000 points a second, and 30 passes make the 2 ms of points that go as one frame.
    const Drawing drawing = {{{10, 250, kVertex, 2, 0, 0}, {128, 128, kLinePoint, 1, 0, 1}}};
    DrawingPlayer player({settings, flags, targets, probe}, drawing);
    player.start();
    for (int pass = 0; pass < 30; ++pass) EXPECT_TRUE(player.runPass());
    player.finish();
  }
  g_object_unref(testbed);
}

TEST(HeliosDacTest, AFrameWhoseLengthIsAMultipleOf64BytesGetsItsLastPointOnceMore) {
  const std::vector<DacPoint> points(45, DacPoint{0, 0, 0xFFFF, 0, 0});
  const std::vector<uint8_t> frame = HeliosFrame(points, 30000);
  ASSERT_EQ(frame.size(), 46u * 7 + 5);
  EXPECT_EQ(frame[46 * 7 + 2], 46);  // the point count
  EXPECT_EQ(frame.back(), 2);        // single mode: drawn once, not repeated when data stops
  EXPECT_EQ(HeliosFrame(std::vector<DacPoint>(44), 3).size(), 44u * 7 + 5);
  EXPECT_EQ(HeliosFrame(std::vector<DacPoint>(44), 3)[44 * 7], 7);  // the lowest rate it takes
}

}  // namespace
}  // namespace daved
