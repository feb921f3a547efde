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

// The colour index of a point under a colour mode: 0..255 forces that index, 257 keeps the
// point's own, 258..260 cycle with the colour offset or the running colour (>= 0). A dark point
// (own index 0) stays dark; a mode outside the table gives 0.
uint8_t resolveColour(int32_t mode, uint8_t own, int32_t colourOffset, int64_t runningColour);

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

// "hb"/"vb": slide toward 0 by a (0..510) and mirror back at the 0 edge. The tests run in this
// order on the current p, so a p already below 0 is mirrored even when a is 0.
inline double FoldMove(double p, int32_t a) {
  using effects_detail::kFoldPeriod;
  if (a > 0 && a <= p) return p - a;
  if (a > p && a <= p + 255) return a - p;
  if (a > p + 255 && a <= kFoldPeriod) return p + kFoldPeriod - a;
  return p;
}

// "hs"/"vs": push the halves either side of the centre apart by a, folding at both edges.
inline double Stretch(double p, int32_t a) {
  using effects_detail::kFoldPeriod;
  if (p > 127) {
    p += a;
    if (p > 255 && p <= kFoldPeriod) return kFoldPeriod - p;
    if (p > kFoldPeriod) return p - kFoldPeriod;
    return p;
  }
  if (a <= p) return p - a;
  if (a <= p + 255) return a - p;
  if (a <= kFoldPeriod) return p + kFoldPeriod - a;
  return p;
}

// "hr"/"vr": turn about the centre line; a is the turn value 0..255 (127 and 128 keep the
// picture, 63 and 192 flatten it, 0 and 255 mirror it). Whole-number perspective: the distance
// from the centre line is truncated and scaled in integer steps, /64 on one side and /63 on the
// other, as the picture has always been drawn.
inline double Turn(double p, int32_t a) {
  using effects_detail::IntegerPart;
  const int64_t k = a >= 128 ? a - 128 : 127 - a;
  if (p >= 128) {
    const int64_t e = IntegerPart(p - 128);
    return double(k < 64 ? 127 + e * (64 - k) / 64 : 128 - e * (k - 64) / 63);
  }
  const int64_t e = IntegerPart(127 - p);
  return double(k < 64 ? 128 - e * (64 - k) / 63 : 127 + e * (k - 64) / 64);
}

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
