// The show tracks pass by pass on simulated controllers, the ticks handed out by a hand-moved
// show clock. With the initial output settings a working coordinate W goes out as W itself, so
// a frame list point (x, y) leaves track 1 as (x, y) and track 3 as (255 - x, 255 - y).

#include "shows/show_track_loop.h"

#include <gtest/gtest.h>

#include "output/devices/simulated_controller_bus.h"
#include "shows/show_clock.h"
#include "shows/show_player.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

constexpr uint8_t kWhite = 15, kRed = 9, kBlue = 3;
const Bytes kPark = {0, 1, 128, 128, 0, 1, 128, 128};

Point P(int32_t x, int32_t y, uint8_t colour, uint8_t blank = 0) {
  return {x, y, kLinePoint, colour, kStateNormal, blank};
}
Bytes Rec(uint8_t flags, int x, int y) { return {flags, 0, uint8_t(x), uint8_t(y)}; }
Bytes Join(std::initializer_list<Bytes> records) {
  Bytes out;
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}
// A one-point frame goes out as that record twice.
Bytes Twice(const Bytes& record) { return Join({record, record}); }

std::shared_ptr<const ShowContent> Frames(FrameList frames) {
  auto entry = std::make_shared<EntryContent>();
  entry->frames = std::move(frames);
  return MakeShowContent(entry);
}
TSectionRecord Row(Drawing drawing, int32_t time, std::string effect = "null",
                   int32_t colour_mode = kColourModeAuto) {
  TSectionRecord row;
  row.drawingNumber = "0";
  row.time = time;
  row.effectName = std::move(effect);
  row.colourMode = colour_mode;
  row.drawing = std::move(drawing);
  return row;
}
std::shared_ptr<const ShowContent> Segment(std::vector<TSectionRecord> rows, EffectList effects = {}) {
  auto entry = std::make_shared<EntryContent>();
  entry->rows = std::move(rows);
  entry->effects = std::move(effects);
  return MakeShowContent(entry);
}
// Frame i of `count`: one white point at (i + 1, 50).
FrameList Numbered(int count) {
  FrameList frames;
  for (int i = 0; i < count; ++i) frames.push_back({{P(i + 1, 50, 1)}});
  return frames;
}
Bytes FramePacket(int i) { return Twice(Rec(kWhite, i + 1, 50)); }

struct ShowTrackTest : ::testing::Test {
  ShowTrackTest() {
    settings.output_delay = 7;
    settings.scan_speed = 100;
    link.targets.SetCurrentController("ezusb-0");
  }
  std::unique_ptr<ShowTrackLoop> Loop(ShowTrack lines, int track = 1) {
    auto loop = std::make_unique<ShowTrackLoop>(OutputContext{settings, flags, link.targets, bus},
                                                track, std::move(lines), state, link, hold);
    loop->start();
    return loop;
  }
  // The clock moves on by `ticks` show ticks (the first after 100 ms, then every 5 ms), and
  // Timer1 hands them to the track; then one pass.
  bool Pass(PlayerLoop& loop, int ticks = 0) {
    clock.Advance(ticks == 0 ? 0ms : (given == 0 ? 100ms + 5ms * (ticks - 1) : 5ms * ticks));
    given += ticks;
    link.ticks += ticker.TakeNew();
    return loop.runPass();
  }
  std::vector<Bytes> TakeWrites() {
    std::vector<Bytes> out;
    for (CapturedWrite& w : bus.Writes()) out.push_back(std::move(w.bytes));
    bus.ClearWrites();
    return out;
  }

  SimulatedControllerBus bus{{.controllers = 1, .paced = false, .keep_writes = true}};
  OutputSettings settings;
  OutputFlags flags;
  ShowTrackState state;
  ShowTrackLink link;
  std::atomic<int32_t> hold{2};
  ManualShowClock clock;
  ShowTicker ticker{clock};
  int given = 0;
};

