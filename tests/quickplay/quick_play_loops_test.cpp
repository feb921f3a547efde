// The quick play loops pass by pass on a simulated controller, packets compared byte for byte.
// With the initial output settings (no offset, size 20, no angle) the output transform leaves
// whole coordinates as they are, so the expected bytes follow from the live pipeline alone:
// with every control at 0 the turn step mirrors X and Y about the centre (k = 127).

#include "quickplay/quick_play_loops.h"

#include <gtest/gtest.h>

#include "model/ilda.h"
#include "output/devices/simulated_controller_bus.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kWhite = 15, kRed = 9;

Point P(int32_t x, int32_t y, uint8_t colour = 1, uint8_t blank = 0) {
  return {x, y, kLinePoint, colour, kStateNormal, blank};
}

struct QuickPlayLoopsTest : ::testing::Test {
  QuickPlayLoopsTest() {
    targets.SetCurrentController("ezusb-0");
    settings.output_delay = 7;
    settings.scan_speed = 100;
  }
  OutputContext context() { return {settings, flags, targets, bus}; }
  LivePlay live() { return {controls, state, settings.quick_play_colour_mode, &mailbox}; }
  std::vector<Bytes> TakeWrites() {
    std::vector<Bytes> out;
    for (CapturedWrite& w : bus.Writes()) out.push_back(std::move(w.bytes));
    bus.ClearWrites();
    return out;
  }
  // Starts `loop` and returns the packets of its first pass after the settings packet.
  Bytes FirstPass(PlayerLoop& loop) {
    loop.start();
    EXPECT_EQ(TakeWrites(), std::vector<Bytes>{Bytes({7, 100})});
    EXPECT_TRUE(loop.runPass());
    const std::vector<Bytes> writes = TakeWrites();
    return writes.size() == 1 ? writes[0] : Bytes{};
  }
  Bytes DrawingPass(Drawing drawing) {
    QuickPlayDrawingLoop loop(context(), std::move(drawing), live());
    return FirstPass(loop);
  }

  SimulatedControllerBus bus{{.controllers = 1, .paced = false, .keep_writes = true}};
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  LiveControls controls;
  LiveState state;
  LiveStateMailbox mailbox;
};

TEST_F(QuickPlayLoopsTest, DrawingPointsGoOutThroughTheLivePipeline) {
  // A single record goes out twice.
  EXPECT_EQ(DrawingPass({{P(200, 50)}}), Bytes({kWhite, 0, 56, 202, kWhite, 0, 56, 202}));
  // Zoom 64 halves the distances first: 228 -> 178, 28 -> 78, then the mirror.
  controls.Set(kLiveZoom, 64);
  EXPECT_EQ(DrawingPass({{P(228, 28), P(128, 128)}}),
            Bytes({kWhite, 0, 78, 175, kWhite, 0, 128, 128}));
  controls.Set(kLiveZoom, 0);
  // Rotation 127 is a whole turn: the same bytes as none.
  controls.Set(kLiveRotation, 127);
  EXPECT_EQ(DrawingPass({{P(200, 50)}}), Bytes({kWhite, 0, 56, 202, kWhite, 0, 56, 202}));
  // 64 turns by 181 degrees: (200, 128) lands at (56.01, 126.74), which the turn step mirrors
  // to (195, 127).
  controls.Set(kLiveRotation, 64);
  EXPECT_EQ(DrawingPass({{P(200, 128)}}), Bytes({kWhite, 0, 195, 127, kWhite, 0, 195, 127}));
}

// Turns the rotation control to 64 as the first full packet of a pass goes out, halfway
// through the pass, as the window may at any time.
class RotatingBus : public SimulatedControllerBus {
 public:
  explicit RotatingBus(LiveControls& controls)
      : SimulatedControllerBus({.controllers = 1, .paced = false, .keep_writes = true}),
        controls_(controls) {}
  bool write(const std::string& device, int pipe, std::span<const uint8_t> bytes,
             const StopCheck& stop) override {
    const bool taken = SimulatedControllerBus::write(device, pipe, bytes, stop);
    if (bytes.size() == kMaxRecordsPerPacket * kRecordSize) controls_.Set(kLiveRotation, 64);
    return taken;
  }

 private:
  LiveControls& controls_;
};

