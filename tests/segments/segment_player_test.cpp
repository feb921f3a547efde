// The segment loop (player type 3) and the segment editor's drawing loop (type 7), pass by pass
// on simulated controllers. The expected packets are worked out here from the formulas: with
// the initial output settings a working coordinate W goes out as W itself (size 20, no offset,
// no angle), and the colours used are white (flags 15), red (9), blue (3) and dark (0).

#include "segments/segment_player.h"

#include <gtest/gtest.h>

#include <thread>

#include "output/devices/simulated_controller_bus.h"
#include "output/player_threads.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kWhite = 15, kRed = 9, kBlue = 3;
const Bytes kPark = {0, 1, 128, 128, 0, 1, 128, 128};

Point P(int32_t x, int32_t y, uint8_t colour, uint8_t blank = 0) {
  return {x, y, kLinePoint, colour, kStateNormal, blank};
}

TSectionRecord Row(Drawing drawing, int32_t time, std::string effect = "null",
                   int32_t colour_mode = kColourModeAuto) {
  TSectionRecord row;
  row.drawingNumber = drawing.empty() ? "" : "0";
  row.time = time;
  row.effectName = std::move(effect);
  row.colourMode = colour_mode;
  row.drawing = std::move(drawing);
  return row;
}

// One record from a working coordinate: with the initial settings the controller takes the
// whole-number part of it.
Bytes Record(uint8_t flags, double working_x, double working_y, uint8_t status = 0) {
  return {flags, status, uint8_t(int(working_x)), uint8_t(int(working_y))};
}
Bytes Join(std::initializer_list<Bytes> records) {
  Bytes out;
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

struct SegmentPlayerTest : ::testing::Test {
  SegmentPlayerTest() {
    targets.SetCurrentController("ezusb-0");
    settings.output_delay = 7;
    settings.scan_speed = 100;
  }
  OutputContext context() { return {settings, flags, targets, bus}; }
  void PublishEffects(EffectList list, int32_t selected = -1) {
    effects.publish(MakeEffectListSnapshot(list, selected));
  }
  std::vector<Bytes> TakeWrites() {
    std::vector<Bytes> out;
    for (CapturedWrite& w : bus.Writes()) out.push_back(std::move(w.bytes));
    bus.ClearWrites();
    return out;
  }
  // One pass as the windows' timers would leave it: a frame tick set (or not), the preview
  // taken (or not).
  bool Pass(PlayerLoop& loop, bool tick, bool take_preview = true) {
    if (tick) flags.frame_tick = true;
    if (take_preview) flags.preview_refresh = false;
    return loop.runPass();
  }

  SimulatedControllerBus bus{{.controllers = 1, .paced = false, .keep_writes = true}};
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  EffectListPublisher effects;
  TEffectState state;
  PreviewBoard preview;
};

// White (10, 20) and red (100, 50): working coordinates (245, 235) and (155, 205).
const Drawing kTwoPoints = {{P(10, 20, 1), P(100, 50, 2)}};
const Bytes kTwoPointsPacket = Join({Record(kWhite, 245, 235), Record(kRed, 155, 205)});

TEST_F(SegmentPlayerTest, ARowOfTimeZeroEndsAtTheFirstTickWhichTheNextRowCountsToo) {
  SegmentLoop loop(context(), {Row(kTwoPoints, 0), Row(kTwoPoints, 2)}, effects, state);
  loop.start();
  EXPECT_TRUE(flags.player_running);
  EXPECT_TRUE(Pass(loop, false, false)) << "the row start waits for the preview";
  EXPECT_TRUE(flags.preview_refresh);
  EXPECT_TRUE(Pass(loop, false, false)) << "still waiting: nothing built, nothing written";
  EXPECT_TRUE(Pass(loop, false));
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 100}, kTwoPointsPacket}));

  EXPECT_TRUE(Pass(loop, true));  // the first point sees the tick: the row ends, unsent
  EXPECT_EQ(loop.row_index(), 1u);
  EXPECT_TRUE(flags.frame_tick) << "the tick that ended the row stays set";
  EXPECT_TRUE(Pass(loop, false, false));  // row 1 starts
  EXPECT_TRUE(Pass(loop, false));
  EXPECT_EQ(loop.elapsed_ticks(), 1) << "row 1 counted the same tick";
  EXPECT_FALSE(flags.frame_tick);
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{kTwoPointsPacket}));
  loop.finish();
  EXPECT_FALSE(flags.player_running);
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{kPark}));
}