TEST(ShowClock, TickNFallsAt100Plus5TimesNMinus1Ms) {
  const std::pair<int, int64_t> cases[] = {{0, 0}, {99, 0}, {100, 1}, {104, 1}, {105, 2},
                                           {3'600'100, 720'001}};
  for (auto [ms, ticks] : cases) EXPECT_EQ(ShowTicksAt(std::chrono::milliseconds(ms)), ticks) << ms;
  ManualShowClock clock;
  ShowTicker ticker(clock);
  clock.Set(120ms);
  EXPECT_EQ(ticker.TakeNew(), 5) << "a late look hands out every tick that fell";
  EXPECT_EQ(ticker.TakeNew(), 0);
  clock.Set(125ms);
  EXPECT_EQ(ticker.TakeNew(), 1);
}

TEST_F(ShowTrackTest, TenFramesHeldTwoTicksInTimeTenShowExactlyFiveFrames) {
  auto loop = Loop({{10, Frames(Numbered(10))}});
  ASSERT_TRUE(Pass(*loop));
  std::vector<Bytes> expected = {{7, 0}, FramePacket(0)};
  for (int tick = 1; tick <= 9; ++tick) {
    ASSERT_TRUE(Pass(*loop, 1));
    expected.push_back(FramePacket(tick / 2));
  }
  EXPECT_FALSE(Pass(*loop, 1)) << "the tenth tick ends the line, and the track";
  loop->finish();
  expected.push_back(kPark);
  EXPECT_EQ(TakeWrites(), expected);
  EXPECT_FALSE(link.running);
}

TEST_F(ShowTrackTest, TimeHundredPlaysTheTenFramesFiveTimesEachStartingWithItsSettings) {
  auto loop = Loop({{100, Frames(Numbered(10))}});
  int passes = 0;
  while (Pass(*loop, passes == 0 ? 0 : 1)) ++passes;
  EXPECT_EQ(passes, 100);
  std::vector<Bytes> expected;
  for (int play = 0; play < 5; ++play) {
    expected.push_back({7, 0});
    for (int tick = 0; tick < 20; ++tick) expected.push_back(FramePacket(tick / 2));
  }
  EXPECT_EQ(TakeWrites(), expected);
}

TEST_F(ShowTrackTest, TrackThreePlaysFrameListsMirroredAndSegmentsAlike) {
  const Drawing drawing = {{P(10, 20, 1), P(100, 50, 2)}};
  for (int track : {1, 3}) {
    auto loop = Loop({{1, Frames({drawing})}, {1, Segment({Row(drawing, 5)})}}, track);
    ASSERT_TRUE(Pass(*loop));
    ASSERT_TRUE(Pass(*loop, 1));
    const Bytes frame = track == 1 ? Join({Rec(kWhite, 10, 20), Rec(kRed, 100, 50)})
                                   : Join({Rec(kWhite, 245, 235), Rec(kRed, 155, 205)});
    const Bytes row = Join({Rec(kWhite, 245, 235), Rec(kRed, 155, 205)});
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 0}, frame, {7, 21}, row})) << track;
  }
}

TEST_F(ShowTrackTest, ASpeedOrDelayChangeResendsTheFixedSpeedByte) {
  auto loop = Loop({{3, Frames(Numbered(1))}, {3, Segment({Row({{P(0, 0, 1)}}, 10)})}});
  ASSERT_TRUE(Pass(*loop));
  settings.scan_speed = 30;
  ASSERT_TRUE(Pass(*loop));
  settings.output_delay = 9;
  ASSERT_TRUE(Pass(*loop, 3));  // the segment line
  settings.scan_speed = 31;
  ASSERT_TRUE(Pass(*loop));
  const Bytes frame = FramePacket(0), row = Twice(Rec(kWhite, 255, 255));
  EXPECT_EQ(TakeWrites(),
            (std::vector<Bytes>{{7, 0}, frame, {7, 0}, frame, {9, 21}, row, {9, 21}, row}));
}

TEST_F(ShowTrackTest, ASegmentLineOfTheSumOfItsRowTimesPlaysEachRowOnce) {
  // Rows of 3 and 2 ticks; a row lasts its time + 1 ticks, the tick that ends it counting in
  // the next row too, so the line of 5 ends inside its last row. Twice that starts it again.
  for (int32_t time : {5, 10}) {
    auto loop = Loop({{time, Segment({Row({{P(1, 1, 1)}}, 3), Row({{P(2, 2, 2)}}, 2)})}});
    std::vector<std::size_t> rows;
    bool more = Pass(*loop);
    while (more) {
      rows.push_back(loop->row_index());
      more = Pass(*loop, 1);
    }
    // Row 0 covers ticks 0..3 and ends at tick 4, which row 1 counts too: a play of the
    // segment takes 6 ticks, so the line of 5 ends in row 1 and the line of 10 plays row 0
    // again from tick 6.
    std::vector<std::size_t> expected = {0, 0, 0, 0, 1};
    if (time == 10) expected.insert(expected.end(), {1, 0, 0, 0, 1});
    EXPECT_EQ(rows, expected) << time;
    TakeWrites();
  }
}

