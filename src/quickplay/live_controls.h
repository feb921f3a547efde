#pragma once
// The quick play console's ten live controls and the animation state they drive. The window
// writes the controls whenever a track bar moves; the drawing and ILDA loops see every change
// from the next point on, step the state and push every point through the live pipeline.
// Everything here is inline, allocation-free and lock-free: it runs for every point sent.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "output/point_pipeline.h"
#include "segments/effects.h"

namespace daved {

// The ten controls, in the console's order.
enum LiveControl : int {
  kLiveRotation,       // "Rotazione"
  kLiveSlowDraw,       // "Disegno lento"
  kLiveStretchX,       // "Strech orizzontale"
  kLiveStretchY,       // "Strech verticale"
  kLiveTurnX,          // "Rotazione Orizzontale"
  kLiveTurnY,          // "Rotazione Verticale"
  kLiveMoveX,          // "Movimento Orizzontale"
  kLiveMoveY,          // "Movimento Verticale"
  kLiveZoom,           // "Zoom"
  kLiveChannelSpeed,   // "Velocità canali"
  kLiveControlCount
};

// Written by the window thread at any time, read by the player for every point. Each value
// stands alone and a change only has to reach the next point. Every Set also moves the
// generation on, so the player reads one number per point and the ten values only after a
// change.
class LiveControls {
 public:
  using Values = std::array<int32_t, kLiveControlCount>;

  std::atomic<bool> dot_mode{false};  // "Punti": every point goes out blank

  void Set(LiveControl control, int32_t value) {
    values_[control].store(value < 0 ? 0 : (value > 255 ? 255 : value), std::memory_order_relaxed);
    // Release: a player that sees the new generation reads the new value.
    generation_.fetch_add(1, std::memory_order_release);
  }
  int32_t Get(LiveControl control) const { return values_[control].load(std::memory_order_relaxed); }

  // Changes with every Set. Read it before the values it stands for.
  uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
  Values Read() const {
    Values v;
    for (int c = 0; c < kLiveControlCount; ++c) v[c] = values_[c].load(std::memory_order_relaxed);
    return v;
  }

 private:
  std::array<std::atomic<int32_t>, kLiveControlCount> values_{};
  std::atomic<uint64_t> generation_{0};
};

// What the controls animate. One per engine: the player owns it while it runs, and posts a copy
// per pass for the previews.
struct LiveState {
  int32_t angle = 0;        // degrees 0..359
  int32_t stretch_x = 0;    // 0..509
  int32_t stretch_y = 0;
  int32_t turn_x = 0;       // 0..255
  int32_t turn_y = 0;
  int32_t move_x = 0;       // 0..509
  int32_t move_y = 0;
  ZoomPhase zoom{0, 127};   // C and B; never reset
  int32_t colour_offset = 0;  // 0..231
  int64_t reveal = 0;
  int64_t total = 0;
  int32_t frame_index = 0;  // the ILDA frame playing

  // A play starts: the angle, the phases and the colour offset back to 0. The zoom and the
  // reveal count carry over.
  void BeginPlay() {
    angle = stretch_x = stretch_y = turn_x = turn_y = move_x = move_y = 0;
    colour_offset = 0;
    frame_index = 0;
  }
};

// One step counter per control. They stop at 256: every threshold is at most 255, so a counter
// held there fires exactly as a growing one would, and a still control can run for ever.
struct LiveCounters {
  static constexpr int64_t kCeiling = 256;
  std::array<int64_t, kLiveControlCount> c{};

