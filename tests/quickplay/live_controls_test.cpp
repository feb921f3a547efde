// The per-point stepping of the ten live controls and the live shape, on values.

#include "quickplay/live_controls.h"

#include <gtest/gtest.h>

namespace daved {
namespace {

using Controls = std::array<int32_t, kLiveControlCount>;

// The counters and state live across calls, so consecutive Points calls continue one play; each
// call holds the same control values for all n points.
struct Stepper {
  LiveCounters counters;
  LiveState state;
  void Points(const Controls& v, int n, bool paused = false) {
    for (int i = 0; i < n; ++i) StepLiveState(v, paused, counters, state);
  }
};

// Every other control is zero.
Controls With(LiveControl control, int32_t value) {
  Controls v{};
  v[control] = value;
  return v;
}

TEST(LiveControlsTest, RotationPeriodsAndDirections) {
  struct Case {
    int32_t v;
    int points;
    int32_t angle;
  };
  // 128 steps every 64th point, 191 every point, 192 back every 64th, 255 back every point.
  for (const Case& c : {Case{128, 63, 0}, Case{128, 64, 1}, Case{128, 128, 2}, Case{191, 5, 5},
                        Case{192, 64, 359}, Case{255, 3, 357}, Case{64, 1, 181}, Case{127, 1, 0}}) {
    Stepper s;
    s.Points(With(kLiveRotation, c.v), c.points);
    EXPECT_EQ(s.state.angle, c.angle) << "v " << c.v << " after " << c.points;
  }
}

TEST(LiveControlsTest, TurnsAndMovesWrapAndStaticValuesAreSetAtOnce) {
  Stepper s;
  s.Points(With(kLiveTurnX, 255), 1);
  EXPECT_EQ(s.state.turn_x, 255);  // 0 - 1 wraps to 255
  s.Points(With(kLiveMoveY, 255), 1);
  EXPECT_EQ(s.state.move_y, 509);
  // Moving the control to 100 sets move_y to 400 in one point rather than stepping on from 509.
  s.Points(With(kLiveMoveY, 100), 1);
  EXPECT_EQ(s.state.move_y, 400);
  s.Points(With(kLiveTurnY, 100), 1);
  EXPECT_EQ(s.state.turn_y, 200);
}

TEST(LiveControlsTest, StretchMovedBackFrom200To50TakesPhase200AtOnce) {
  Stepper s;
  s.Points(With(kLiveStretchX, 200), 1000);
  EXPECT_GT(s.state.stretch_x, 0);
  s.Points(With(kLiveStretchX, 50), 1);
  EXPECT_EQ(s.state.stretch_x, 200);
}

TEST(LiveControlsTest, PauseFreezesEveryCounter) {
  Stepper s;
  // 63 points leave rotation one short of its 64-point period.
  s.Points(With(kLiveRotation, 128), 63);
  // No counter moves in 500 paused points, so the next unpaused point completes the period.
  s.Points(With(kLiveRotation, 128), 500, /*paused=*/true);
  EXPECT_EQ(s.state.angle, 0);
  s.Points(With(kLiveRotation, 128), 1);
  EXPECT_EQ(s.state.angle, 1);
}

TEST(LiveControlsTest, ChannelSpeedZeroStepsEvery256thPointAndCountersStopAt256) {
  Stepper s;
  s.Points({}, 255);
  EXPECT_EQ(s.state.colour_offset, 0);
  s.Points({}, 1);
  EXPECT_EQ(s.state.colour_offset, 1);
  // A still control's counter stays at 256 however long it waits, and fires as soon as moved.
  s.Points(With(kLiveSlowDraw, 0), 100000);
  EXPECT_EQ(s.counters.c[kLiveRotation], LiveCounters::kCeiling);
  // From the ceiling the first point at 128 steps at once, not after another 64 points.
  s.Points(With(kLiveRotation, 128), 1);
  EXPECT_EQ(s.state.angle, 1);
}

TEST(LiveControlsTest, ZoomIsWholeNumbersAboutTheCentre) {
  // (228 - 128) * 64 / 127 = 6400 / 127 truncates to 50, so 128 + 50 = 178; 28 mirrors it to 78.
  EXPECT_EQ(LiveZoomAxis(228, 64), 178);
  EXPECT_EQ(LiveZoomAxis(28, 64), 78);
  // Factor 127 leaves every coordinate as it is, including the ends 0 and 255.
  EXPECT_EQ(LiveZoomAxis(228, 127), 228);
  EXPECT_EQ(LiveZoomAxis(0, 127), 0);
  EXPECT_EQ(LiveZoomAxis(255, 127), 255);
  Stepper s;
  // The factor is set by hand to show that control value 0 sets it to 127 in one point, and value
  // 64 to 64.
  s.state.zoom.factor = 30;
  s.Points(With(kLiveZoom, 0), 1);
  EXPECT_EQ(s.state.zoom.factor, 127);
  s.Points(With(kLiveZoom, 64), 1);
  EXPECT_EQ(s.state.zoom.factor, 64);
}

}  // namespace
}  // namespace daved
