// Scrolling text: the cut at the borders, the layouts, the builds, and the two text loops pass
// by pass on a simulated controller, packets compared byte for byte with a small model of their
// own. With the initial output settings the transform sends laid-out (x, y) as (255 − x, 255 − y).

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "output/devices/simulated_controller_bus.h"
#include "quickplay/quick_play_engine.h"
#include "quickplay/text_glyphs.h"
#include "quickplay/text_loops.h"
#include "quickplay/text_scroll.h"
#include "segments/effects.h"

namespace daved {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kGreen = 5;  // the colour flags of colour 4 at full levels

Point P(int32_t x, int32_t y, uint8_t blank = 0, int32_t kind = kLinePoint) {
  return {x, y, kind, kTextColour, kStateNormal, blank};
}

Object Cut(Object object, TextBorder border) {
  Object scratch;
  CutAtBorder(object, border, scratch);
  return object;
}

// ---- The cut ----

TEST(TextCutTest, EdgeWalkTable) {
  struct Case {
    const char* what;
    TextBorder border;
    Object in, out;
  };
  const Case cases[] = {
      {"a lit line comes in: a dark move to the border, then the lit end", TextBorder::kLeft,
       {P(-10, 10, 1), P(-10, 10), P(20, 40)},
       {P(0, 20, 1), P(20, 40)}},
      {"a lit line leaves: drawn up to the border", TextBorder::kRight,
       {P(250, 10, 1), P(260, 20), P(270, 20)},
       {P(250, 10, 1), P(255, 15)}},
      {"a blank point comes in: no border point", TextBorder::kLeft,
       {P(-10, 10), P(20, 40, 1), P(30, 40)},
       {P(20, 40, 1), P(30, 40)}},
      {"from outside onto the border: that point goes dark", TextBorder::kLeft,
       {P(-10, 10), P(0, 20), P(10, 20)},
       {P(0, 20, 1), P(10, 20)}},
      {"from the border out: nothing added", TextBorder::kLeft,
       {P(5, 20, 1), P(0, 20), P(-5, 25)},
       {P(5, 20, 1), P(0, 20)}},
      {"the bottom border cuts on y", TextBorder::kBottom,
       {P(10, 250, 1), P(20, 270)},
       {P(10, 250, 1), P(12, 255)}},
      {"the top border", TextBorder::kTop,
       {P(10, 10, 1), P(20, 30), P(20, -30)},
       {P(10, 10, 1), P(20, 30), P(20, 0)}},
      {"all inside, the borders included: unchanged", TextBorder::kRight,
       {P(0, 0, 1), P(255, 255), P(128, 0)},
       {P(0, 0, 1), P(255, 255), P(128, 0)}},
      {"all outside: nothing left", TextBorder::kLeft, {P(-3, 0, 1), P(-1, 9)}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(c.in, c.border), c.out) << c.what;
}

TEST(TextCutTest, InsertedPointsAreLinePointsInTheColourTheyLeave) {
  Object in = {P(-10, 10, 1, kVertex), P(20, 40, 0, kVertex)};
  in[0].colour = 9;
  in[0].state = kStateSelected;
  const Object out = Cut(in, TextBorder::kLeft);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (Point{0, 20, kLinePoint, 9, kStateNormal, 1}));
}

// ---- Layouts ----

TEST(TextLayoutTest, FourRowsPlaceFiveCharactersAndCutTheFifth) {
  const Drawing visible(5, Object{P(0, 50, 1), P(10, 50)});
  Drawing laid_out;
  Object scratch;
  LayOutHorizontal(visible, 4, 0, laid_out, scratch);
  ASSERT_EQ(laid_out.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(laid_out[i], (Object{P(64 * i, 50, 1), P(64 * i + 10, 50)}));
  EXPECT_TRUE(laid_out[4].empty());  // beyond the right border until it scrolls in
  LayOutHorizontal(visible, 4, 5, laid_out, scratch);
  EXPECT_EQ(laid_out[0], (Object{P(0, 50, 1), P(5, 50)}));
  EXPECT_EQ(laid_out[4], (Object{P(251, 50, 1), P(255, 50)}));
}

TEST(TextLayoutTest, TwentyRowsCutTheLastCharacterAtItsOwnPlace) {
  // The 21st character lies at 256; the 20th (at 243) reaches 257 and is drawn up to 255.
  const Drawing visible(21, Object{P(0, 5, 1), P(14, 5)});
  Drawing laid_out;
  Object scratch;
  LayOutHorizontal(visible, 20, 0, laid_out, scratch);
  EXPECT_EQ(laid_out[19], (Object{P(243, 5, 1), P(255, 5)}));
  EXPECT_TRUE(laid_out[20].empty());
  LayOutHorizontal(visible, 20, 11, laid_out, scratch);
  EXPECT_EQ(laid_out[20], (Object{P(245, 5, 1), P(255, 5)}));
}

TEST(TextLayoutTest, VerticalLinesAre128ApartAtFourRows) {
  const Drawing visible(3, Object{P(7, 0, 1), P(7, 20)});
  Drawing laid_out;
  Object scratch;
  LayOutVertical(visible, 4, 64, laid_out, scratch);
  EXPECT_EQ(laid_out[0], (Object{P(7, 64, 1), P(7, 84)}));
  EXPECT_EQ(laid_out[1], (Object{P(7, 192, 1), P(7, 212)}));
  EXPECT_TRUE(laid_out[2].empty());
  LayOutVertical(visible, 4, -10, laid_out, scratch);
  EXPECT_EQ(laid_out[0], (Object{P(7, 0, 1), P(7, 10)}));  // came in over the top
}

TEST(TextLayoutTest, HorizontalWindowScalesBelowTheTopMargin) {
  const Drawing items = {{P(-13, 9)}, {P(24, -9)}, {P(0, 0)}};
  Drawing visible;
  ScaleHorizontalWindow(items, 0, 1, 4, false, visible);
  // x / 12 toward zero; y = (y + 9·96) / 9: 96 is 128 − 128 div 4.
  EXPECT_EQ(visible, (Drawing{{P(-1, 97)}, {P(2, 95)}}));
  ScaleHorizontalWindow(items, 1, 2, 1, true, visible);
  EXPECT_EQ(visible, (Drawing{{P(24, -9)}, {P(0, 0)}}));
}

// ---- Builds ----

// A fake font: every character is one point at the right bottom corner of a 40 by 30 box,
// and an ideograph (two bytes) a second point.
TextBuildInput FakeInput(std::vector<std::string> lines, int32_t wf, bool sizing) {
  TextBuildInput input;
  input.lines = std::move(lines);
  input.width_factor = wf;
  input.quick_text_width_sizing = sizing;
  input.split = [](const std::string& line) {
    std::vector<ScrollCharacter> out;
    for (std::size_t i = 0; i < line.size();) {
      const bool wide = uint8_t(line[i]) >= 0x80;  // 3-byte UTF-8 ideographs in these tests
      out.push_back({wide ? U'字' : char32_t(line[i]), wide ? 2 : 1});
      i += wide ? 3 : 1;
    }
    return out;
  };
  input.outline = [](const ScrollCharacter& c) {
    if (c.code == U' ') return Object{};
    Object o = {P(40, 30, 1)};
    if (c.bytes == 2) o.push_back(P(-40, -30));
    return o;
  };
  return input;
}

TEST(TextBuildTest, HorizontalTextIsOneObjectPerCharacterOfAllLines) {
  const Drawing items = BuildHorizontalText(FakeInput({"ab", "", "c 字"}, 4, false));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_TRUE(items[3].empty());  // the space keeps its place
  EXPECT_EQ(items[4], (Object{P(40, 30, 1), P(-40, -30)}));  // scaled per window, not here
}

TEST(TextBuildTest, VerticalTextKeepsTwentyBytesOfWholeCharactersSideBySide) {
  // 9 letters and 6 ideographs make 21 bytes: the sixth ideograph goes, 19 bytes stay, and the
  // pitch is 256 div 19 = 13. x = (x + 12·13k) / 12 and y = y / 9, toward zero.
  const std::string ideograph = "字";
  std::string line = "abcdefghi";
  for (int i = 0; i < 6; ++i) line += ideograph;
  const Drawing items = BuildVerticalText(FakeInput({line, "", "x"}, 4, false));
  ASSERT_EQ(items.size(), 2u);  // the empty line adds nothing
  ASSERT_EQ(items[0].size(), 9u + 2 * 5);
  EXPECT_EQ(items[0][0], P(3, 3, 1));                // (40 / 12, 30 / 9)
  EXPECT_EQ(items[0][8], P((40 + 12 * 13 * 8) / 12, 3, 1));
  EXPECT_EQ(items[0][10], P((-40 + 12 * 13 * 9) / 12, -3));  // toward zero, not floor
  // A short line: pitch 256 div wf.
  EXPECT_EQ(BuildVerticalText(FakeInput({"xy"}, 4, true))[0], (Object{P(40, 30, 1), P(104, 30, 1)}));
}

TEST(TextBuildTest, CharactersComeFromTheFontInTheirBoxesAndNarrowLettersMoveRight) {
  auto font = std::make_shared<InlineGlyphSource>(ReferenceMetrics{0, 11, 10});
  const GlyphOutline stroke = {{{0, 0}, {{kLineRecord, {{5 * 64, 0}}}}}};
  for (char32_t c : {U'a', U'i', U'字'}) font->Add(c, stroke);
  // wf 4: a letter's glyph box is 2·64 wide, an ideograph's 2·32; x 5 of 11 lands halfway.
  Drawing items = BuildHorizontalText(ScrollTextInput(font, {"ai字 "}, 4, 4, false));
  ASSERT_EQ(items.size(), 4u);
  ASSERT_EQ(items[0].size(), 3u);  // start, line end, the closing copy
  EXPECT_EQ(items[0][0].blank, 1);
  EXPECT_EQ(items[0][1].colour, kTextColour);
  EXPECT_EQ(items[0][1].x, 64);
  EXPECT_EQ(items[1][1].x, 64 + 1000 / 4);  // "i" before the 1/12 scale
  EXPECT_EQ(items[2][1].x, 32);
  EXPECT_TRUE(items[3].empty());  // the space
  items = BuildHorizontalText(ScrollTextInput(font, {"i"}, 4, 4, true));
  EXPECT_EQ(items[0][1].x, 64 + 64 / 4);
}

// ---- The loops ----

struct TextLoopTest : ::testing::Test {
  TextLoopTest() {
    targets.SetCurrentController("ezusb-0");
    settings.output_delay = 7;
    settings.scan_speed = 100;
  }
  OutputContext context() { return {settings, flags, targets, bus}; }
  TextPlay play() {
    return {parameters, {controls, state, settings.quick_play_colour_mode, nullptr}, true,
            &layouts};
  }
  std::vector<Bytes> TakeWrites() {
    std::vector<Bytes> out;
    for (CapturedWrite& w : bus.Writes()) out.push_back(std::move(w.bytes));
    bus.ClearWrites();
    return out;
  }
  // One pass after a frame tick, as the console's clock gives one per frame; its packets.
  std::vector<Bytes> TickedPass(PlayerLoop& loop, bool* more = nullptr) {
    flags.frame_tick = true;
    const bool going = loop.runPass();
    if (more) *more = going;
    return TakeWrites();
  }

  SimulatedControllerBus bus{{.controllers = 1, .paced = false, .keep_writes = true}};
  OutputSettings settings;
  OutputFlags flags;
  OutputTargets targets;
  LiveControls controls;
  LiveState state;
  TextScrollParameters parameters;
  TextLayoutMailbox layouts;
};

// Characters that are one lit stroke each, from x = 0 to x = `width`, at y 0 (96 on screen).
Drawing Strokes(std::vector<int32_t> widths) {
  Drawing items;
  for (int32_t w : widths) items.push_back({P(0, 0, 1), P(w, 0)});
  return items;
}

// The model: one stroke from x0 to x0 + w, dark at its start, cut at 0 and 255.
void AddStroke(int32_t x0, int32_t w, Bytes& out) {
  const int32_t x1 = x0 + w;
  const auto add = [&](int32_t x, uint8_t blank) {
    out.insert(out.end(), {kGreen, blank, uint8_t(255 - x), 255 - 96});
  };
  if (x0 > 255 || x1 < 0) return;
  if (x0 < 0) {
    add(0, 1);
    if (x1 > 0) add(x1, 0);
    return;
  }
  add(x0, 1);
  if (x1 <= 255) {
    add(x1, 0);
  } else if (x0 < 255) {
    add(255, 0);
  }
}

// The data packets of the horizontal text, N = 4, step 5, dwell 2, one tick a frame.
std::vector<Bytes> ModelHorizontal(const std::vector<int32_t>& widths) {
  std::vector<Bytes> frames;
  const std::size_t count = widths.size();
  for (std::size_t j = 0; j < count; ++j) {
    for (int32_t a = 0; a < 64; a += 5) {
      Bytes packet;
      for (std::size_t i = 0; j + i < count && i <= 4; ++i) AddStroke(int32_t(i) * 64 - a, widths[j + i], packet);
      if (packet.size() == 4) packet.insert(packet.end(), packet.begin(), packet.end());
      for (int dwell = 0; dwell < 2; ++dwell) {
        if (!packet.empty()) frames.push_back(packet);  // an empty frame writes nothing
      }
    }
  }
  return frames;
}

TEST_F(TextLoopTest, HorizontalTextScrollsThirteenOffsetsPerCharacterEachForTheDwell) {
  const std::vector<int32_t> widths = {30, 50, 64, 20, 40, 10};
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes(widths), play());
  loop.start();
  EXPECT_EQ(TakeWrites(), std::vector<Bytes>{Bytes({7, 100})});
  std::vector<Bytes> sent;
  bool more = true;
  int passes = 0;
  while (more && passes < 1000) {
    for (Bytes& b : TickedPass(loop, &more)) sent.push_back(std::move(b));
    ++passes;
  }
  EXPECT_FALSE(more);
  EXPECT_EQ(sent, ModelHorizontal(widths));
  EXPECT_EQ(layouts.version(), 6u * 13);  // one layout per offset, not per frame
  loop.finish();
  EXPECT_FALSE(flags.player_running);
}

TEST_F(TextLoopTest, PauseHoldsTheOffsetWhileFramesGoOn) {
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30, 30}), play());
  loop.start();
  TakeWrites();
  flags.pause = true;
  const std::vector<Bytes> first = TickedPass(loop);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TickedPass(loop), first);
  EXPECT_EQ(loop.offset(), 0);
  flags.pause = false;
  TickedPass(loop);
  TickedPass(loop);
  TickedPass(loop);
  EXPECT_EQ(loop.offset(), 5);
}