  void Reset() { c.fill(0); }
  void Grow() {
    for (int64_t& counter : c) counter = std::min(counter + 1, kCeiling);
  }
};

namespace live_detail {
inline constexpr int32_t kFold = 510;

// A phase one step outside 0..period-1, or a static value inside it, back into range without a
// division: the controls move a phase by one at a time.
inline int32_t Wrap(int32_t phase, int32_t period) {
  if (phase < 0) phase += period;
  if (phase >= period) phase -= period;
  return phase;
}

inline void StepTurnOrMove(int64_t& counter, int32_t v, int32_t& phase, int32_t per_value,
                           int32_t period) {
  StepTwoWay(counter, v, phase);
  if (v <= 127) phase = per_value * v;
  phase = Wrap(phase, period);
}
}  // namespace live_detail

// The per-point updates after the counters have grown, in the console's fixed order.
[[gnu::always_inline]] inline void ApplyLiveSteps(const std::array<int32_t, kLiveControlCount>& v,
                                                  LiveCounters& counters, LiveState& s) {
  using live_detail::kFold;
  auto& c = counters.c;
  // Rotation: 0..127 a fixed angle (127 gives 360, which wraps to 0), above that one degree a
  // step forward or back.
  const int32_t rot = v[kLiveRotation];
  if (rot < 128) s.angle = rot * 360 / 127;
  StepTwoWay(c[kLiveRotation], rot, s.angle);
  s.angle = live_detail::Wrap(s.angle, 360);
  // Slow draw: one more point revealed a step, starting again after the whole frame.
  const int32_t slow = v[kLiveSlowDraw];
  if (slow == 0) {
    s.reveal = s.total;
  } else {
    if (c[kLiveSlowDraw] > 255 - slow) {
      ++s.reveal;
      c[kLiveSlowDraw] = 0;
    }
    if (s.reveal > s.total) s.reveal = 0;
  }
  const auto stretch = [&](int control, int32_t& phase) {
    StepForward(c[control], v[control], phase);
    if (v[control] <= 127) phase = 4 * v[control];
  };
  stretch(kLiveStretchX, s.stretch_x);
  stretch(kLiveStretchY, s.stretch_y);
  live_detail::StepTurnOrMove(c[kLiveTurnX], v[kLiveTurnX], s.turn_x, 2, 256);
  live_detail::StepTurnOrMove(c[kLiveTurnY], v[kLiveTurnY], s.turn_y, 2, 256);
  live_detail::StepTurnOrMove(c[kLiveMoveX], v[kLiveMoveX], s.move_x, 4, kFold);
  live_detail::StepTurnOrMove(c[kLiveMoveY], v[kLiveMoveY], s.move_y, 4, kFold);
  StepColourOffset(c[kLiveChannelSpeed], v[kLiveChannelSpeed], s.colour_offset);
  const int32_t zoom = v[kLiveZoom];
  StepZoomBands(c[kLiveZoom], zoom, s.zoom);
  if (zoom > 0 && zoom <= 127) s.zoom.factor = zoom;
  if (zoom == 0) s.zoom.factor = 127;
}

// The per-point updates, in the console's fixed order. `v` holds the controls read once for
// this point.
[[gnu::always_inline]] inline void StepLiveState(const std::array<int32_t, kLiveControlCount>& v,
                                                 bool paused, LiveCounters& counters, LiveState& s) {
  if (!paused) counters.Grow();
  ApplyLiveSteps(v, counters, s);
}

namespace live_detail {
// The counter value above which `control` at `v` steps, or -1 when it never does at that value.
inline int32_t StepThreshold(int control, int32_t v) {
  const auto two_way = [v] { return v > 191 ? 255 - v : (v > 127 ? 191 - v : -1); };
  switch (control) {
    case kLiveRotation:
    case kLiveTurnX:
    case kLiveTurnY:
    case kLiveMoveX:
    case kLiveMoveY:
      return two_way();
    case kLiveSlowDraw:
      return v > 0 ? 255 - v : -1;
    case kLiveStretchX:
    case kLiveStretchY:
      return v > 127 ? 255 - v : -1;
    case kLiveZoom:
      return v > 211 ? 255 - v : (v > 169 ? 211 - v : (v > 127 ? 169 - v : -1));
    default:  // kLiveChannelSpeed steps at every value
      return 255 - v;
  }
}
}  // namespace live_detail

// StepLiveState for a run of points, doing the work only where something can change. A point
// with the same control values as the one before, before any counter reaches its threshold,
// changes nothing but the counters (the still values are written again as they stand), so the
// stepper only counts it and adds the count to the counters before the next real step.
class LiveStepper {
 public:
  LiveStepper(LiveCounters& counters, LiveState& state, bool paused)
      : counters_(counters), state_(state), paused_(paused) {}
  LiveStepper(const LiveStepper&) = delete;
  LiveStepper& operator=(const LiveStepper&) = delete;
  // The counters as StepLiveState would have left them.
  ~LiveStepper() { CatchUp(); }