TEST_F(QuickPlayLoopsTest, AControlMovedDuringAPassActsFromTheNextPoint) {
  const Bytes still = DrawingPass({{P(200, 128)}});
  controls.Set(kLiveRotation, 64);
  const Bytes turned = DrawingPass({{P(200, 128)}});
  ASSERT_NE(still, turned);
  controls.Set(kLiveRotation, 0);
  RotatingBus rotating(controls);
  QuickPlayDrawingLoop loop({settings, flags, targets, rotating},
                            {Object(kMaxRecordsPerPacket + 3, P(200, 128))}, live());
  loop.start();
  loop.runPass();
  const std::vector<CapturedWrite> writes = rotating.Writes();
  ASSERT_EQ(writes.size(), 3u);  // settings, the full packet, the rest
  Bytes sent = writes[1].bytes;
  sent.insert(sent.end(), writes[2].bytes.begin(), writes[2].bytes.end());
  // The point that did not fit in the full packet was made before it went out: the next one
  // is the first to turn.
  Bytes expected;
  for (std::size_t point = 0; point < kMaxRecordsPerPacket + 3; ++point) {
    const Bytes& record = point <= kMaxRecordsPerPacket ? still : turned;
    expected.insert(expected.end(), record.begin(), record.begin() + kRecordSize);
  }
  EXPECT_EQ(sent, expected);
}

TEST_F(QuickPlayLoopsTest, IldaFramesStartFromTheFlippedY) {
  TILDAimage image;
  image.frames.push_back({});
  image.frames[0].points = {P(72, -78)};  // play list (200, 50): Y = 255 - 50
  QuickPlayIldaLoop loop(context(), IldaPlayList(image), live());
  EXPECT_EQ(FirstPass(loop), Bytes({kWhite, 0, 56, 51, kWhite, 0, 56, 51}));
}

TEST_F(QuickPlayLoopsTest, InvertFlagsActOnceBeforeTheZoom) {
  flags.invert_x = true;
  // X = 255 - 200 = 55, mirrored by the turn to 127 + 72·63 div 64.
  EXPECT_EQ(DrawingPass({{P(200, 50)}}), Bytes({kWhite, 0, 197, 202, kWhite, 0, 197, 202}));
}

TEST_F(QuickPlayLoopsTest, DotModeBlanksEveryRecordAndColoursFollowTheFamilyMode) {
  controls.dot_mode = true;
  settings.quick_play_colour_mode = 2;  // "Rosso"
  EXPECT_EQ(DrawingPass({{P(200, 50), P(200, 50, 0)}}),
            Bytes({kRed, 1, 56, 202, 0, 1, 56, 202}));  // a dark point stays dark
}

TEST_F(QuickPlayLoopsTest, Rnd2WithChannelSpeedZeroAdvancesEvery256Points) {
  settings.quick_play_colour_mode = kColourModeRnd2;
  Object points(300, P(200, 50));
  QuickPlayDrawingLoop loop(context(), {points}, live());
  loop.start();
  TakeWrites();
  loop.runPass();
  const Bytes packet = TakeWrites().at(0);
  ASSERT_EQ(packet.size(), 300u * 4);
  // Entry offset + 1: white (1) for the first 255 points, red (2) from the 256th.
  EXPECT_EQ(packet[254 * 4], kWhite);
  EXPECT_EQ(packet[255 * 4], kRed);
  EXPECT_EQ(packet[299 * 4], kRed);
}

TEST_F(QuickPlayLoopsTest, SlowDrawSendsPassesCutAtTheRevealCountAndWraps) {
  controls.Set(kLiveSlowDraw, 254);  // one more point every second point
  QuickPlayDrawingLoop loop(context(), {{P(1, 1), P(2, 2)}, {P(3, 3), P(4, 4)}}, live());
  loop.start();
  TakeWrites();
  std::vector<std::size_t> records;
  for (int pass = 0; pass < 3; ++pass) {
    loop.runPass();
    records.push_back(TakeWrites().at(0).size() / 4);
  }
  EXPECT_EQ(records, (std::vector<std::size_t>{2, 4, 2}));
}

TEST_F(QuickPlayLoopsTest, PauseFreezesTheAnimationWhileFramesGoOn) {
  controls.Set(kLiveRotation, 191);  // a degree every point
  QuickPlayDrawingLoop loop(context(), {{P(200, 50)}}, live());
  loop.start();
  loop.runPass();
  EXPECT_EQ(mailbox.Latest().angle, 1);
  flags.pause = true;
  TakeWrites();
  loop.runPass();
  loop.runPass();
  EXPECT_EQ(TakeWrites().size(), 2u);
  EXPECT_EQ(mailbox.Latest().angle, 1);
}

