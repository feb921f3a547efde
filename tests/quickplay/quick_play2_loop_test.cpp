// Quick play II: the frame list player (type 10) pass by pass on the simulated bus with its tick
// set by hand, and the console's play object on real player threads.

#include "quickplay/quick_play2_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "formats/drawing_file.h"
#include "model/palette.h"
#include "output/devices/simulated_controller_bus.h"
#include "output/drawing_player.h"
#include "test_support.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;

Point P(int32_t x, int32_t y, uint8_t colour, uint8_t blank = 0, int32_t kind = kLinePoint) {
  return {x, y, kind, colour, kStateNormal, blank};
}

const Bytes kPark = {0, 1, 128, 128, 0, 1, 128, 128};

// One single-point frame per x, in white, so a packet names its frame.
FrameList Frames(std::initializer_list<int> xs) {
  FrameList frames;
  for (int x : xs) {
    frames.push_back(x < 0 ? Drawing{} : Drawing{{P(x, 0, 1)}});
  }
  return frames;
}

std::vector<std::string> Repeat(const std::string& item, int n) {
  return std::vector<std::string>(std::size_t(n), item);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct QuickPlay2LoopTest : ::testing::Test {
  QuickPlay2LoopTest() {
    targets.SetCurrentController("ezusb-0");
    settings.output_delay = 7;
    settings.scan_speed = 100;
  }
  OutputContext context() { return {settings, flags, targets, bus}; }
  QuickPlay2Loop Loop(FrameList frames, int32_t hold, int32_t mode = kColourModeAuto) {
    controls->hold = hold;
    settings.quick_play2_colour_mode = mode;
    return QuickPlay2Loop(context(), std::move(frames), {controls, nullptr, &board, nullptr, "a.ilf"});
  }
  std::vector<Bytes> TakeWrites() {
    std::vector<Bytes> out;
    for (CapturedWrite& w : bus.Writes()) out.push_back(std::move(w.bytes));
    bus.ClearWrites();
    return out;
  }
  // Starts the loop and runs up to `passes` passes, a tick before every `every`-th (from the
  // second pass on). Each pass reads as what it sent: the frame's x for a data packet, "P" for
  // the park, "S" + speed for a settings packet, "-" for nothing; "end" when the loop ended.
  std::vector<std::string> Drive(QuickPlay2Loop& loop, int passes, int every, bool start = true) {
    if (start) {
      loop.start();
      EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 100}}));
    }
    std::vector<std::string> trace;
    for (int pass = 0; pass < passes; ++pass) {
      if (every > 0 && pass % every == every - 1) controls->frame_tick = true;
      if (!loop.runPass()) {
        trace.push_back("end");
        break;
      }
      const std::vector<Bytes> writes = TakeWrites();
      if (writes.empty()) trace.push_back("-");
      for (const Bytes& b : writes) {
        trace.push_back(b.size() == 2 ? "S" + std::to_string(b[1])
                        : b == kPark  ? "P"
                                      : std::to_string(255 - b[2]));
      }
    }
    return trace;
  }

  SimulatedControllerBus bus{{.controllers = 1, .paced = false, .keep_writes = true}};
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  std::shared_ptr<QuickPlay2Controls> controls = std::make_shared<QuickPlay2Controls>();
  PreviewBoard board;
};

TEST_F(QuickPlay2LoopTest, AFrameLastsHoldPlusOneTicksAndAnEmptyOneAtMostEleven) {
  for (int hold : {0, 2, 50}) {
    SCOPED_TRACE(hold);
    // A tick every second pass: each counted tick gives a frame two passes.
    QuickPlay2Loop loop = Loop(Frames({0, -1, 2}), hold);
    const int empty_hold = std::min(hold, 10);
    EXPECT_EQ(Drive(loop, 1000, 2),
              Join({Repeat("0", 2 * hold + 1), {"-"}, Repeat("P", 2 * empty_hold + 1), {"-"},
                    Repeat("2", 2 * hold + 1), {"end"}}));
    EXPECT_EQ(loop.counted_ticks(), 2 * (hold + 1) + empty_hold + 1);
  }
}

TEST_F(QuickPlay2LoopTest, TheHoldTimeIsReadEveryPass) {
  QuickPlay2Loop loop = Loop(Frames({0, 1}), 50);
  loop.start();
  controls->frame_tick = true;
  loop.runPass();
  controls->frame_tick = true;
  loop.runPass();  // two ticks counted
  controls->hold = 1;
  loop.runPass();
  EXPECT_EQ(loop.frame_index(), 1u) << "moved on without waiting for another tick";
}