  // True when the state may have changed.
  [[gnu::always_inline]] bool Step(const LiveControls::Values& v) {
    if (v == last_) return StepSame();
    if (!paused_) ++skipped_;  // this point's growth goes in with the points before it
    CatchUp();
    ApplyLiveSteps(v, counters_, state_);
    last_ = v;
    off_scale_ = false;
    for (int c = 0; c < kLiveControlCount; ++c) {
      thresholds_[c] = Threshold(c, v[c]);
      off_scale_ |= thresholds_[c] < 0;
    }
    due_ = PointsToNextStep();
    return true;
  }
  // Step for a point whose controls are those of the point before, known without comparing
  // them (the controls' generation did not move). Only after a first Step(v).
  [[gnu::always_inline]] bool StepSame() {
    if (paused_) {
      // No counter grows, so none reaches its threshold; only a value off the scale steps at
      // every point.
      if (!off_scale_) return false;
    } else if (++skipped_ < due_) {
      return false;
    }
    CatchUp();  // this point's growth included
    ApplyLiveSteps(last_, counters_, state_);
    due_ = PointsToNextStep();
    return true;
  }

 private:
  void CatchUp() {
    for (int64_t& counter : counters_.c) {
      counter = std::min(counter + skipped_, LiveCounters::kCeiling);
    }
    skipped_ = 0;
  }
  // The counter value above which `control` at `v` steps: kNever when it never does at that
  // value, and -1 (every point) for a value outside 0..255.
  static int32_t Threshold(int control, int32_t v) {
    if (v < 0 || v > 255) return -1;
    const int32_t threshold = live_detail::StepThreshold(control, v);
    return threshold >= 0 ? threshold : kNever;
  }
  // Counted from the step just made: the first point at which a counter passes its threshold
  // (every threshold is below the ceiling of 256, so the ceiling never delays one).
  int64_t PointsToNextStep() const {
    int64_t due = kNever;
    for (int c = 0; c < kLiveControlCount; ++c) {
      due = std::min<int64_t>(due, thresholds_[c] + 1 - counters_.c[c]);
    }
    return std::max<int64_t>(due, 1);  // a counter already past its threshold: the next point
  }