TEST_F(ShowTrackTest, ShowColourModesRossoAutoAndRnd2) {
  const Drawing mixed = {{P(1, 1, 1), P(2, 2, 0), P(3, 3, 6)}};
  struct Case {
    int32_t mode;
    Bytes frame;  // on track 1
    Bytes row;    // a row whose own colour mode is 6 (blue)
  } cases[] = {
      {2, Join({Rec(kRed, 1, 1), Rec(0, 2, 2), Rec(kRed, 3, 3)}),
       Join({Rec(kRed, 254, 254), Rec(0, 253, 253), Rec(kRed, 252, 252)})},
      {kColourModeAuto, Join({Rec(kWhite, 1, 1), Rec(0, 2, 2), Rec(kBlue, 3, 3)}),
       Join({Rec(kBlue, 254, 254), Rec(0, 253, 253), Rec(kBlue, 252, 252)})},
  };
  for (const Case& c : cases) {
    settings.show_colour_mode = c.mode;
    auto loop = Loop({{1, Frames({mixed})}, {1, Segment({Row(mixed, 5, "null", 6)})}});
    ASSERT_TRUE(Pass(*loop));
    ASSERT_TRUE(Pass(*loop, 1));
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 0}, c.frame, {7, 21}, c.row})) << c.mode;
  }

  // Rnd2: the whole frame is colour offset + 1, and the offset moves on every 121 points.
  settings.show_colour_mode = kColourModeRnd2;
  state.cycle_points = state.cycle_steps = 0;  // the cycle otherwise runs on from the passes above
  Object line;
  for (int i = 0; i < 200; ++i) line.push_back(P(i, 0, 5));
  auto loop = Loop({{5, Frames({{line}})}});
  ASSERT_TRUE(Pass(*loop));
  std::vector<Bytes> writes = TakeWrites();
  ASSERT_EQ(writes.size(), 2u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(writes[1][4 * i], i < 122 ? kWhite : kRed) << i;  // entries 1, then 2
  }
  EXPECT_EQ(loop->colour_offset(), 1);
}

TEST_F(ShowTrackTest, LinesOfTimeZeroOrBelowAreSkipped) {
  auto loop = Loop({{-5, Frames(Numbered(1))}, {0, Frames(Numbered(1))}, {2, Frames(Numbered(3))}});
  EXPECT_EQ(loop->line_index(), 2u);
  ASSERT_TRUE(Pass(*loop));
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 0}, FramePacket(0)}));
}

TEST_F(ShowTrackTest, EmptyContentParksOnceAndWaitsInsteadOfSpinning) {
  auto empty_list = Frames({});
  auto empty_segment = Segment({});
  for (auto empty : {empty_list, empty_segment}) {
    auto loop = Loop({{1, Frames(Numbered(1))}, {3, empty}});
    ASSERT_TRUE(Pass(*loop));
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(Pass(*loop, 1));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Pass(*loop));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms) << "each pass waits";
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 0}, FramePacket(0), kPark}));
  }
  // A hold count of 0 turns a frame list line into a pause line too.
  hold = 0;
  auto loop = Loop({{3, Frames(Numbered(2))}});
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Pass(*loop));
  EXPECT_TRUE(TakeWrites().empty()) << "nothing was lit, so nothing is parked";
}

TEST_F(ShowTrackTest, APauseLineAndAnEmptyRowDarkenWhatTheTrackLeftLit) {
  auto loop = Loop({{2, Frames(Numbered(1))},
                    {1, nullptr},
                    {10, Segment({Row({{P(0, 0, 1)}}, 0), Row({}, 5)})}});
  ASSERT_TRUE(Pass(*loop));
  ASSERT_TRUE(Pass(*loop, 2));  // the pause line
  ASSERT_TRUE(Pass(*loop, 1));  // the segment's first row
  ASSERT_TRUE(Pass(*loop, 1));  // the tick that ends the first row
  ASSERT_TRUE(Pass(*loop));     // its empty second row
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 0}, FramePacket(0), kPark, {7, 21},
                                               Twice(Rec(kWhite, 255, 255)), {7, 21}, kPark}));
}

