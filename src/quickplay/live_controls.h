#pragma once
// The quick play console's ten live controls and the animation state they drive. The window
// writes the controls whenever a track bar moves; the drawing and ILDA loops read each control
// once per point, step the state and push every point through the live pipeline. Everything
// here is inline, allocation-free and lock-free: it runs for every point sent.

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

// Written by the window thread at any time, read by the player for every point. Relaxed order:
// each value stands alone and a change only has to reach the next point.
struct LiveControls {
  std::array<std::atomic<int32_t>, kLiveControlCount> values{};
  std::atomic<bool> dot_mode{false};  // "Punti": every point goes out blank

  void Set(LiveControl control, int32_t value) {
    values[control].store(value < 0 ? 0 : (value > 255 ? 255 : value), std::memory_order_relaxed);
  }
  int32_t Get(LiveControl control) const { return values[control].load(std::memory_order_relaxed); }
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

// The per-point updates, in the console's fixed order. `v` holds the controls read once for
// this point.
[[gnu::always_inline]] inline void StepLiveState(const std::array<int32_t, kLiveControlCount>& v, bool paused,
                          LiveCounters& counters, LiveState& s) {
  using live_detail::kFold;
  if (!paused) counters.Grow();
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
inline double LiveZoomAxis(double p, int32_t factor) {
  const auto q = static_cast<int32_t>(p);
  if (q > 128) {
    const int32_t d = (q - 128) * factor / 127;
    return 128 + (d < 127 ? d : 127);
  }
  const int32_t d = (128 - q) * factor / 127;
  return 128 - (d < 128 ? d : 128);
}

// Steps 2 to 7 of the live pipeline on start coordinates: inversion, zoom, rotation by the live
// angle, turn, move, stretch. `move_x`/`move_y` are the move values to fold by (the preview
// passes 510 - phase).
[[gnu::always_inline]] inline void ApplyLiveShape(const LiveState& s, bool invert_x,
                                                  bool invert_y, int32_t move_x, int32_t move_y,
                                                  double& x, double& y) {
  if (invert_x) x = 255.0 - x;
  if (invert_y) y = 255.0 - y;
  x = LiveZoomAxis(x, s.zoom.factor);
  y = LiveZoomAxis(y, s.zoom.factor);
  if (x != 128.0 || y != 128.0) {
    const DegreeTable& t = Degrees();
    const double dx = x - 128.0, dy = y - 128.0;
    x = 128.0 + dx * t.cos_t[s.angle] - dy * t.sin_t[s.angle];
    y = 128.0 + dx * t.sin_t[s.angle] + dy * t.cos_t[s.angle];
  }
  x = Turn(x, s.turn_x);
  y = Turn(y, s.turn_y);
  x = FoldMove(x, move_x);
  y = FoldMove(y, move_y);
  x = Stretch(x, s.stretch_x);
  y = Stretch(y, s.stretch_y);
}

}  // namespace daved