TEST_F(TextLoopTest, StepAndDwellAreReadWhilePlaying) {
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30, 30}), play());
  loop.start();
  TickedPass(loop);
  parameters.dwell = 1;  // the dwell check after this frame already ends the offset
  parameters.step = 20;
  TickedPass(loop);
  EXPECT_EQ(loop.offset(), 20);
  TickedPass(loop);
  EXPECT_EQ(loop.offset(), 40);
}

TEST_F(TextLoopTest, DwellZeroSendsNothingAndEndsOrWaitsForTheTick) {
  parameters.dwell = 0;
  {
    TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30, 30}), play());
    loop.start();
    TakeWrites();
    EXPECT_FALSE(loop.runPass());  // without the loop flag: over at once
    EXPECT_TRUE(TakeWrites().empty());
  }
  flags.loop = true;
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30, 30}), play());
  loop.start();
  TakeWrites();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(loop.runPass());  // a round without frames, then a wait: no spin
    EXPECT_TRUE(TakeWrites().empty());
  }
  parameters.dwell = 1;
  EXPECT_EQ(TickedPass(loop).size(), 1u);  // the tick ends the wait, and the new round sends
}

TEST_F(TextLoopTest, StepZeroWithDwellZeroHoldsWithoutSpinning) {
  parameters.dwell = 0;
  parameters.step = 0;
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30}), play());
  loop.start();
  TakeWrites();
  EXPECT_TRUE(loop.runPass());
  EXPECT_TRUE(TickedPass(loop).empty());
  parameters.dwell = 1;
  EXPECT_EQ(TickedPass(loop).size(), 1u);
  EXPECT_EQ(loop.offset(), 0);
}

