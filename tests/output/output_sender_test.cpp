/*
 * Tests OutputSender, its PacketBuilder and ResetControllers against a simulated bus of three
 * unpaced controllers that keeps every write. Data goes to the current controller and, once the
 * multi-controller flag is on, to each selected one as well. Parking writes two blank centre
 * records once to each controller that was written to. Frames are split into packets in order, no
 * packet is four bytes long, and a stop request lets only the park through.
 */
#include "output/output_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "output/controller_reset.h"
#include "output/devices/simulated_controller_bus.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;

// The bus, settings and targets are declared before the sender, which is built from them, so they
// exist before the sender's initialiser runs.
struct SenderFixture : ::testing::Test {
  SimulatedControllerBus bus{{.controllers = 3, .paced = false, .keep_writes = true}};
  OutputSettings settings;
  OutputTargets targets;
  OutputSender sender{bus, settings, targets};
};

TEST_F(SenderFixture, WritesToTheCurrentThenEachSelectedController) {
  // Data goes out on the settings' pipe number, 6 here; the selected names "Usb-N" reach the bus
  // as "ezusb-N".
  settings.pipe_number = 6;
  targets.SetCurrentController("ezusb-1");
  targets.SetSelectedControllers({"Usb-0", "Usb-2"});
  // The multi-controller flag is still off, so this pair goes only to the current controller.
  sender.SendToOutputs(Bytes{1, 2});
  targets.SetMultiController(true);
  sender.SendToOutputs(Bytes{3, 4});
  EXPECT_EQ(bus.Writes(), (std::vector<CapturedWrite>{{"ezusb-1", 6, {1, 2}},
                                                      {"ezusb-1", 6, {3, 4}},
                                                      {"ezusb-0", 6, {3, 4}},
                                                      {"ezusb-2", 6, {3, 4}}}));
}

TEST_F(SenderFixture, ParksEveryControllerItWroteToOnce) {
  targets.SetCurrentController("ezusb-0");
  // Usb-0 is both current and selected, and Usb-7 has no controller, so the park below reaches
  // ezusb-0 exactly once.
  targets.SetSelectedControllers({"Usb-0", "Usb-7"});  // Usb-7 is not plugged in
  targets.SetMultiController(true);
  sender.SendToOutputs(Bytes{9, 0, 1, 1});
  bus.ClearWrites();
  sender.ParkControllers();
  const Bytes park = {0, 1, 128, 128, 0, 1, 128, 128};
  // The park goes on pipe 2 and is written only after ClearWrites, so the data write is not part
  // of the comparison.
  EXPECT_EQ(bus.Writes(), (std::vector<CapturedWrite>{{"ezusb-0", 2, park}}));
}

TEST_F(SenderFixture, AFrameBeyondOnePacketGoesOutInOrder) {
  targets.SetCurrentController("ezusb-0");
  PacketBuilder packet(sender);
  // Records are four bytes, so a full packet of 65536 bytes holds kMaxRecordsPerPacket records;
  // the five left over make a last packet of 5 × 4 = 20 bytes.
  const std::size_t points = 2 * kMaxRecordsPerPacket + 5;
  for (std::size_t i = 0; i < points; ++i) {
    packet.Add({1, 0, uint8_t(i), uint8_t(i >> 8)});
  }
  packet.Send();
  const std::vector<CapturedWrite> writes = bus.Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].bytes.size(), 65536u);
  EXPECT_EQ(writes[1].bytes.size(), 65536u);
  EXPECT_EQ(writes[2].bytes.size(), 20u);
  std::size_t i = 0;
  for (const CapturedWrite& w : writes) {
    // Bytes 2 and 3 of each record carry the point's running index, low byte first, which shows
    // that no record is lost or reordered across packet boundaries.
    for (std::size_t at = 0; at < w.bytes.size(); at += 4, ++i) {
      ASSERT_EQ(w.bytes[at + 2], uint8_t(i));
      ASSERT_EQ(w.bytes[at + 3], uint8_t(i >> 8));
    }
  }
  EXPECT_EQ(i, points);
}