TEST_F(SegmentPlayerTest, ARowOfTime500LastsFor501TicksAndTheLastRowEndsThePlay) {
  SegmentLoop loop(context(), {Row({{P(0, 0, 1)}}, 500)}, effects, state);
  loop.start();
  int passes = 0;
  while (Pass(loop, true) && passes < 2000) ++passes;
  // The row start's pass builds nothing, the next 500 take one tick each, the 501st ends it.
  EXPECT_EQ(passes, 501);
  const std::vector<Bytes> writes = TakeWrites();
  ASSERT_EQ(writes.size(), 501u);
  EXPECT_EQ(writes.back(), Join({Record(kWhite, 255, 255), Record(kWhite, 255, 255)}))
      << "a one-record packet goes out as that record twice";
}

TEST_F(SegmentPlayerTest, ARowWithoutDrawingParksOnceAndCountsTicksEveryPass) {
  SegmentLoop loop(context(), {Row(kTwoPoints, 5), Row({}, 1)}, effects, state);
  loop.start();
  Pass(loop, false, false);
  Pass(loop, false);
  Pass(loop, true);
  Pass(loop, true);
  Pass(loop, true);
  Pass(loop, true);
  Pass(loop, true);
  ASSERT_TRUE(Pass(loop, true)) << "the sixth tick ends the first row";
  ASSERT_EQ(loop.row_index(), 1u);
  TakeWrites();
  EXPECT_TRUE(Pass(loop, false, false)) << "the tick ending row 0 is counted here";
  EXPECT_EQ(loop.elapsed_ticks(), 1);
  EXPECT_TRUE(Pass(loop, false, false)) << "no preview taken: the row still counts ticks";
  EXPECT_FALSE(Pass(loop, true, false)) << "tick 2 exceeds time 1; the last row ends the play";
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{kPark})) << "the park once, no empty packets";
}

TEST_F(SegmentPlayerTest, EndsAtOnceWithoutRowsEvenWithLoopOn) {
  flags.loop = true;
  SegmentLoop loop(context(), {}, effects, state);
  loop.start();
  EXPECT_FALSE(loop.runPass());
}

// hb:191 moves the picture one unit towards 0 for every point output (the phase steps each
// point), so each point of a pass sits one unit further left than the one before it.
TEST_F(SegmentPlayerTest, WithLoopOnTheFirstRowStartsAgainWithItsEffectStateReset) {
  PublishEffects({{"Wave.ect", {"hb:191"}}});
  flags.loop = true;
  SegmentLoop loop(context(), {Row(kTwoPoints, 1, "wave.ect")}, effects, state);
  loop.start();
  TakeWrites();
  Pass(loop, false, false);
  Pass(loop, false);  // phases 1 and 2
  Pass(loop, true);   // tick 1 of 1: phases 3 and 4
  EXPECT_TRUE(Pass(loop, true)) << "tick 2 ends the row; loop on starts it again";
  Pass(loop, false, false);
  Pass(loop, false);
  const Bytes first = Join({Record(kWhite, 245 - 1, 235), Record(kRed, 155 - 2, 205)});
  const Bytes second = Join({Record(kWhite, 245 - 3, 235), Record(kRed, 155 - 4, 205)});
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{first, second, first}));
}

TEST_F(SegmentPlayerTest, PauseHoldsTheRowTimeAndTheEffectPhases) {
  PublishEffects({{"wave.ect", {"hb:191"}}});
  SegmentLoop loop(context(), {Row(kTwoPoints, 0, "WAVE.ECT")}, effects, state);
  loop.start();
  TakeWrites();
  Pass(loop, false, false);
  flags.pause = true;
  EXPECT_TRUE(Pass(loop, true)) << "a tick while paused does not count";
  EXPECT_TRUE(Pass(loop, true));
  EXPECT_FALSE(flags.frame_tick) << "but it is taken";
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{kTwoPointsPacket, kTwoPointsPacket}))
      << "phases held at 0 leave the picture in place";
  flags.pause = false;
  EXPECT_FALSE(Pass(loop, true));
  EXPECT_TRUE(TakeWrites().empty());
}