TEST_F(QuickPlayLoopsTest, AnimationsStartAgainEachPlayButTheZoomCarriesOver) {
  controls.Set(kLiveRotation, 191);
  controls.Set(kLiveZoom, 255);
  {
    QuickPlayDrawingLoop loop(context(), {{P(200, 50)}}, live());
    loop.start();
    for (int i = 0; i < 10; ++i) loop.runPass();
  }
  EXPECT_EQ(state.angle, 10);
  EXPECT_EQ(state.zoom.phase, 10);
  QuickPlayDrawingLoop again(context(), {{P(200, 50)}}, live());
  again.start();
  again.runPass();
  EXPECT_EQ(state.angle, 1);
  EXPECT_EQ(state.zoom.phase, 11);
}

TEST_F(QuickPlayLoopsTest, IldaFramesMoveOnUnpausedTicksAndEndWithoutLoop) {
  TILDAimage image;
  image.frames.resize(2);
  image.frames[0].points = {P(72, -78)};
  image.frames[1].points = {P(72, -78), P(72, -78)};
  QuickPlayIldaLoop loop(context(), IldaPlayList(image), live());
  loop.start();
  TakeWrites();
  EXPECT_TRUE(loop.runPass());
  EXPECT_TRUE(loop.runPass());
  EXPECT_EQ(TakeWrites().size(), 2u);  // frame 1 again and again until a tick
  flags.pause = true;
  flags.frame_tick = true;
  EXPECT_TRUE(loop.runPass());
  EXPECT_EQ(loop.frame_index(), 0u);
  flags.pause = false;
  flags.frame_tick = true;
  EXPECT_TRUE(loop.runPass());
  EXPECT_EQ(loop.frame_index(), 1u);
  EXPECT_TRUE(loop.runPass());
  EXPECT_EQ(mailbox.Latest().frame_index, 1);
  EXPECT_EQ(mailbox.Latest().total, 2);
  flags.frame_tick = true;
  EXPECT_FALSE(loop.runPass());
}

TSectionRecord Row(Drawing drawing, int32_t time, std::string effect = "null") {
  TSectionRecord row;
  row.drawingNumber = "0";
  row.time = time;
  row.effectName = std::move(effect);
  row.colourMode = kColourModeAuto;
  row.drawing = std::move(drawing);
  return row;
}

TEST_F(QuickPlayLoopsTest, SegmentRowOfTime10LastsElevenTicksInTheFamilysColour) {
  settings.quick_play_colour_mode = 2;  // "Rosso"
  EffectListPublisher effects;
  TEffectState effect_state;
  PreviewBoard preview;
  auto loop = MakeQuickPlaySegmentLoop(context(), {Row({{P(55, 205)}}, 10)}, effects,
                                       effect_state, controls, &preview, "a.sec");
  loop->start();
  loop->runPass();  // the row starts and waits for the preview
  TakeWrites();
  int ticks = 0;
  bool running = true;
  while (running && ticks < 100) {
    flags.frame_tick = true;
    ++ticks;
    flags.preview_refresh = false;
    running = loop->runPass();
  }
  EXPECT_EQ(ticks, 11);
  const std::vector<Bytes> writes = TakeWrites();
  ASSERT_GE(writes.size(), 1u);
  // Working coordinates 255 - x, 255 - y; no live control acts.
  EXPECT_EQ(writes[0], Bytes({kRed, 0, 200, 50, kRed, 0, 200, 50}));
  EXPECT_EQ(preview.Latest()->file_name, "a.sec");
}

TEST_F(QuickPlayLoopsTest, SegmentZoomCarriesIntoTheNextPlay) {
  EffectListPublisher effects;
  effects.publish(MakeEffectListSnapshot({{"z", {"zoom:128,128,255"}}}, -1));
  TEffectState effect_state;
  const auto play = [&](int passes) {
    auto loop = MakeQuickPlaySegmentLoop(context(), {Row({{P(55, 205)}}, 1000, "z")}, effects,
                                         effect_state, controls, nullptr, "z.sec");
    loop->start();
    loop->runPass();  // the row starts and waits for the preview
    for (int i = 0; i < passes; ++i) {
      flags.preview_refresh = false;
      loop->runPass();
    }
  };
  play(5);
  EXPECT_EQ(effect_state.zoom().phase, 5);
  play(3);
  EXPECT_EQ(effect_state.zoom().phase, 8);
}

}  // namespace
}  // namespace daved