  static constexpr int32_t kNever = 1 << 30;  // far beyond any counter
  LiveCounters& counters_;
  LiveState& state_;
  const bool paused_;
  LiveControls::Values last_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int64_t skipped_ = 0;  // points stepped since the last real step, not yet in the counters
  int64_t due_ = 0;
  std::array<int32_t, kLiveControlCount> thresholds_{};
  bool off_scale_ = false;  // a control outside 0..255: every point is stepped
};

// Sine and cosine of every whole degree, computed as the output transform computes its own, so
// a table lookup gives the same bytes as the call.
struct DegreeTable {
  std::array<double, 361> cos_t{}, sin_t{};
  DegreeTable() {
    constexpr double kPi = 3.1415926;
    for (int a = 0; a <= 360; ++a) {
      cos_t[a] = std::cos(a * kPi / 180.0);
      sin_t[a] = std::sin(a * kPi / 180.0);
    }
  }
};
inline const DegreeTable& Degrees() {
  static const DegreeTable table;
  return table;
}

// Zoom of one coordinate about 128 by factor/127, in whole numbers, at most 127 above and 128
// below the centre.
inline int32_t LiveZoomAxis(int32_t p, int32_t factor) {
  const bool high = p > 128;
  const int32_t d = (high ? p - 128 : 128 - p) * factor / 127;
  return high ? 128 + std::min(d, 127) : 128 - std::min(d, 128);
}

// LiveZoomAxis for every coordinate and every factor the controls make (0..128), so the pass
// looks a point up instead of working it out.
struct ZoomTable {
  static constexpr int32_t kMaxFactor = 128;
  std::array<std::array<uint8_t, 256>, kMaxFactor + 1> rows{};
  ZoomTable() {
    for (int32_t f = 0; f <= kMaxFactor; ++f) {
      for (int32_t p = 0; p < 256; ++p) rows[f][p] = uint8_t(LiveZoomAxis(p, f));
    }
  }
  // The row of `factor`, or none for a factor no control makes.
  const std::array<uint8_t, 256>* Row(int32_t factor) const {
    return factor >= 0 && factor <= kMaxFactor ? &rows[factor] : nullptr;
  }
};
inline const ZoomTable& Zooms() {
  static const ZoomTable table;
  return table;
}

// A point after the live shape: whole numbers, since the turn truncates what the rotation made.
struct LiveShapedPoint {
  int64_t x = 0;
  int64_t y = 0;
};

// What the live shape takes from the state, worked out when the state changes rather than for
// every point. `move_x`/`move_y` are the move values to fold by (the preview passes
// 510 - phase).
struct LiveShapeParams {
  int32_t zoom_factor = 127;
  const std::array<uint8_t, 256>* zoom_row = nullptr;  // none: worked out point by point
  double cos_t = 1.0;
  double sin_t = 0.0;
  TurnFactor turn_x, turn_y;
  int32_t move_x = 0, move_y = 0;
  int32_t stretch_x = 0, stretch_y = 0;
};
inline LiveShapeParams PrepareLiveShape(const LiveState& s, const DegreeTable& t, int32_t move_x,
                                        int32_t move_y) {
  return {s.zoom.factor, Zooms().Row(s.zoom.factor), t.cos_t[s.angle], t.sin_t[s.angle], PrepareTurn(s.turn_x),
          PrepareTurn(s.turn_y), move_x, move_y, s.stretch_x, s.stretch_y};
}

// Steps 2 to 7 of the live pipeline on whole start coordinates: inversion, zoom, rotation by the
// live angle, turn, move, stretch. Only the rotation needs real numbers.
[[gnu::always_inline]] inline LiveShapedPoint ApplyLiveShape(const LiveShapeParams& k,
                                                             bool invert_x, bool invert_y,
                                                             int32_t x, int32_t y) {
  if (invert_x) x = 255 - x;
  if (invert_y) y = 255 - y;
  if (k.zoom_row && (uint32_t(x) | uint32_t(y)) < 256) {
    x = (*k.zoom_row)[uint8_t(x)];
    y = (*k.zoom_row)[uint8_t(y)];
  } else {
    x = LiveZoomAxis(x, k.zoom_factor);
    y = LiveZoomAxis(y, k.zoom_factor);
  }
  // Not skipped at the centre: both distances are exactly 0 there and give 128 again.
  const double dx = x - 128, dy = y - 128;
  const double rx = 128.0 + dx * k.cos_t - dy * k.sin_t;
  const double ry = 128.0 + dx * k.sin_t + dy * k.cos_t;
  LiveShapedPoint w{TurnWhole(rx, k.turn_x), TurnWhole(ry, k.turn_y)};
  w.x = FoldMove(w.x, k.move_x);
  w.y = FoldMove(w.y, k.move_y);
  w.x = Stretch(w.x, k.stretch_x);
  w.y = Stretch(w.y, k.stretch_y);
  return w;
}

}  // namespace daved