TEST_F(QuickPlay2LoopTest, PausedTicksAreNotCounted) {
  flags.pause = true;
  QuickPlay2Loop loop = Loop(Frames({0, 1}), 0);
  EXPECT_EQ(Drive(loop, 4, 1), Repeat("0", 4));
  EXPECT_EQ(loop.counted_ticks(), 0);
  EXPECT_FALSE(controls->frame_tick) << "the tick is taken even when paused";
  flags.pause = false;
  controls->frame_tick = true;
  loop.runPass();
  loop.runPass();
  EXPECT_EQ(loop.counted_ticks(), 1);
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{15, 0, 254, 255, 15, 0, 254, 255}}));
}

TEST_F(QuickPlay2LoopTest, TheLoopFlagStartsOverAfterTheLastFrame) {
  {
    QuickPlay2Loop loop = Loop(Frames({0, 1}), 0);
    EXPECT_EQ(Drive(loop, 20, 2), (std::vector<std::string>{"0", "-", "1", "end"}));
  }
  flags.loop = true;
  QuickPlay2Loop loop = Loop(Frames({0, 1}), 0);
  EXPECT_EQ(Drive(loop, 7, 2), (std::vector<std::string>{"0", "-", "1", "-", "0", "-", "1"}));
  // A stop request wins over the loop flag.
  flags.stop_request = true;
  controls->frame_tick = true;
  EXPECT_FALSE(loop.runPass());
}

TEST_F(QuickPlay2LoopTest, ASpeedChangeSendsOneSettingsPacketWhenTheNextFrameStarts) {
  QuickPlay2Loop loop = Loop(Frames({0, 1}), 1);
  EXPECT_EQ(Drive(loop, 1, 2), (std::vector<std::string>{"0"}));
  settings.scan_speed = 150;
  EXPECT_EQ(Drive(loop, 7, 2, false),
            (std::vector<std::string>{"0", "0", "0", "-", "S150", "1", "1", "1"}));
}

// The colour index of a data packet's first lit record, from its colour flags: entries 1..7 of
// the table are white, red, yellow, green, cyan, blue, magenta, one flags value each.
int ColourOf(const Bytes& packet) {
  static const std::map<uint8_t, int> kIndexOfFlags = {{15, 1}, {9, 2}, {13, 3}, {5, 4},
                                                       {7, 5},  {3, 6}, {11, 7}};
  return kIndexOfFlags.at(packet[0]);
}

TEST_F(QuickPlay2LoopTest, Rnd2ColoursEveryLitPointAlikeAndStepsEveryThirdCountedTick) {
  flags.loop = true;
  // Four frames of a lit and a dark point; hold 0, so each counted tick changes the frame.
  FrameList frames(4, Drawing{{P(0, 0, 9), P(1, 0, 0)}});
  QuickPlay2Loop loop = Loop(frames, 0, kColourModeRnd2);
  loop.start();
  TakeWrites();
  std::vector<int> colours;
  for (int pass = 0; pass < 18; ++pass) {
    if (pass % 2 == 1) controls->frame_tick = true;
    loop.runPass();
    for (const Bytes& b : TakeWrites()) {
      colours.push_back(ColourOf(b));
      EXPECT_EQ(b[4], 0) << "the dark point stays dark";
    }
  }
  EXPECT_EQ(colours, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
  EXPECT_EQ(controls->colour_offset, 3);
}

TEST_F(QuickPlay2LoopTest, Rnd3GivesConsecutiveColoursFromTheOffset) {
  QuickPlay2Loop loop = Loop({{{P(0, 0, 9), P(1, 0, 9), P(2, 0, 0), P(3, 0, 9)}}}, 50,
                             kColourModeRnd3);
  loop.start();
  controls->colour_offset = 1;  // as after three counted ticks
  loop.runPass();
  const Bytes packet = TakeWrites().back();
  // Running colours 1, 2, 3, 4 give entries 2, 3, (dark), 5.
  EXPECT_EQ(packet, (Bytes{9, 0, 255, 255, 13, 0, 254, 255, 0, 0, 253, 255, 7, 0, 252, 255}));
}

TEST_F(QuickPlay2LoopTest, AnOwnColourZeroIsDarkInEveryMode) {
  for (int32_t mode : {0, 1, 7, 200, kColourModeAuto, kColourModeRnd1, kColourModeRnd2,
                       kColourModeRnd3}) {
    SCOPED_TRACE(mode);
    QuickPlay2Loop loop = Loop({{{P(0, 0, 0), P(1, 0, 0)}}}, 0, mode);
    loop.start();
    loop.runPass();
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 100}, {0, 0, 255, 255, 0, 0, 254, 255}}));
  }
}