TEST_F(ShowTrackTest, ASevenTickJumpInOnePassMovesNoLaterLineStart) {
  const ShowTrack lines = {{5, Frames(Numbered(5))},
                           {10, Segment({Row({{P(0, 0, 1)}}, 2), Row({{P(1, 1, 1)}}, 20)})},
                           {5, Frames(Numbered(5))}};
  // Single ticks: line 1 starts at tick 5, line 2 at tick 15.
  for (bool jump : {false, true}) {
    auto loop = Loop(lines);
    ASSERT_TRUE(Pass(*loop));
    std::vector<std::size_t> line_at;  // the line after each tick
    for (int tick = 1; tick <= 19;) {
      const int ticks = jump && tick == 4 ? 7 : 1;
      ASSERT_TRUE(Pass(*loop, ticks));
      tick += ticks;
      line_at.resize(std::size_t(tick - 1), loop->line_index());
    }
    std::vector<std::size_t> expected(19, 1);
    for (int t = 1; t <= 19; ++t) expected[t - 1] = t < 5 ? 0 : t < 15 ? 1 : 2;
    if (jump) expected[3] = 1;  // tick 4 came only with the burst up to tick 10
    EXPECT_EQ(line_at, expected) << (jump ? "with the jump" : "single ticks");
    TakeWrites();
  }
}

TEST_F(ShowTrackTest, ABurstEndingARowCarriesOnlyItsExcess) {
  auto loop = Loop({{100, Segment({Row({{P(0, 0, 1)}}, 2), Row({{P(1, 1, 1)}}, 10),
                                   Row({{P(2, 2, 1)}}, 10)})}});
  ASSERT_TRUE(Pass(*loop));
  ASSERT_TRUE(Pass(*loop, 5));  // row 0 (time 2) ends with 5: 3 carry into row 1
  EXPECT_EQ(loop->row_index(), 1u);
  ASSERT_TRUE(Pass(*loop));     // row 1 starts counting 3
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(Pass(*loop, 1));
  EXPECT_EQ(loop->row_index(), 1u) << "3 + 7 ticks: not over 10 yet";
  ASSERT_TRUE(Pass(*loop, 1));
  EXPECT_EQ(loop->row_index(), 2u);
}

TEST_F(ShowTrackTest, PauseHoldsTheFrameAndTheTimeWhileFramesGoOnGoingOut) {
  auto loop = Loop({{4, Frames(Numbered(2))}});
  ASSERT_TRUE(Pass(*loop));
  flags.pause = true;
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Pass(*loop, 1));
  EXPECT_EQ(loop->frame_index(), 0u);
  flags.pause = false;
  ASSERT_TRUE(Pass(*loop, 2));
  EXPECT_EQ(loop->frame_index(), 1u);
  ASSERT_TRUE(Pass(*loop, 1));
  EXPECT_FALSE(Pass(*loop, 1)) << "four unpaused ticks end the line";
  std::vector<Bytes> writes = TakeWrites();
  EXPECT_EQ(writes.size(), 1u + 1 + 10 + 2);
  EXPECT_EQ(writes[11], FramePacket(0)) << "paused, the frame kept going out";
}

TEST_F(ShowTrackTest, StopParksTheControllerTheTrackWroteTo) {
  ShowPlayer player(settings, flags, bus);
  player.SetShow({"s.seq", "", {ShowTrack{{1000, Frames(Numbered(2))}}, {}, {}}});
  player.SetTrackDevice(0, 0, {"ezusb-0"});
  player.SetTrackDevice(1, 0, {"ezusb-0"});
  PlayerHost host(flags);
  player.Start(host);
  EXPECT_TRUE(player.AnyTrackRunning()) << "running from before the threads start";
  while (bus.Writes().size() < 3) std::this_thread::yield();
  host.StopAndWait();
  EXPECT_FALSE(player.AnyTrackRunning());
  EXPECT_FALSE(player.EndedByItself());
  EXPECT_EQ(bus.Writes().back().bytes, kPark);
}

TEST_F(ShowTrackTest, AControllerIndexThatWasNotFoundGetsNothing) {
  ShowPlayer player(settings, flags, bus);
  player.SetShow({"s.seq", "", {ShowTrack{{3, Frames(Numbered(2))}}, {}, {}}});
  player.SetTrackDevice(0, 128, {"ezusb-0"});  // the scan never goes past 127
  auto loops = player.Begin();
  for (auto& loop : loops) loop->start();
  for (int i = 0; i < 5; ++i) {
    player.AddTicks(1);
    for (auto& loop : loops) loop->runPass();
  }
  for (auto& loop : loops) loop->finish();
  EXPECT_TRUE(bus.Writes().empty());
  EXPECT_TRUE(player.EndedByItself()) << "the track still ran through its time";
}

}  // namespace
}  // namespace daved