TEST_F(TextLoopTest, EmptyTextEndsAtOnceEvenWithTheLoopFlag) {
  flags.loop = true;
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, {}, play());
  loop.start();
  TakeWrites();
  EXPECT_FALSE(loop.runPass());
  EXPECT_TRUE(TakeWrites().empty());
}

TEST_F(TextLoopTest, LoopFlagStartsTheTextAgain) {
  flags.loop = true;
  parameters.dwell = 1;
  parameters.step = 64;  // one offset per window
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30, 40}), play());
  loop.start();
  TakeWrites();
  const std::vector<Bytes> first = TickedPass(loop);
  TickedPass(loop);
  EXPECT_EQ(TickedPass(loop), first);
  EXPECT_EQ(loop.window(), 0u);
}

TEST_F(TextLoopTest, Rnd3ColoursByTheRunningColourAndDotModeBlanksEveryPoint) {
  settings.quick_play_colour_mode = kColourModeRnd3;
  controls.dot_mode = true;
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30, 30}), play());
  loop.start();
  TakeWrites();
  const Bytes packet = TickedPass(loop).at(0);
  ASSERT_EQ(packet.size(), 4u * 4);
  for (std::size_t i = 0; i < 4; ++i) {
    const uint8_t colour = resolveColour(kColourModeRnd3, kTextColour, 0, int64_t(i));
    EXPECT_EQ(packet[i * 4], ColourFlags(ScaleColour({}, colour))) << i;
    EXPECT_EQ(packet[i * 4 + 1], 1) << i;
  }
  EXPECT_NE(packet[0], packet[4]);  // the colour moves on point by point
}