TEST_F(SenderFixture, NoDataPacketIsFourBytesLongLikeTheColourSettings) {
  targets.SetCurrentController("ezusb-0");
  struct Case {
    std::size_t points;
    std::vector<std::size_t> sizes;
    bool doubled;  // the last packet is one record, twice
  };
  // A single record would be four bytes, the length of a colour settings packet, so it goes out
  // twice: one point gives 8 bytes, doubled. Two different points also give 8 bytes, not doubled.
  // kMaxRecordsPerPacket + 1 points give a full packet and then the single last record, doubled.
  for (const Case& c : {Case{1, {8}, true}, Case{2, {8}, false},
                        Case{kMaxRecordsPerPacket + 1, {65536, 8}, true}}) {
    SCOPED_TRACE(c.points);
    bus.ClearWrites();
    PacketBuilder packet(sender);
    for (std::size_t i = 0; i < c.points; ++i) packet.Add({9, 0, uint8_t(i), 1});
    packet.Send();
    std::vector<std::size_t> sizes;
    for (const CapturedWrite& w : bus.Writes()) sizes.push_back(w.bytes.size());
    EXPECT_EQ(sizes, c.sizes);
    const Bytes last = bus.Writes().back().bytes;
    // The first four bytes equal the next four only when the record was repeated; the two distinct
    // points of the second case differ in byte 2.
    EXPECT_EQ(std::equal(last.begin(), last.begin() + 4, last.begin() + 4), c.doubled);
  }
}

TEST_F(SenderFixture, AfterTheStopRequestNothingMoreGoesOutButThePark) {
  std::atomic<bool> stop{false};
  OutputSender stopping(bus, settings, targets, &stop);
  targets.SetCurrentController("ezusb-1");
  stopping.SendToOutputs(Bytes{1, 0, 5, 5, 1, 0, 6, 6});
  // Once the flag passed to the constructor is set, the second send writes nothing. The park still
  // goes out, preceded by exactly one abort.
  stop = true;
  stopping.SendToOutputs(Bytes{1, 0, 7, 7, 1, 0, 8, 8});
  stopping.ParkControllers();
  const Bytes park = {0, 1, 128, 128, 0, 1, 128, 128};
  EXPECT_EQ(bus.Writes(), (std::vector<CapturedWrite>{{"ezusb-1", 2, {1, 0, 5, 5, 1, 0, 6, 6}},
                                                      {"ezusb-1", 2, park}}));
  EXPECT_EQ(bus.Controller("ezusb-1")->aborts, 1);
}

TEST_F(SenderFixture, NothingIsWrittenWithoutAController) {
  // No current controller was set, so neither the data nor the park has anywhere to go.
  sender.SendToOutputs(Bytes{1, 2});
  sender.ParkControllers();
  EXPECT_TRUE(bus.Writes().empty());
}

TEST(ResetControllers, AbortsResetsAndNamesEachFailure) {
  SimulatedControllerBus bus({.controllers = 3, .paced = false});
  OutputTargets targets;
  targets.SetCurrentController("ezusb-0");
  targets.SetSelectedControllers({"Usb-2", "Usb-5"});
  // With the multi-controller flag off, only the current controller is reset; the selected Usb-2
  // is left alone.
  EXPECT_TRUE(ResetControllers(bus, targets).empty());
  EXPECT_EQ(bus.Controller("ezusb-0")->resets, 1);
  EXPECT_EQ(bus.Controller("ezusb-2")->resets, 0);

  targets.SetMultiController(true);
  bus.SetPlugged(0, false);
  // Failures are named by their Usb- name, current controller first: Usb-0 is unplugged and Usb-5
  // does not exist, while ezusb-2 is reset.
  EXPECT_EQ(ResetControllers(bus, targets),
            (std::vector<std::string>{"Failed to reset Usb-0", "Failed to reset Usb-5"}));
  EXPECT_EQ(bus.Controller("ezusb-2")->resets, 1);
}

}  // namespace
}  // namespace daved