// Stops the player while the pass is being written: after its first data packet.
struct StoppingBus : SimulatedControllerBus {
  explicit StoppingBus(std::atomic<bool>& s)
      : SimulatedControllerBus({.controllers = 1, .paced = false, .keep_writes = true}),
        stop(s) {}
  bool write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
             const StopCheck& check) override {
    const bool ok = SimulatedControllerBus::write(device, pipe, bytes, check);
    if (bytes.size() > 2) stop = true;
    return ok;
  }
  std::atomic<bool>& stop;
};

TEST_F(QuickPlay2LoopTest, AStopEndsThePassBeforeItsNextPacketAndParks) {
  StoppingBus stopping(flags.stop_request);
  Object big;
  for (int i = 0; i < 20000; ++i) big.push_back(P(i % 256, 0, 1));
  settings.quick_play2_colour_mode = kColourModeAuto;
  QuickPlay2Loop loop({settings, flags, targets, stopping}, {{big}},
                      {controls, nullptr, nullptr, nullptr, "big.ilf"});
  RunPlayerLoop(loop, flags);
  std::vector<std::size_t> sizes;
  Bytes last;
  for (const CapturedWrite& w : stopping.Writes()) {
    sizes.push_back(w.bytes.size());
    last = w.bytes;
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{2, kMaxRecordsPerPacket * kRecordSize, 8}));
  EXPECT_EQ(last, kPark);
  EXPECT_FALSE(flags.player_running);
}

// The whole stream of a scripted play: three frames, hold 2, Rnd3, the settings as a fresh
// program has them.
TEST_F(QuickPlay2LoopTest, AScriptedPlayGivesExactlyThisStream) {
  const FrameList frames = {
      {{P(10, 20, 3, 1, kVertex), P(30, 40, 0), P(50, 60, 9, 0, kDot)}},
      {{P(0, 0, 1)}, {P(255, 255, 2, 0, kVertex)}},
      {{P(128, 128, 7)}},
  };
  QuickPlay2Loop loop = Loop(frames, 2, kColourModeRnd3);
  loop.start();
  const std::string ticks = ".TTT.TTT.TTT";
  for (char t : ticks) {
    if (t == 'T') controls->frame_tick = true;
    if (!loop.runPass()) break;
  }
  loop.finish();
  // Offset 0: running colours 0, 1, 2 give white, dark, yellow.
  const Bytes f0 = {15, 3, 245, 235, 0, 0, 225, 215, 13, 2, 205, 195};
  // Offset 1 after three counted ticks: red, yellow.
  const Bytes f1 = {9, 0, 255, 255, 13, 2, 0, 0};
  // Offset 2: yellow, its one record twice.
  const Bytes f2 = {13, 0, 127, 127, 13, 0, 127, 127};
  EXPECT_EQ(TakeWrites(),
            (std::vector<Bytes>{{7, 100}, f0, f0, f0, f1, f1, f1, f2, f2, f2, kPark}));
  EXPECT_EQ(controls->colour_offset, 3);
  // One post per frame, in the colours sent, numbered from 0 with the file name.
  EXPECT_EQ(board.version(), 3u);
  const auto shown = board.Latest();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->row, 2);
  EXPECT_EQ(shown->point_count, 1u);
  EXPECT_EQ(shown->file_name, "a.ilf");
  EXPECT_EQ(shown->drawing, (Drawing{{P(128, 128, 3)}}));
}

TEST_F(QuickPlay2LoopTest, ATransformChangePostsTheFrameAgain) {
  QuickPlay2Loop loop = Loop(Frames({0}), 50);
  loop.start();
  loop.runPass();
  loop.runPass();
  EXPECT_EQ(board.version(), 1u);
  settings.rotation_angle = 90;
  loop.runPass();
  EXPECT_EQ(board.version(), 2u);
  EXPECT_TRUE(flags.preview_refresh);
}

// ---- The console's plays on real threads ----

struct QuickPlay2PlayTest : ::testing::Test {
  QuickPlay2PlayTest() {
    auto simulated = std::make_unique<SimulatedControllerBus>(
        SimulationOptions{.controllers = 1, .paced = false, .keep_writes = true});
    bus = simulated.get();
    output = std::make_unique<SharedOutput>(std::move(simulated));
    output->targets.SetCurrentController("ezusb-0");
    play = std::make_unique<QuickPlay2Play>(*output, [this] { ++music_ends; });
  }
  ~QuickPlay2PlayTest() override { output->players().StopAndWait(); }