TEST_F(TextLoopTest, VerticalTextSendsTheColourSettingsAndResendsThemAfterTheSettings) {
  TextScrollLoop loop(context(), TextScrollDirection::kVertical, {{P(7, 0, 1), P(7, 20)}},
                      play());
  loop.start();
  EXPECT_EQ(TakeWrites(), (std::vector<Bytes>{{7, 100}, {100, 100, 100, 100}}));
  // N = 4: the line starts 64 down.
  EXPECT_EQ(TickedPass(loop), (std::vector<Bytes>{{kGreen, 1, 248, 191, kGreen, 0, 248, 171}}));
  settings.brightness = 50;
  std::vector<Bytes> writes = TickedPass(loop);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0], Bytes({100, 100, 100, 50}));
  settings.scan_speed = 90;
  settings.red_depth = 80;
  writes = TickedPass(loop);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0], Bytes({7, 90}));
  EXPECT_EQ(writes[1], Bytes({80, 100, 100, 50}));
  EXPECT_EQ(loop.offset(), 59);  // two ticks a position, moving up by the step
}

TEST_F(TextLoopTest, HorizontalTextSendsNoColourSettings) {
  TextScrollLoop loop(context(), TextScrollDirection::kHorizontal, Strokes({30}), play());
  loop.start();
  TakeWrites();
  settings.brightness = 50;
  EXPECT_EQ(TickedPass(loop).size(), 1u);
}


