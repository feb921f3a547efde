#pragma once
// The effect engine: what makes a segment row move while it plays. An effect is a short list of
// lines ("hb:128", "ro:128,128,200"...) that fold, stretch, turn, rotate and zoom every point in
// working coordinates and drive its colour mode, stepping their phases as points go out.
//
// Effects are parsed once, when a list changes (`ParseEffect`); a player keeps one
// `TEffectState` and calls `nextPoint` and `apply` for every point, then `resolveColour` for its
// colour. Nothing here allocates, locks or makes a virtual call per point. The per-code formulas
// are free functions too, because the quick play engine drives them from its live controls.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_settings.h"

namespace daved {

// The ten codes, in the order a line's code is compared with them.
enum class EffectCode : uint8_t { kHb, kVb, kHs, kVs, kHr, kVr, kRo, kZoom, kCo, kSd };
inline constexpr std::size_t kEffectCodeCount = 10;

// The code's text ("hb", "zoom"...) and how many parameters its lines carry (1 or 3).
std::string_view EffectCodeText(EffectCode code);
int EffectParameterCount(EffectCode code);

// One parsed line. One-parameter codes use params[0]; "ro" and "zoom" hold x, y, speed; "sd"
// holds previous colour, new colour, speed. Every parameter is 0..255.
struct EffectLine {
  EffectCode code = EffectCode::kHb;
  std::array<int32_t, 3> params{};
  friend bool operator==(const EffectLine&, const EffectLine&) = default;
};

// An effect ready to play: its lines that do something, in list order. Immutable once made.
struct ParsedEffect {
  std::vector<EffectLine> lines;
  bool empty() const { return lines.empty(); }
};

// A line of text to a parsed line; nothing for a line every player ignores: an unknown code, no
// ":", a parameter that is not a decimal integer 0..255, or the wrong number of parameters.
std::optional<EffectLine> ParseEffectLine(std::string_view line);
ParsedEffect ParseEffect(const std::vector<std::string>& lines);

// ---- Colour ----

inline constexpr int32_t kColourCycle = 232;  // colour offset and running colours wrap here

namespace effects_detail {
// A colour cycle position 0..231, also for a value a caller let go negative.
inline int64_t CyclePosition(int64_t value) {
  if (value >= 0 && value < kColourCycle) return value;  // a running colour kept in the cycle
  const int64_t r = value % kColourCycle;
  return r < 0 ? r + kColourCycle : r;
}
}  // namespace effects_detail

// The colour index of a point under a colour mode: 0..255 forces that index, 257 keeps the
// point's own, 258..260 cycle with the colour offset or the running colour (>= 0). A dark point
// (own index 0) stays dark; a mode outside the table gives 0. Inline: every player calls it for
// every point.
inline uint8_t resolveColour(int32_t mode, uint8_t own, int32_t colourOffset,
                             int64_t runningColour) {
  using effects_detail::CyclePosition;
  if (own == 0) return 0;
  if (mode >= 0 && mode <= 255) return uint8_t(mode);
  switch (mode) {
    case kColourModeAuto:
      return own;
    case kColourModeRnd1:
      return uint8_t(CyclePosition(int64_t(own) + colourOffset) + 1);
    case kColourModeRnd2:
      return uint8_t(CyclePosition(colourOffset) + 1);
    case kColourModeRnd3:
      return uint8_t(CyclePosition(runningColour) + 1);
    default:
      return 0;  // only a hand-edited file holds such a mode
  }
}

// ---- The per-code formulas, on one working coordinate p ----
// Inline: they run for every point, in this library's players and in quick play's.

namespace effects_detail {

inline constexpr int32_t kFoldPeriod = 510;

// The integer part of a coordinate. Effects keep coordinates within a few thousand units;
// bounding first keeps the conversion defined whatever a hand-edited file stacks up.
inline int64_t IntegerPart(double value) {
  constexpr double kBound = 1e15;
  if (!(value > -kBound)) return int64_t(-kBound);
  if (value > kBound) return int64_t(kBound);
  return static_cast<int64_t>(value);
}

}  // namespace effects_detail

// The formulas below are written as selections rather than early returns: the compiler then
// picks without jumping, and a picture's points fall on either side of the centre at random.
// They take a real coordinate, or a whole one (int64_t) where every step before was whole:
// each result is then the same number.

// "hb"/"vb": slide toward 0 by a (0..510) and mirror back at the 0 edge. The three cases
// exclude each other, so a p already below 0 is mirrored even when a is 0.
template <typename P>
inline P FoldMove(P p, int32_t a) {
  using effects_detail::kFoldPeriod;
  P r = p;
  r = a > p + 255 && a <= kFoldPeriod ? p + kFoldPeriod - a : r;
  r = a > p && a <= p + 255 ? a - p : r;
  r = a > 0 && a <= p ? p - a : r;
  return r;
}

// "hs"/"vs": push the halves either side of the centre apart by a, folding at both edges.
template <typename P>
inline P Stretch(P p, int32_t a) {
  using effects_detail::kFoldPeriod;
  // Right of the centre: out by a, folded back at 255 and again at 510.
  const P out = p + a;
  P right = out;
  right = out > 255 && out <= kFoldPeriod ? kFoldPeriod - out : right;
  right = out > kFoldPeriod ? out - kFoldPeriod : right;
  // Left of it: towards 0 by a, mirrored at the 0 edge as "hb" does, also when a is 0.
  P left = p;
  left = a > p + 255 && a <= kFoldPeriod ? p + kFoldPeriod - a : left;
  left = a > p && a <= p + 255 ? a - p : left;
  left = a <= p ? p - a : left;
  return p > 127 ? right : left;
}

// "hr"/"vr": turn about the centre line; a is the turn value 0..255 (127 and 128 keep the
// picture, 63 and 192 flatten it, 0 and 255 mirror it). Whole-number perspective: the distance
// from the centre line is truncated and scaled in integer steps, /64 on the side the point
// stays on and /63 on the other, as the picture has always been drawn. The result is whole.
// What the turn takes from a alone, for a player that turns many points by the same value.
struct TurnFactor {
  bool keeps_side = true;  // k < 64: the point stays on its side of the centre line
  int64_t scale = 0;       // |64 - k|
};
inline TurnFactor PrepareTurn(int32_t a) {
  const int64_t k = a >= 128 ? a - 128 : 127 - a;
  return {k < 64, k < 64 ? 64 - k : k - 64};
}
inline int64_t TurnWhole(double p, TurnFactor f) {
  using effects_detail::IntegerPart;
  const bool high = p >= 128;
  // The distance from the centre line on the point's side: p - 128 above, 127 - p below. The
  // larger of the two is that one, or both truncate to 0 (127.5 < p < 128); a NaN stays NaN.
  const double above = p - 128, below = 127 - p;
  const int64_t scaled = IntegerPart(above < below ? below : above) * f.scale;
  // Both results, then a mask picks one: the side is a coin toss from point to point.
  const int64_t kept = 127 + scaled / 64, crossed = 128 - scaled / 63;
  const int64_t keep = -int64_t(high == f.keeps_side);
  return (kept & keep) | (crossed & ~keep);
}
inline int64_t TurnWhole(double p, int32_t a) { return TurnWhole(p, PrepareTurn(a)); }
inline double Turn(double p, int32_t a) { return double(TurnWhole(p, a)); }

// Rotation by a whole number of degrees (0..360) about the working point (cx, cy), with the
// program's value of pi. A point exactly on the centre is left alone.
void RotateAbout(double& x, double& y, double cx, double cy, int32_t degrees);

// Scaling by factor / 128 about (cx, cy).
inline void ZoomAbout(double& x, double& y, double cx, double cy, int32_t factor) {
  x = cx + (x - cx) * factor / 128;
  y = cy + (y - cy) * factor / 128;
}

// ---- Stepping: an animated value moves one step each time its counter passes a threshold ----

// Two-direction codes ("hb", "vb", "hr", "vr", "ro"): 128..191 step forward, 192..255 backward,
// 191 and 255 on every point, 128 and 192 every 64th. The phase is left unwrapped.
inline void StepTwoWay(int64_t& counter, int32_t v, int32_t& phase) {
  if (v > 127 && v < 192 && counter > 191 - v) {
    ++phase;
    counter = 0;
  } else if (v > 191 && v <= 255 && counter > 255 - v) {
    --phase;
    counter = 0;
  }
}

// One-direction codes ("hs", "vs"): 128..255 step forward, phase modulo 510.
inline void StepForward(int64_t& counter, int32_t v, int32_t& phase) {
  if (v > 127 && counter > 255 - v) {
    phase = (phase + 1) % effects_detail::kFoldPeriod;
    counter = 0;
  }
}

// "co": every speed steps the colour offset, modulo 232 (0 every 256th point).
inline void StepColourOffset(int64_t& counter, int32_t speed, int32_t& offset) {
  if (counter > 255 - speed) {
    counter = 0;
    offset = (offset + 1) % kColourCycle;
  }
}

// A phase after a step back into 0..period-1.
inline int32_t WrapPhase(int32_t phase, int32_t period) {
  if (phase < 0) phase += period;
  return phase % period;
}

// The zoom phase C and factor B. Three bands of the zoom speed share them: 212..255 a triangle
// 0 -> 128 -> 0 over 256 steps, 170..211 a falling saw 126 -> 0, 128..169 a rising saw 0 -> 126.
// Switching band goes on from the current phase.
struct ZoomPhase {
  int32_t phase = 0;   // C
  int32_t factor = 0;  // B
};

inline void StepZoomBands(int64_t& counter, int32_t speed, ZoomPhase& zoom) {
  if (speed > 211 && speed <= 255) {
    if (counter > 255 - speed) {
      zoom.phase = (zoom.phase + 1) % 256;
      counter = 0;
      zoom.factor = zoom.phase < 128 ? zoom.phase : 256 - zoom.phase;
    }
  } else if (speed > 169 && speed <= 211) {
    if (counter > 211 - speed) {
      zoom.phase -= 1;
      counter = 0;
      if (zoom.phase < 0) zoom.phase += 127;
      zoom.factor = zoom.phase;
    }
  } else if (speed > 127 && speed <= 169) {
    if (counter > 169 - speed) {
      zoom.phase = (zoom.phase + 1) % 127;
      counter = 0;
      zoom.factor = zoom.phase;
    }
  }
}

// ---- The animation state of one player ----

class TEffectState {
 public:
  // A row (or a quick-play item) starts: every counter, every phase and the colour offset back
  // to 0, the reveal count to `totalPoints`. The zoom phase and factor carry over. The show
  // tracks keep their step counters counting across rows.
  void beginRow(int64_t totalPoints, bool keepStepCounters = false);
  // The drawing player's start also restarts the zoom phase (the factor carries over).
  void resetZoomPhase() { zoom_.phase = 0; }

