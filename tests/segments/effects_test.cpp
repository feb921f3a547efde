#include "segments/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/output_settings.h"

namespace daved {
namespace {

constexpr int32_t kAnyMode = -1000;  // a check that leaves the colour mode alone
constexpr uint8_t kOwnColour = 9;

// The rotation written out from its definition, to compare the engine's bytes with:
// centre (255 - px, 255 - py), theta = degrees * 3.1415926 / 180, both from the old x and y.
struct Rotated {
  double x, y;
};
Rotated RotateByDefinition(double x, double y, int px, int py, int degrees) {
  const double cx = 255 - px;
  const double cy = 255 - py;
  const double t = degrees * 3.1415926 / 180;
  return {x * std::cos(t) - y * std::sin(t) + cx * (1 - std::cos(t)) + cy * std::sin(t),
          x * std::sin(t) + y * std::cos(t) + cy * (1 - std::cos(t)) - cx * std::sin(t)};
}

// After `point` points (counting from 1) the point (x0, y0) comes out as (x, y), with the colour
// mode `mode` and, resolved for a point of colour 9, the colour index `colour` (-1: unchecked).
struct Check {
  int64_t point;
  double x, y;
  int32_t mode = kAnyMode;
  int colour = -1;
};

// One effect run over one point again and again: `total` points to a pass, so the point index
// is (point - 1) mod total.
struct EffectCase {
  const char* name;
  std::vector<std::string> lines;
  double x0, y0;
  std::vector<Check> checks;
  int64_t total = 1;
  int32_t mode = kColourModeAuto;
  bool paused = false;
  double tolerance = 0;  // 0: equal to the last bit
};

std::vector<EffectCase> Cases() {
  const Rotated turned181 = RotateByDefinition(10, 20, 128, 128, 181);
  const Rotated turned359 = RotateByDefinition(10, 20, 100, 50, 359);
  const Rotated turned1 = RotateByDefinition(10, 20, 100, 50, 1);
  return {
      {.name = "hb0_leaves_points", .lines = {"hb:0"}, .x0 = 10, .y0 = 20,
       .checks = {{1, 10, 20}, {1000, 10, 20}}},
      {.name = "hs0_leaves_points", .lines = {"hs:0", "vs:0"}, .x0 = 200, .y0 = 20,
       .checks = {{1, 200, 20}, {1000, 200, 20}}},
      {.name = "hb64_moves_256", .lines = {"hb:64"}, .x0 = 10, .y0 = 20, .checks = {{1, 246, 20}}},
      {.name = "hb64_folds_at_the_edge", .lines = {"hb:64"}, .x0 = 0.5, .y0 = 20,
       .checks = {{1, 254.5, 20}}},
      {.name = "vb64_moves_y", .lines = {"vb:64"}, .x0 = 20, .y0 = 10, .checks = {{1, 20, 246}}},
      // 191 steps forward on every point; a rising phase after 509 restarts at 0.
      {.name = "hb191_steps_forward_and_wraps", .lines = {"hb:191"}, .x0 = 100, .y0 = 0,
       .checks = {{1, 99, 0}, {2, 98, 0}, {3, 97, 0}, {509, 101, 0}, {510, 100, 0}, {511, 99, 0}}},
      // 255 steps backward on every point; below 0 the phase restarts at 509.
      {.name = "hb255_steps_backward_from_509", .lines = {"hb:255"}, .x0 = 100, .y0 = 0,
       .checks = {{1, 101, 0}, {2, 102, 0}, {3, 103, 0}}},
      {.name = "hb128_steps_every_64th_point", .lines = {"hb:128"}, .x0 = 100, .y0 = 0,
       .checks = {{63, 100, 0}, {64, 99, 0}, {127, 99, 0}, {128, 98, 0}}},
      {.name = "vb192_steps_back_every_64th_point", .lines = {"vb:192"}, .x0 = 0, .y0 = 100,
       .checks = {{63, 0, 100}, {64, 0, 101}}},
      {.name = "paused_counters_hold_the_phase", .lines = {"hb:191", "co:255"}, .x0 = 100,
       .y0 = 0, .checks = {{5, 100, 0, kAnyMode, 1}}, .mode = kColourModeRnd2, .paused = true},
      // hs and vs keep their own counters and phases; 255 steps on every point, modulo 510.
      {.name = "hs255_vs255_stretch_every_point", .lines = {"hs:255", "vs:255"}, .x0 = 200,
       .y0 = 10, .checks = {{1, 201, 9}, {2, 202, 8}, {509, 199, 11}, {510, 200, 10}}},
      {.name = "hs128_steps_every_128th_point", .lines = {"hs:128"}, .x0 = 200, .y0 = 0,
       .checks = {{127, 200, 0}, {128, 201, 0}, {256, 202, 0}}},
      // Turn value 254 (k = 126): almost mirrored, and x = 127.5 counts as 0 from the centre.
      {.name = "hr127_almost_mirrors_right", .lines = {"hr:127"}, .x0 = 200, .y0 = 3,
       .checks = {{1, 128 - 72 * 62 / 63, 3}}},
      {.name = "hr127_almost_mirrors_left", .lines = {"hr:127"}, .x0 = 49.5, .y0 = 3,
       .checks = {{1, 127 + 77 * 62 / 64, 3}}},
      {.name = "hr127_next_to_the_centre", .lines = {"hr:127"}, .x0 = 127.5, .y0 = 3,
       .checks = {{1, 127, 3}}},
      // Turn value 64 (k = 63): edge-on.
      {.name = "hr32_edge_on", .lines = {"hr:32", "vr:32"}, .x0 = 200, .y0 = 50,
       .checks = {{1, 127 + 72 / 64, 128 - 77 / 63}}},
      // Backward from phase 255 (k = 127), then 254 (k = 126).
      {.name = "vr255_steps_backward_from_255", .lines = {"vr:255"}, .x0 = 3, .y0 = 50,
       .checks = {{1, 3, 127 + 77 * 63 / 64}, {2, 3, 127 + 77 * 62 / 64}}},
      {.name = "hr191_turns_back_to_start_after_256", .lines = {"hr:191"}, .x0 = 200, .y0 = 3,
       .checks = {{128, 127 + 72 * 64 / 64, 3}, {256, 128 - 72 * 63 / 63, 3}}},
      {.name = "ro0_leaves_points", .lines = {"ro:128,128,0"}, .x0 = 10, .y0 = 20,
       .checks = {{1, 10, 20}}},
      {.name = "ro127_turns_a_full_circle", .lines = {"ro:128,128,127"}, .x0 = 10, .y0 = 20,
       .checks = {{1, 10, 20}}, .tolerance = 1e-4},
      {.name = "ro64_turns_181_degrees", .lines = {"ro:128,128,64"}, .x0 = 10, .y0 = 20,
       .checks = {{1, turned181.x, turned181.y}}},
      {.name = "ro_leaves_its_centre_alone", .lines = {"ro:128,128,64"}, .x0 = 127, .y0 = 127,
       .checks = {{1, 127, 127}}},
      {.name = "ro191_steps_a_degree_and_wraps_at_360", .lines = {"ro:100,50,191"}, .x0 = 10,
       .y0 = 20, .checks = {{1, turned1.x, turned1.y}, {360, 10, 20}}},
      {.name = "ro255_steps_back_from_359", .lines = {"ro:100,50,255"}, .x0 = 10, .y0 = 20,
       .checks = {{1, turned359.x, turned359.y}}},
      {.name = "zoom0_leaves_points", .lines = {"zoom:128,128,0"}, .x0 = 10, .y0 = 20,
       .checks = {{1, 10, 20}}},
      // Half size about the drawing point (128, 128), the working point (127, 127).
      {.name = "zoom64_halves", .lines = {"zoom:128,128,64"}, .x0 = 27, .y0 = 227,
       .checks = {{1, 77, 177}}},
      // Speed 255: the triangle moves one step a point, up to 128 and back down.
      {.name = "zoom255_triangle", .lines = {"zoom:128,128,255"}, .x0 = 27, .y0 = 127,
       .checks = {{1, 127 - 100.0 * 1 / 128, 127},
                  {2, 127 - 100.0 * 2 / 128, 127},
                  {128, 27, 127},
                  {129, 127 - 100.0 * 127 / 128, 127}}},
      {.name = "zoom211_falling_saw_from_126", .lines = {"zoom:128,128,211"}, .x0 = 27, .y0 = 127,
       .checks = {{1, 127 - 100.0 * 126 / 128, 127}, {2, 127 - 100.0 * 125 / 128, 127}}},
      {.name = "zoom169_rising_saw_wraps_at_127", .lines = {"zoom:128,128,169"}, .x0 = 27,
       .y0 = 127, .checks = {{1, 127 - 100.0 * 1 / 128, 127}, {127, 127, 127}}},
      // co:0 steps every 256th point; "Rnd2" shows offset + 1 on every lit point.
      {.name = "co0_with_rnd2", .lines = {"co:0"}, .x0 = 0, .y0 = 0,
       .checks = {{255, 0, 0, kColourModeRnd2, 1}, {256, 0, 0, kColourModeRnd2, 2},
                  {512, 0, 0, kColourModeRnd2, 3}},
       .mode = kColourModeRnd2},
      {.name = "co255_wraps_at_232", .lines = {"co:255"}, .x0 = 0, .y0 = 0,
       .checks = {{231, 0, 0, kAnyMode, 232}, {232, 0, 0, kAnyMode, 1}},
       .mode = kColourModeRnd2},
      {.name = "sd_speed0_changes_nothing", .lines = {"sd:1,2,0"}, .x0 = 10, .y0 = 20,
       .checks = {{1, 10, 20, kColourModeAuto, kOwnColour}}, .total = 4},
      // Speed 255: one more point revealed per point output, four points to a pass. The
      // first step pushes the count past the total and starts again from point 0.
      {.name = "sd255_reveals_a_point_a_point", .lines = {"sd:1,2,255"}, .x0 = 0, .y0 = 0,
       .checks = {{1, 0, 0, 1, 1}, {4, 0, 0, 1}, {5, 0, 0, 2, 2}, {6, 0, 0, 1}, {9, 0, 0, 2},
                  {10, 0, 0, 2}, {11, 0, 0, 1}},
       .total = 4},
      // Until the first step the whole row shows the new colour.
      {.name = "sd128_new_colour_until_the_first_step", .lines = {"sd:1,2,128"}, .x0 = 0,
       .y0 = 0, .checks = {{1, 0, 0, 2}, {127, 0, 0, 2}, {128, 0, 0, 1}}, .total = 4},
      // Two lines of one code share the phase: both move by it.
      {.name = "same_code_shares_the_phase", .lines = {"hb:191", "hb:128"}, .x0 = 100, .y0 = 0,
       .checks = {{1, 98, 0}, {2, 96, 0}}},
      // ... and the counter: hb:191 resets it on every point, so hb:128 never fires.
      {.name = "same_code_shares_the_counter", .lines = {"hb:128", "hb:191"}, .x0 = 100, .y0 = 0,
       .checks = {{64, 27, 0}}},
      // Lines that do nothing: unknown code, no ":", bad numbers, wrong count.
      {.name = "bad_lines_do_nothing",
       .lines = {"HB:64", "hb64", "hb:256", "hb:-1", "hb:6x", "hb:1,2", "ro:1,2", "", "xx:1"},
       .x0 = 10, .y0 = 20, .checks = {{1, 10, 20}, {300, 10, 20}}},
  };
}

class EffectCaseTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectCaseTest, MovesAndColoursThePoint) {
  const EffectCase& c = GetParam();
  const ParsedEffect effect = ParseEffect(c.lines);
  TEffectState state;
  state.beginRow(c.total);
  std::size_t next = 0;
  for (int64_t point = 1; next < c.checks.size(); ++point) {
    double x = c.x0;
    double y = c.y0;
    int32_t mode = c.mode;
    state.nextPoint(c.paused);
    state.apply(effect, (point - 1) % c.total, x, y, mode);
    const Check& check = c.checks[next];
    if (check.point != point) continue;
    ++next;
    SCOPED_TRACE("after point " + std::to_string(point));
    if (c.tolerance == 0) {
      EXPECT_EQ(x, check.x);
      EXPECT_EQ(y, check.y);
    } else {
      EXPECT_NEAR(x, check.x, c.tolerance);
      EXPECT_NEAR(y, check.y, c.tolerance);
    }
    if (check.mode != kAnyMode) {
      EXPECT_EQ(mode, check.mode);
    }
    if (check.colour >= 0) {
      EXPECT_EQ(resolveColour(mode, kOwnColour, state.colourOffset(), 0), check.colour);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, EffectCaseTest, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(EffectState, BeginRowRestartsEverythingButTheZoom) {
  const ParsedEffect rising = ParseEffect({"hb:191", "co:255", "zoom:128,128,169"});
  TEffectState state;
  state.beginRow(10);
  double x = 0, y = 0;
  int32_t mode = kColourModeAuto;
  for (int i = 0; i < 5; ++i) {
    x = 100;
    y = 100;
    state.nextPoint(false);
    state.apply(rising, i, x, y, mode);
  }
  EXPECT_EQ(x, 127 + (95 - 127) * 5.0 / 128);  // moved by 5, then zoomed by 5/128
  EXPECT_EQ(state.colourOffset(), 5);
  EXPECT_EQ(state.zoom().phase, 5);

  state.beginRow(3);
  EXPECT_EQ(state.phase(EffectCode::kHb), 0);
  EXPECT_EQ(state.counter(EffectCode::kHb), 0);
  EXPECT_EQ(state.colourOffset(), 0);
  EXPECT_EQ(state.revealCount(), 3);
  EXPECT_EQ(state.zoom().phase, 5);
  EXPECT_EQ(state.zoom().factor, 5);

  // Switching to the falling saw goes on from the phase the rising one reached.
  const ParsedEffect falling = ParseEffect({"zoom:128,128,211"});
  x = 27;
  y = 127;
  state.nextPoint(false);
  state.apply(falling, 0, x, y, mode);
  EXPECT_EQ(state.zoom().phase, 4);
  EXPECT_EQ(x, 127 - 100.0 * 4 / 128);

  // The drawing player's start restarts the phase but keeps the factor.
  state.resetZoomPhase();
  EXPECT_EQ(state.zoom().phase, 0);
  EXPECT_EQ(state.zoom().factor, 4);
}

TEST(EffectLines, ParseOnlyWellFormedLines) {
  const ParsedEffect effect = ParseEffect({"zoom:128,128,5", "hb:10", "ro:1, 2, 3", "hb:10 ",
                                           "ro:1,2,3,4", "sd:1,2", "co:abc", "vs:255"});
  const std::vector<EffectLine> expected = {{EffectCode::kZoom, {128, 128, 5}},
                                            {EffectCode::kHb, {10, 0, 0}},
                                            {EffectCode::kRo, {1, 2, 3}},
                                            {EffectCode::kVs, {255, 0, 0}}};
  EXPECT_EQ(effect.lines, expected);
}

struct ColourCase {
  int32_t mode;
  uint8_t own;
  int32_t offset;
  int64_t running;
  uint8_t expected;
};

TEST(ResolveColour, FollowsTheModeTable) {
  const ColourCase cases[] = {
      {2, 9, 0, 0, 2},                        // a fixed colour
      {0, 9, 0, 0, 0},                        // "Black"
      {kColourModeAuto, 9, 7, 0, 9},          // the point's own colour
      {kColourModeRnd1, 9, 230, 0, 8},        // (9 + 230) mod 232 + 1
      {kColourModeRnd2, 9, 5, 0, 6},          // offset + 1
      {kColourModeRnd3, 9, 5, 233, 2},        // running mod 232 + 1
      {256, 9, 0, 0, 0},                      // outside the table
      {261, 9, 0, 0, 0},
      {-1, 9, 0, 0, 0},
  };
  for (const ColourCase& c : cases) {
    EXPECT_EQ(resolveColour(c.mode, c.own, c.offset, c.running), c.expected) << "mode " << c.mode;
    EXPECT_EQ(resolveColour(c.mode, 0, c.offset, c.running), 0) << "dark, mode " << c.mode;
  }
}

// The formulas quick play drives from its live controls, on values worked out by hand.
TEST(EffectFormulas, FoldStretchAndTurn) {
  struct Case {
    double (*formula)(double, int32_t);
    double p;
    int32_t a;
    double expected;
  };
  const Case cases[] = {
      {FoldMove, 10, 256, 246},    {FoldMove, 0.5, 256, 254.5}, {FoldMove, -5, 0, 5},
      {FoldMove, 300, 0, 300},     {FoldMove, 100, 500, 110},   {Stretch, 200, 100, 210},
      {Stretch, 200, 400, 90},     {Stretch, 100, 300, 200},    {Stretch, 100, 500, 110},
      {Stretch, -5, 0, 5},         {Turn, 200, 0, 56},          {Turn, 50, 0, 202},
      {Turn, 200, 64, 128},        {Turn, 50, 191, 127},        {Turn, 200, 127, 199},
      {Turn, -1000, 128, 128 - 1127 * 64 / 63},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.formula(c.p, c.a), c.expected) << "p " << c.p << " a " << c.a;
  }
}

TEST(EffectTabs, BuildCaptionedLinesThatParseBack) {
  EXPECT_EQ(BuildCaptionedLine(EffectCode::kSd, {1, 2, 3}), "sd:1,2,3(slow draw)");
  EXPECT_EQ(BuildCaptionedLine(EffectCode::kHs, {128, 0, 0}), "hs:128(horizontal strech)");
  EXPECT_EQ(WithCaption("ro:1,2,3"), "ro:1,2,3(rotate)");
  EXPECT_EQ(WithCaption("xx:1"), "xx:1");
  EXPECT_EQ(WithoutCaption("co:5(color)"), "co:5");
  for (const EffectTab& tab : kEffectTabs) {
    const std::string line = BuildCaptionedLine(tab.code, {7, 8, 9});
    const auto parsed = ParseEffectLine(WithoutCaption(line));
    ASSERT_TRUE(parsed) << line;
    EXPECT_EQ(parsed->code, tab.code);
    EXPECT_EQ(WithCaption(WithoutCaption(line)), line);
  }
}

}  // namespace
}  // namespace daved