TEST_F(SegmentPlayerTest, WithoutEffectTheStepCountersStillCountEveryPointOutput) {
  // The drawing play picks its effect each pass: one chosen later starts from these counters.
  SegmentDrawingLoop loop(context(), kTwoPoints, effects, state);
  loop.start();
  Pass(loop, false);
  Pass(loop, false);
  EXPECT_EQ(state.counter(EffectCode::kHb), 4);
  EXPECT_EQ(state.counter(EffectCode::kSd), 4);
  flags.pause = true;
  Pass(loop, false);
  EXPECT_EQ(state.counter(EffectCode::kZoom), 4);
}

TEST_F(SegmentPlayerTest, ThePlayersColourModeOverridesTheRowsExceptAuto) {
  // A white point and a dark one in a row whose own colour mode is blue (6).
  const Drawing drawing = {{P(10, 20, 1), P(30, 40, 0)}};
  struct Case {
    int32_t player_mode;
    uint8_t lit_flags;
  } cases[] = {{2, kRed}, {kColourModeAuto, kBlue}};
  for (const Case& c : cases) {
    settings.segment_colour_mode = c.player_mode;
    SegmentLoop loop(context(), {Row(drawing, 10, "null", 6)}, effects, state);
    loop.start();
    TakeWrites();
    Pass(loop, false, false);
    Pass(loop, false);
    EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{Join({Record(c.lit_flags, 245, 235),
                                                      Record(0, 225, 215)})}))
        << c.player_mode;
  }
}

TEST_F(SegmentPlayerTest, AnOffsetChangeShowsInTheNextFrameAfterThePreview) {
  SegmentLoop loop(context(), {Row(kTwoPoints, 10)}, effects, state);
  loop.start();
  TakeWrites();
  Pass(loop, false, false);
  Pass(loop, false);
  settings.horizontal_offset = 10;
  EXPECT_TRUE(Pass(loop, false)) << "the change asks the preview to redraw first";
  EXPECT_TRUE(flags.preview_refresh);
  Pass(loop, false);
  EXPECT_EQ(TakeWrites(),
            (std::vector<Bytes>{kTwoPointsPacket,
                                Join({Record(kWhite, 235, 235), Record(kRed, 145, 205)})}));
}

TEST_F(SegmentPlayerTest, PostsEachBuiltFrameWithItsRowForThePreview) {
  SegmentLoop loop(context(), {Row(kTwoPoints, 10)}, effects, state,
                   {.preview = &preview, .name = "intro.sec"});
  loop.start();
  Pass(loop, false, false);
  EXPECT_EQ(preview.version(), 0u);
  Pass(loop, false);
  const auto frame = preview.Latest();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->row, 0);
  EXPECT_EQ(frame->point_count, 2u);
  EXPECT_EQ(frame->file_name, "intro.sec");
  EXPECT_TRUE(frame->labels);
  // The controller picture, as the screen shows it: 255 - controller x and y.
  EXPECT_EQ(frame->drawing, (Drawing{{P(10, 20, 1), P(100, 50, 2)}}));
}

TEST_F(SegmentPlayerTest, TheDrawingPlayPostsItsColoursWithoutRowOrLabels) {
  settings.segment_colour_mode = 2;  // "Rosso"
  SegmentDrawingLoop loop(context(), kTwoPoints, effects, state,
                          {.preview = &preview, .name = "intro.sec"});
  loop.start();
  Pass(loop, false);
  const auto frame = preview.Latest();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->row, -1);
  EXPECT_FALSE(frame->labels);
  EXPECT_EQ(frame->drawing, (Drawing{{P(10, 20, 2), P(100, 50, 2)}})) << "colours as chosen";
}

// Quick play and the show tracks play rows through the same loop: their own tick and colour
// mode, every frame built, dots, step counters running on across rows.
TEST_F(SegmentPlayerTest, OtherPlayerFamiliesChangeTheLoopByOptions) {
  std::atomic<bool> own_tick{false}, dots{true};
  std::atomic<int32_t> own_mode{2};
  SegmentLoop loop(context(), {Row(kTwoPoints, 0), Row(kTwoPoints, 5)}, effects, state,
                   {.frame_tick = &own_tick,
                    .colour_mode = &own_mode,
                    .preview_gate = false,
                    .keep_step_counters = true,
                    .dot_mode = &dots});
  loop.start();
  loop.runPass();  // no waiting for the preview
  own_tick = true;
  loop.runPass();  // the row's own tick ends row 0
  EXPECT_EQ(loop.row_index(), 1u);
  loop.runPass();
  EXPECT_EQ(loop.elapsed_ticks(), 1);
  EXPECT_FALSE(own_tick);
  EXPECT_EQ(state.counter(EffectCode::kRo), 4) << "two points in each row, counted on";
  const Bytes red_dots = Join({Record(kRed, 245, 235, 1), Record(kRed, 155, 205, 1)});
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 100}, red_dots, red_dots}));
}

