// The per-point work of the live loops is done in whole numbers, by tables and without jumps
// where it can be; these tests hold it to the formulas as first written, in real arithmetic and
// point by point, over every value or a wide random sample of them. A difference here would
// change a byte on the wire.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "output/point_pipeline.h"
#include "quickplay/live_controls.h"
#include "segments/effects.h"

namespace daved {
namespace {

// ---- The formulas as first written ----

namespace reference {

int64_t IntegerPart(double value) {
  constexpr double kBound = 1e15;
  if (!(value > -kBound)) return int64_t(-kBound);
  if (value > kBound) return int64_t(kBound);
  return static_cast<int64_t>(value);
}

double FoldMove(double p, int32_t a) {
  if (a > 0 && a <= p) return p - a;
  if (a > p && a <= p + 255) return a - p;
  if (a > p + 255 && a <= 510) return p + 510 - a;
  return p;
}

double Stretch(double p, int32_t a) {
  if (p > 127) {
    p += a;
    if (p > 255 && p <= 510) return 510 - p;
    if (p > 510) return p - 510;
    return p;
  }
  if (a <= p) return p - a;
  if (a <= p + 255) return a - p;
  if (a <= 510) return p + 510 - a;
  return p;
}

double Turn(double p, int32_t a) {
  const int64_t k = a >= 128 ? a - 128 : 127 - a;
  if (p >= 128) {
    const int64_t e = IntegerPart(p - 128);
    return double(k < 64 ? 127 + e * (64 - k) / 64 : 128 - e * (k - 64) / 63);
  }
  const int64_t e = IntegerPart(127 - p);
  return double(k < 64 ? 128 - e * (64 - k) / 63 : 127 + e * (k - 64) / 64);
}

uint8_t ResolveColour(int32_t mode, uint8_t own, int32_t offset, int64_t running) {
  const auto cycle = [](int64_t value) {
    const int64_t r = value % kColourCycle;
    return r < 0 ? r + kColourCycle : r;
  };
  if (own == 0) return 0;
  if (mode >= 0 && mode <= 255) return uint8_t(mode);
  switch (mode) {
    case kColourModeAuto:
      return own;
    case kColourModeRnd1:
      return uint8_t(cycle(int64_t(own) + offset) + 1);
    case kColourModeRnd2:
      return uint8_t(cycle(offset) + 1);
    case kColourModeRnd3:
      return uint8_t(cycle(running) + 1);
    default:
      return 0;
  }
}

double LiveZoomAxis(double p, int32_t factor) {
  const auto q = static_cast<int32_t>(p);
  if (q > 128) {
    const int32_t d = (q - 128) * factor / 127;
    return 128 + (d < 127 ? d : 127);
  }
  const int32_t d = (128 - q) * factor / 127;
  return 128 - (d < 128 ? d : 128);
}

// The live shape in real numbers from start to end, then the output transform.
ControllerPoint LivePoint(const LiveState& s, const TransformSettings& t, bool invert_x,
                          bool invert_y, int32_t move_x, int32_t move_y, double x, double y) {
  constexpr double kPi = 3.1415926;
  if (invert_x) x = 255.0 - x;
  if (invert_y) y = 255.0 - y;
  x = LiveZoomAxis(x, s.zoom.factor);
  y = LiveZoomAxis(y, s.zoom.factor);
  if (x != 128.0 || y != 128.0) {
    const double c = std::cos(s.angle * kPi / 180.0), n = std::sin(s.angle * kPi / 180.0);
    const double dx = x - 128.0, dy = y - 128.0;
    x = 128.0 + dx * c - dy * n;
    y = 128.0 + dx * n + dy * c;
  }
  x = Stretch(FoldMove(Turn(x, s.turn_x), move_x), s.stretch_x);
  y = Stretch(FoldMove(Turn(y, s.turn_y), move_y), s.stretch_y);
  return TransformPoint(t, x, y);
}

}  // namespace reference

// Same number, or both not a number.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Coordinates an effect may hand on: whole and split values across the picture and far beyond,
// the edges of the turn's sides, infinities and NaN.
std::vector<double> Coordinates() {
  std::vector<double> values = {0.0,
                                -0.0,
                                127.0,
                                127.25,
                                127.5,
                                127.75,
                                128.0,
                                std::nextafter(128.0, 0.0),
                                std::nextafter(127.5, 0.0),
                                std::nextafter(127.5, 200.0),
                                1e15,
                                -1e15,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int i = -1200; i <= 1200; ++i) values.push_back(i / 4.0);
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> wide(-5000.0, 5000.0);
  for (int i = 0; i < 1500; ++i) values.push_back(wide(random));
  return values;
}

TEST(LivePipelineEqualityTest, EffectFormulasGiveTheirFirstResults) {
  const std::vector<double> coordinates = Coordinates();
  for (int32_t a = -3; a <= 515; ++a) {
    for (const double p : coordinates) {
      ASSERT_TRUE(Same(FoldMove(p, a), reference::FoldMove(p, a))) << "hb " << p << ", " << a;
      ASSERT_TRUE(Same(Stretch(p, a), reference::Stretch(p, a))) << "hs " << p << ", " << a;
      if (a <= 255) {
        ASSERT_EQ(Turn(p, a), reference::Turn(p, a)) << "hr " << p << ", " << a;
      }
    }
  }
}

TEST(LivePipelineEqualityTest, WholeCoordinatesFoldAndStretchAsRealOnes) {
  for (int32_t a = -3; a <= 515; ++a) {
    for (int64_t p = -1500; p <= 1500; ++p) {
      ASSERT_EQ(double(FoldMove(p, a)), reference::FoldMove(double(p), a)) << p << ", " << a;
      ASSERT_EQ(double(Stretch(p, a)), reference::Stretch(double(p), a)) << p << ", " << a;
    }
  }
}

TEST(LivePipelineEqualityTest, ColoursAsFirstResolved) {
  for (const int32_t mode : {-1, 0, 7, 255, 256, 257, 258, 259, 260, 261}) {
    for (int own = 0; own < 256; own += 3) {
      for (const int32_t offset : {0, 1, 100, 231}) {
        for (const int64_t running : {int64_t(-500), int64_t(-1), int64_t(0), int64_t(231),
                                      int64_t(232), int64_t(1000), int64_t(1) << 40}) {
          ASSERT_EQ(resolveColour(mode, uint8_t(own), offset, running),
                    reference::ResolveColour(mode, uint8_t(own), offset, running))
              << mode << " " << own << " " << offset << " " << running;
        }
      }
    }
  }
}

TEST(LivePipelineEqualityTest, ZoomTableHoldsEveryCoordinateAndFactor) {
  for (int32_t factor = 0; factor <= ZoomTable::kMaxFactor; ++factor) {
    const auto* row = Zooms().Row(factor);
    ASSERT_NE(row, nullptr);
    for (int32_t p = 0; p < 256; ++p) {
      ASSERT_EQ(LiveZoomAxis(p, factor), reference::LiveZoomAxis(p, factor));
      ASSERT_EQ((*row)[p], reference::LiveZoomAxis(p, factor)) << p << " by " << factor;
    }
  }
  EXPECT_EQ(Zooms().Row(-1), nullptr);
  EXPECT_EQ(Zooms().Row(129), nullptr);
}

// Random live states, output settings and points: the whole shape and transform as first
// written, in real numbers, against the pass's whole-number path. Factors outside the controls'
// range and points off the picture take the path without the table.
TEST(LivePipelineEqualityTest, LiveShapeAndTransformGiveTheSameControllerPoints) {
  std::mt19937 random(2024);
  const auto pick = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  OutputSettings settings;
  OutputFlags flags;
  for (int round = 0; round < 3000; ++round) {
    LiveState s;
    s.angle = pick(0, 359);
    s.zoom.factor = round % 50 == 0 ? pick(-20, 300) : pick(0, 128);
    s.turn_x = pick(0, 255);
    s.turn_y = pick(0, 255);
    s.move_x = pick(0, 509);
    s.move_y = pick(0, 509);
    s.stretch_x = pick(0, 509);
    s.stretch_y = pick(0, 509);
    settings.rotation_angle = round % 3 == 0 ? 0 : pick(0, 360);
    settings.horizontal_offset = pick(-256, 254);
    settings.vertical_offset = pick(-256, 254);
    settings.horizontal_size = pick(0, 40);
    settings.vertical_size = pick(0, 40);
    TransformSettings t = TakeTransformSettings(settings, flags);
    const bool invert_x = pick(0, 1) == 1, invert_y = pick(0, 1) == 1;
    // The loops fold by the phase, the preview by 510 - phase.
    const bool preview = round % 2 == 1;
    const int32_t move_x = preview ? 510 - s.move_x : s.move_x;
    const int32_t move_y = preview ? 510 - s.move_y : s.move_y;
    const LiveShapeParams shape = PrepareLiveShape(s, Degrees(), move_x, move_y);
    for (int n = 0; n < 100; ++n) {
      // Now and then a start coordinate off the picture, which no play list holds.
      const int32_t x = n < 2 ? 128 : (n % 17 == 0 ? pick(-40, 300) : pick(0, 255));
      const int32_t y = n < 1 ? 128 : (n % 13 == 0 ? pick(-40, 300) : pick(0, 255));
      const LiveShapedPoint w = ApplyLiveShape(shape, invert_x, invert_y, x, y);
      ASSERT_EQ(TransformPoint(t, double(w.x), double(w.y)),
                reference::LivePoint(s, t, invert_x, invert_y, move_x, move_y, x, y))
          << "point " << x << "," << y << " round " << round;
    }
  }
}

// The stepper against StepLiveState point by point: controls held for a while and then moved,
// across every band, off the scale now and then, paused in some passes; each pass a new
// stepper on the same counters and state, as the loops make them.
TEST(LivePipelineEqualityTest, StepperStepsAsEveryPointWouldBeStepped) {
  std::mt19937 random(7);
  const auto pick = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  LiveCounters expected_counters, counters;
  LiveState expected, state;
  expected.total = state.total = 300;
  std::array<int32_t, kLiveControlCount> v{};
  for (int pass = 0; pass < 400; ++pass) {
    const bool paused = pass % 7 == 3;
    {
      LiveStepper stepper(counters, state, paused);
      for (int point = 0; point < 300; ++point) {
        if (pick(0, 60) == 0) {
          const int control = pick(0, kLiveControlCount - 1);
          v[control] = pick(0, 40) == 0 ? pick(-5, 300) : pick(0, 255);
        }
        StepLiveState(v, paused, expected_counters, expected);
        stepper.Step(v);
        ASSERT_EQ(state.angle, expected.angle) << pass << ":" << point;
        ASSERT_EQ(state.reveal, expected.reveal) << pass << ":" << point;
        ASSERT_EQ(state.stretch_x, expected.stretch_x);
        ASSERT_EQ(state.stretch_y, expected.stretch_y);
        ASSERT_EQ(state.turn_x, expected.turn_x);
        ASSERT_EQ(state.turn_y, expected.turn_y);
        ASSERT_EQ(state.move_x, expected.move_x);
        ASSERT_EQ(state.move_y, expected.move_y);
        ASSERT_EQ(state.colour_offset, expected.colour_offset);
        ASSERT_EQ(state.zoom.phase, expected.zoom.phase);
        ASSERT_EQ(state.zoom.factor, expected.zoom.factor) << pass << ":" << point;
      }
    }
    ASSERT_EQ(counters.c, expected_counters.c) << "after pass " << pass;
  }
}

}  // namespace
}  // namespace daved
