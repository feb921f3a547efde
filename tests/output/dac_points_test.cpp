// The translation of controller packets for the laser DACs.

#include "output/dac_points.h"

#include <gtest/gtest.h>

namespace daved {
namespace {

// The cases set the expected rates: speed 0 gives the DAC's maximum but no more than 60000 (a
// maximum of 70000 yields 60000), the rate falls as speed rises (150 gives 24000, 230 gives 4800,
// 255 gives 240), and a maximum of 0 still yields 1.
TEST(DacPointsTest, TheSpeedByteSetsTheRateNeverAboveTheDacsMaximum) {
  struct Case {
    uint8_t speed;
    int max_rate;
    int rate;
  };
  for (const Case& c : {Case{150, 30000, 24000}, Case{0, 30000, 30000}, Case{0, 70000, 60000},
                        Case{230, 30000, 4800}, Case{255, 30000, 240}, Case{100, 0, 1}}) {
    EXPECT_EQ(DacPointRate(c.speed, c.max_rate), c.rate) << int(c.speed) << " " << c.max_rate;
  }
}

TEST(DacPointsTest, RecordsBecomePointsAsTheSimulatorDrawsThem) {
  const DacLevels full;
  struct Case {
    OutputRecord record;
    DacPoint point;
  };
  // The players send 255 - x and 255 - y: byte x 0 is the right edge, byte y 255 the top.
  for (const Case& c : {
           // In these cases byte 0 picks the lit channels (15 all, 9 red, 5 green, 3 blue) and
           // byte 1 of 1 blanks the point; bytes 128, 128 land on the centre.
           Case{{15, 0, 128, 128}, {0, 0, 0xFFFF, 0xFFFF, 0xFFFF}},
           Case{{9, 0, 0, 255}, {32767, 32512, 0xFFFF, 0, 0}},
           Case{{5, 0, 255, 0}, {-32512, -32768, 0, 0xFFFF, 0}},
           Case{{3, 2, 100, 200}, {7168, 18432, 0, 0, 0xFFFF}},
           Case{{15, 1, 128, 128}, {0, 0, 0, 0, 0}},  // blank: dark
           Case{{0, 0, 10, 10}, {30208, -30208, 0, 0, 0}},  // no lit channel
       }) {
    EXPECT_EQ(RecordToDacPoint(c.record, full), c.point)
        << int(c.record[0]) << " " << int(c.record[2]) << "," << int(c.record[3]);
  }
  // The signed 16-bit coordinate maps onto 12 bits, with the centre at 0x800.
  EXPECT_EQ(HeliosCoordinate(0), 0x800);
  EXPECT_EQ(HeliosCoordinate(32767), 0xFFF);
  EXPECT_EQ(HeliosCoordinate(-32768), 0);
}

TEST(DacPointsTest, DepthsAndBrightnessDimTheLitChannels) {
  EXPECT_EQ(LevelsOfScale({}), DacLevels{});
  EXPECT_EQ(LevelsOfScale({.red_depth = 50, .green_depth = 100, .blue_depth = 0,
                           .brightness = 100}),
            (DacLevels{32767, 0xFFFF, 0}));
  // Depth and brightness combine: depth 200 at brightness 25 gives the same half level as depth 50
  // at brightness 100.
  EXPECT_EQ(LevelsOfScale({.red_depth = 200, .green_depth = 200, .blue_depth = 200,
                           .brightness = 25}),
            (DacLevels{32767, 32767, 32767}));
  // Given levels replace full output: record 8 lights red alone, at the red level 1000.
  EXPECT_EQ(RecordToDacPoint({8, 0, 128, 128}, {1000, 2000, 3000}),
            (DacPoint{0, 0, 1000, 0, 0}));
}

TEST(DacPointsTest, PacketsAreToldApartByLengthAndTheParkByItsRecords) {
  using Bytes = std::vector<uint8_t>;
  EXPECT_EQ(KindOfPacket(Bytes{100, 150}), PacketKind::Settings);
  EXPECT_EQ(KindOfPacket(Bytes{100, 100, 100, 100}), PacketKind::ColourSettings);
  // Eight bytes whose records both start 0, 1 count as a park; lit records of the same length are
  // data, while 7 bytes and an empty packet are unknown.
  EXPECT_EQ(KindOfPacket(Bytes{0, 1, 128, 128, 0, 1, 128, 128}), PacketKind::Park);
  EXPECT_EQ(KindOfPacket(Bytes{9, 0, 128, 128, 9, 0, 128, 128}), PacketKind::Data);
  EXPECT_EQ(KindOfPacket(Bytes(12, 0)), PacketKind::Data);
  EXPECT_EQ(KindOfPacket(Bytes(7, 0)), PacketKind::Unknown);
  EXPECT_EQ(KindOfPacket(Bytes{}), PacketKind::Unknown);

  std::vector<DacPoint> points;
  // Empty levels still give full red, and the park record inside a data packet becomes a dark
  // point at bytes 0, 0, that is x 32767 and y -32768.
  AppendDacPoints(Bytes{9, 0, 128, 128, 0, 1, 0, 0}, {}, points);
  EXPECT_EQ(points, (std::vector<DacPoint>{{0, 0, 0xFFFF, 0, 0}, {32767, -32768, 0, 0, 0}}));
}

TEST(DacPointsTest, ALongPacketIsSplitAtTheFrameLimitInOrder) {
  const std::vector<DacPoint> points(10000, DacPoint{1, 2, 3, 4, 5});
  std::vector<std::size_t> pieces;
  EXPECT_TRUE(SendInPieces(points, 4095, [&](std::span<const DacPoint> piece) {
    pieces.push_back(piece.size());
    return true;
  }));
  // At a limit of 4095, 10000 points give two full pieces and 10000 - 8190 = 1810 left over.
  EXPECT_EQ(pieces, (std::vector<std::size_t>{4095, 4095, 1810}));
  pieces.clear();
  EXPECT_FALSE(SendInPieces(points, 4095, [&](std::span<const DacPoint> piece) {
    pieces.push_back(piece.size());
    return false;  // a refused piece ends the packet
  }));
  // Only the first piece was offered: the first refusal stops SendInPieces and makes it return
  // false.
  EXPECT_EQ(pieces.size(), 1u);
}

}  // namespace
}  // namespace daved