// zoom:128,128,255 steps the triangle on every point: after three points phase 3, factor 3.
// zoom:128,128,212 steps only after 44 points, so the drawing play's first points use the
// factor carried over, about the working centre 127.
TEST_F(SegmentPlayerTest, TheDrawingPlayKeepsTheZoomFactorOfTheSegmentPlayButRestartsItsPhase) {
  PublishEffects({{"grow.ect", {"zoom:128,128,255"}}, {"hold.ect", {"zoom:128,128,212"}}}, 1);
  {
    SegmentLoop loop(context(), {Row({{P(1, 1, 1), P(2, 2, 1), P(3, 3, 1)}}, 10, "grow.ect")},
                     effects, state);
    loop.start();
    Pass(loop, false, false);
    Pass(loop, false);
    loop.finish();
  }
  EXPECT_EQ(state.zoom().phase, 3);
  EXPECT_EQ(state.zoom().factor, 3);
  TakeWrites();

  settings.segment_colour_mode = kColourModeAuto;
  SegmentDrawingLoop loop(context(), {{P(10, 20, 1)}}, effects, state);
  loop.start();
  EXPECT_EQ(state.zoom().phase, 0);
  EXPECT_EQ(state.zoom().factor, 3);
  Pass(loop, true, false);
  EXPECT_TRUE(Pass(loop, true));
  EXPECT_TRUE(flags.frame_tick) << "the drawing play takes no tick";
  const double x = 127 + (245 - 127) * 3 / 128.0, y = 127 + (235 - 127) * 3 / 128.0;
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 100}, Join({Record(kWhite, x, y),
                                                             Record(kWhite, x, y)})}));
}

TEST_F(SegmentPlayerTest, TheDrawingPlayRestartsTheColourModeEachPassAndSdActsOnIt) {
  // sd with speed 255 reveals one more point per point output. The player is in "Rosso", yet
  // "sd" recolours the points from blue (6) to white (1).
  PublishEffects({{"sd.ect", {"sd:6,1,255"}}}, 0);
  settings.segment_colour_mode = 2;
  SegmentDrawingLoop loop(context(), {{P(10, 20, 2), P(30, 40, 2)}}, effects, state);
  loop.start();
  TakeWrites();
  Pass(loop, false);
  // Reveal count starts at the total (2): the first step pushes it to 3, past the total, to 0;
  // point 0 is then not below it (blue, 6), the second step makes it 1: point 1 is not below
  // it either (blue).
  Pass(loop, false);
  // Second pass: 2 (point 0 below: white), then 3 -> 0 (point 1: blue).
  EXPECT_EQ(TakeWrites(),
            (std::vector<Bytes>{Join({Record(kBlue, 245, 235), Record(kBlue, 225, 215)}),
                                Join({Record(kWhite, 245, 235), Record(kBlue, 225, 215)})}));
}

// Play, stop and play again while the window republishes the effect list and its timers tick:
// a run under ThreadSanitizer shows no race between the list, the flags and the loops.
TEST_F(SegmentPlayerTest, PlaysStopsAndReplaysWhileTheEffectListIsRepublished) {
  PlayerHost host(flags);
  std::atomic<bool> done{false};
  std::thread window([&] {
    int n = 0;
    while (!done.load()) {
      PublishEffects({{"wave.ect", {n % 2 ? "hb:191" : "zoom:128,128,255", "co:250"}}}, 0);
      flags.frame_tick = true;
      flags.preview_refresh = false;
      ++n;
      std::this_thread::yield();
    }
  });
  for (int play = 0; play < 12; ++play) {
    if (play % 2) {
      host.Play(kSegmentPlayer, std::make_unique<SegmentLoop>(
                                    context(), std::vector{Row(kTwoPoints, 3, "wave.ect")},
                                    effects, state));
    } else {
      host.Play(kSegmentEditorDrawing,
                std::make_unique<SegmentDrawingLoop>(context(), kTwoPoints, effects, state));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (play % 3 == 0) host.Stop();
  }
  host.StopAndWait();
  done = true;
  window.join();
  EXPECT_FALSE(flags.player_running);
  EXPECT_EQ(bus.Writes().back().bytes, kPark);
}

}  // namespace
}  // namespace daved