// ---- The preview and the engine ----

TEST(TextPreviewTest, DrawsEveryPointWithTheOffsetsAddedInTheFramesColours) {
  TransformSettings transform;
  transform.horizontal_offset = 10;
  transform.vertical_offset = -20;
  const Drawing shown = TextPreviewPoints({{P(50, 60, 1)}, {P(100, 250)}}, transform,
                                          {kColourModeRnd3, 0, false});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0][0].x, 60);
  EXPECT_EQ(shown[0][0].y, 40);
  EXPECT_EQ(shown[1][0].y, 230);
  EXPECT_EQ(shown[1][0].colour, resolveColour(kColourModeRnd3, kTextColour, 0, 1));
}

TEST(TextPlayEngineTest, PlaysAsOwnerFourInPlayModeFourUntilTheTextEnds) {
  SharedOutput output{std::make_unique<SimulatedControllerBus>(
      SimulationOptions{.controllers = 1, .paced = false, .keep_writes = true})};
  output.targets.SetCurrentController("ezusb-0");
  int music_stops = 0;
  QuickPlayEngine engine{output, [&] { ++music_stops; }};
  engine.text_parameters().dwell = 0;  // nothing to wait for: the text runs through at once
  TextBuildInput input = FakeInput({"ab"}, 4, true);
  EXPECT_EQ(engine.PlayText(TextScrollDirection::kHorizontal, input), 2u);
  EXPECT_EQ(engine.play_mode(), kQuickPlayModeText);
  EXPECT_EQ(output.settings.play_owner, kPlayOwnerText);
  EXPECT_EQ(music_stops, 1);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (engine.OwnPlayRunning() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(engine.OwnPlayRunning());  // ended by itself
  output.players().StopAndWait();
  EXPECT_EQ(engine.text_layouts().version(), 1u + 2 * 13);  // cleared, then one per offset
  auto* bus = static_cast<SimulatedControllerBus*>(&output.bus());
  ASSERT_FALSE(bus->Writes().empty());
  EXPECT_EQ(bus->Writes().front().bytes, Bytes({100, 100}));  // the settings packet only
}

}  // namespace
}  // namespace daved