  std::filesystem::path Write(const std::string& name, const FrameList& frames) {
    const std::filesystem::path file = folder / name;
    EXPECT_TRUE(SaveFrameList(file, frames).ok());
    return file;
  }
  // The console's Timer2 until a frame comes, for at most ten seconds.
  std::shared_ptr<const PreviewFrame> WaitForFrame() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
      if (auto frame = play->TakeNewFrame()) return frame;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
  }

  testing::TempFolder folder;
  SimulatedControllerBus* bus = nullptr;
  std::unique_ptr<SharedOutput> output;
  std::unique_ptr<QuickPlay2Play> play;
  int music_ends = 0;
};

TEST_F(QuickPlay2PlayTest, PlaysAFileAsOwnerFiveAndTakesOnlyItsOwnFrames) {
  const auto a = Write("a.ilf", Frames({10, 11}));
  const QuickPlay2Start start = play->Play(a);
  EXPECT_TRUE(start.playing);
  EXPECT_EQ(start.message, kQuickPlay2Begin);
  EXPECT_EQ(output->settings.play_owner, kPlayOwnerQuickPlay2);
  EXPECT_EQ(music_ends, 1);
  EXPECT_EQ(play->play_id(), 1u);
  const auto frame = WaitForFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->file_name, "a.ilf");
  EXPECT_EQ(frame->row, 0);
  EXPECT_TRUE(play->OwnPlayRunning());

  // Another window's play replaces it: the console's play has ended and nothing new comes.
  output->players().Play(kDrawingPlayer,
                         std::make_unique<DrawingPlayer>(output->context(), Drawing{{P(1, 1, 1)}}));
  EXPECT_FALSE(play->OwnPlayRunning());
  play->Tick();
  EXPECT_FALSE(play->TakeNewFrame());
  play->Stop();
  EXPECT_EQ(music_ends, 2);
}

TEST_F(QuickPlay2PlayTest, ADamagedFileSaysWhereAndNothingPlays) {
  ASSERT_TRUE(play->Play(Write("a.ilf", Frames({10}))).playing);
  ASSERT_TRUE(WaitForFrame()) << "the play is under way";
  const std::filesystem::path bad = folder / "bad.ilf";
  {
    std::ofstream out(bad, std::ios::binary);
    out << "[DrawingList]\r\nDrawingName=0\r\n1,2,0,1,0,128|\r\nDrawingName=1\r\n1,x,0,1,0,128|\r\n";
  }
  const QuickPlay2Start start = play->Play(bad);
  EXPECT_FALSE(start.playing);
  EXPECT_EQ(start.message.rfind("bad.ilf, riga 5: ", 0), 0u) << start.message;
  output->players().StopAndWait();
  EXPECT_FALSE(play->OwnPlayRunning());
  EXPECT_EQ(bus->Writes().back().bytes, kPark) << "what was playing stopped";
  EXPECT_EQ(play->play_id(), 1u);

  EXPECT_FALSE(play->Play({}).playing) << "an empty slot plays nothing";
  EXPECT_FALSE(play->Play(folder / "gone.ilf").playing);
  EXPECT_FALSE(play->Play(Write("empty.ilf", {})).playing);
  EXPECT_EQ(play->play_id(), 1u);
}

// Plays, stops and replays while another thread ticks and moves the hold time, as the window's
// timers and track bar do: the players never overlap and every play ends parked.
TEST_F(QuickPlay2PlayTest, PlayStopAndReplayWhileTicking) {
  const auto a = Write("a.ilf", Frames({10, -1, 12}));
  const auto b = Write("b.ilf", Frames({20, 21}));
  output->flags.loop = true;
  std::atomic<bool> done{false};
  std::thread ticker([&] {
    for (int i = 0; !done; ++i) {
      play->Tick();
      play->SetHold(i % 3);
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 30; ++round) {
    EXPECT_TRUE(play->Play(round % 2 ? b : a).playing);
    if (round % 3 == 0) play->Stop();
    play->TakeNewFrame();
  }
  const auto frame = WaitForFrame();
  output->players().StopAndWait();
  done = true;
  ticker.join();
  EXPECT_FALSE(play->OwnPlayRunning());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->file_name, "b.ilf") << "only the last play's frames";
  EXPECT_EQ(bus->Writes().back().bytes, kPark);
}

}  // namespace
}  // namespace daved