  // Before each point: every counter grows by one, unless the player is paused.
  void nextPoint(bool paused) {
    if (paused) return;
    for (int64_t& counter : counters_) ++counter;
  }
  // `points` points in a row that no effect reads: the same as as many nextPoint calls.
  void nextPoints(int64_t points, bool paused) {
    if (paused) return;
    for (int64_t& counter : counters_) counter += points;
  }

  // Runs the effect's lines in order on one point. `pointIndex` counts from 0 across the
  // objects of the pass; `colourMode` is the point's colour mode, which "sd" may change.
  void apply(const ParsedEffect& effect, int64_t pointIndex, double& x, double& y,
             int32_t& colourMode);

  int32_t colourOffset() const { return colourOffset_; }
  int64_t revealCount() const { return reveal_; }
  int64_t totalPoints() const { return total_; }
  ZoomPhase zoom() const { return zoom_; }
  // The phase of "hb" .. "ro" (0 for the other codes) and any code's step counter.
  int32_t phase(EffectCode code) const;
  int64_t counter(EffectCode code) const { return counters_[std::size_t(code)]; }

 private:
  // 64-bit: at 60,000 points a second a 32-bit counter of a still line overflows in ten hours.
  std::array<int64_t, kEffectCodeCount> counters_{};
  std::array<int32_t, 7> phases_{};  // hb, vb, hs, vs, hr, vr, ro
  int32_t colourOffset_ = 0;
  ZoomPhase zoom_;
  int64_t reveal_ = 0;
  int64_t total_ = 0;
};

// ---- The effect editor's tabs ----

// One tab of the effect editor: the code its buttons build lines of, the tab's caption, the
// caption shown after such a line in the editor's list, and its track bars and value boxes
// (TrackBar<firstTrackBar>.., Edit<firstEdit>.., one per parameter).
struct EffectTab {
  EffectCode code;
  const char* tabCaption;
  const char* lineCaption;
  int firstTrackBar;
  int firstEdit;
};
// In the editor's tab order.
extern const std::array<EffectTab, kEffectCodeCount> kEffectTabs;

const EffectTab& EffectTabFor(EffectCode code);
// "ro:" x "," y "," s "(rotate)": what a tab's "Aggiungi" puts in the list.
std::string BuildCaptionedLine(EffectCode code, const std::array<int32_t, 3>& values);
// A stored line as the editor lists it: followed by its code's caption when the code is known.
std::string WithCaption(std::string_view line);
// A listed line as it is stored: cut before its first "(".
std::string_view WithoutCaption(std::string_view line);

}  // namespace daved
