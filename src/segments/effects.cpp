/*
 * Parses effect lines of the form "code:p1[,p2,p3]", each parameter 0..255, and applies them to
 * coordinates and colour one point at a time. A code text's position in kCodeTexts is its
 * EffectCode value, so the enum and that array must stay in the same order. TEffectState keeps
 * counters and phases for each code: beginRow resets them for a row of points, then apply runs
 * every line of a ParsedEffect on one point. The tab table and caption helpers build and strip the
 * captions the editor shows after each line.
 */
#include "segments/effects.h"

#include <cmath>

#include "formats/integer_text.h"
#include "output/output_settings.h"

namespace daved {
namespace {

constexpr std::array<std::string_view, kEffectCodeCount> kCodeTexts = {
    "hb", "vb", "hs", "vs", "hr", "vr", "ro", "zoom", "co", "sd"};

constexpr double kPi = 3.1415926;  // the program's own value: rotations must match it exactly
using effects_detail::kFoldPeriod;
constexpr int32_t kTurnPeriod = 256;
constexpr int32_t kDegrees = 360;

// cos and sin of every whole angle 0..360, computed exactly as a direct call would (angle × pi,
// then / 180), so the table changes no bit of a result.
struct AngleTable {
  std::array<double, kDegrees + 1> cos{};
  std::array<double, kDegrees + 1> sin{};
};

// Built once on the first call; initialising a function-local static is thread-safe, so players on
// several threads can share the table.
const AngleTable& Angles() {
  static const AngleTable table = [] {
    AngleTable t;
    for (int32_t degrees = 0; degrees <= kDegrees; ++degrees) {
      const double theta = double(degrees) * kPi / 180.0;
      t.cos[std::size_t(degrees)] = std::cos(theta);
      t.sin[std::size_t(degrees)] = std::sin(theta);
    }
    return t;
  }();
  return table;
}

// The rotation of "ro", in its own expression order: both results from the old x and y.
inline void Rotate(double& x, double& y, double cx, double cy, int32_t degrees) {
  // A point sitting on the centre is returned as is, without the trig.
  if (x == cx && y == cy) return;
  double c, s;
  if (degrees >= 0 && degrees <= kDegrees) {
    c = Angles().cos[std::size_t(degrees)];
    s = Angles().sin[std::size_t(degrees)];
  } else {
    const double theta = double(degrees) * kPi / 180.0;
    c = std::cos(theta);
    s = std::sin(theta);
  }
  const double oldX = x;
  const double oldY = y;
  // Both lines read oldX and oldY, so y never uses the new x. At 90 degrees an offset of (1, 0)
  // from the centre becomes about (0, 1), not exactly, because kPi is rounded.
  x = oldX * c - oldY * s + cx * (1 - c) + cy * s;
  y = oldX * s + oldY * c + cy * (1 - c) - cx * s;
}

}  // namespace

std::string_view EffectCodeText(EffectCode code) { return kCodeTexts[std::size_t(code)]; }

// ro, zoom and sd take three parameters; every other code takes one.
int EffectParameterCount(EffectCode code) {
  switch (code) {
    case EffectCode::kRo:
    case EffectCode::kZoom:
    case EffectCode::kSd:
      return 3;
    default:
      return 1;
  }
}

std::optional<EffectLine> ParseEffectLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view codeText = line.substr(0, colon);
  EffectLine parsed;
  std::size_t index = 0;
  while (index < kCodeTexts.size() && kCodeTexts[index] != codeText) ++index;
  if (index == kCodeTexts.size()) return std::nullopt;
  parsed.code = EffectCode(index);

  const int count = EffectParameterCount(parsed.code);
  std::string_view rest = line.substr(colon + 1);
  for (int i = 0; i < count; ++i) {
    const std::size_t comma = rest.find(',');
    const bool last = i + 1 == count;
    // The last parameter takes the rest: a further "," is then not a number and drops the line.
    if (!last && comma == std::string_view::npos) return std::nullopt;
    const std::string_view text = last ? rest : rest.substr(0, comma);
    const std::optional<int32_t> value = ParseInt32(text);
    // "ro:10,20,30" gives params 10, 20 and 30. "ro:10,20" lacks the second comma and "hb:300" is
    // out of range, so both give nothing.
    if (!value || *value < 0 || *value > 255) return std::nullopt;
    parsed.params[std::size_t(i)] = *value;
    if (!last) rest.remove_prefix(comma + 1);
  }
  return parsed;
}

ParsedEffect ParseEffect(const std::vector<std::string>& lines) {
  ParsedEffect effect;
  for (const std::string& line : lines) {
    // Lines that fail to parse are dropped without notice, and the rest keep their order.
    if (std::optional<EffectLine> parsed = ParseEffectLine(line)) effect.lines.push_back(*parsed);
  }
  return effect;
}

void RotateAbout(double& x, double& y, double cx, double cy, int32_t degrees) {
  Rotate(x, y, cx, cy, degrees);
}

// Phases, the colour offset and the slow-draw reveal restart with each row; the counters survive
// only when keepStepCounters is true.
void TEffectState::beginRow(int64_t totalPoints, bool keepStepCounters) {
  if (!keepStepCounters) counters_.fill(0);
  phases_.fill(0);
  colourOffset_ = 0;
  total_ = totalPoints;
  reveal_ = totalPoints;
}

int32_t TEffectState::phase(EffectCode code) const {
  const auto index = std::size_t(code);
  // An out-of-range code reads as phase 0 instead of indexing past the array.
  return index < phases_.size() ? phases_[index] : 0;
}

void TEffectState::apply(const ParsedEffect& effect, int64_t pointIndex, double& x, double& y,
                         int32_t& colourMode) {
  // An animated two-direction value steps its code's shared phase, which is wrapped and kept.
  const auto twoWay = [this](std::size_t code, int32_t v, int32_t period) {
    StepTwoWay(counters_[code], v, phases_[code]);
    phases_[code] = WrapPhase(phases_[code], period);
    return phases_[code];
  };
  for (const EffectLine& line : effect.lines) {
    const auto code = std::size_t(line.code);
    const int32_t v = line.params[0];
    switch (line.code) {
      case EffectCode::kHb:
      case EffectCode::kVb: {
        double& p = line.code == EffectCode::kHb ? x : y;
        // Values up to 127 are fixed offsets of 4·v, so v=100 folds by 400; values of 128 and
        // above animate with a phase wrapped to kFoldPeriod.
        p = FoldMove(p, v <= 127 ? 4 * v : twoWay(code, v, kFoldPeriod));
        break;
      }
      case EffectCode::kHs:
      case EffectCode::kVs: {
        double& p = line.code == EffectCode::kHs ? x : y;
        // The stretch phase only steps forward and is not wrapped here, unlike the move and turn
        // phases.
        if (v > 127) StepForward(counters_[code], v, phases_[code]);
        p = Stretch(p, v <= 127 ? 4 * v : phases_[code]);
        break;
      }
      case EffectCode::kHr:
      case EffectCode::kVr: {
        double& p = line.code == EffectCode::kHr ? x : y;
        p = Turn(p, v <= 127 ? 2 * v : twoWay(code, v, kTurnPeriod));
        break;
      }
      case EffectCode::kRo: {
        const int32_t s = line.params[2];
        // Fixed angles scale 0..127 onto 0..360 with integer division, so s=64 gives 23040/127 =
        // 181 degrees. The centre is 255 minus each parameter, so parameters 0,0 rotate about
        // (255, 255).
        const int32_t degrees = s < 128 ? s * kDegrees / 127 : twoWay(code, s, kDegrees);
        Rotate(x, y, 255.0 - line.params[0], 255.0 - line.params[1], degrees);
        break;
      }
      case EffectCode::kZoom: {
        const int32_t s = line.params[2];
        // Band stepping runs for every s, but its factor is used only above 127; s=0 means factor
        // 128, and 1..127 is used as the factor itself.
        StepZoomBands(counters_[code], s, zoom_);
        const int32_t factor = s == 0 ? 128 : (s <= 127 ? s : zoom_.factor);
        ZoomAbout(x, y, 255.0 - line.params[0], 255.0 - line.params[1], factor);
        break;
      }
      case EffectCode::kCo:
        StepColourOffset(counters_[code], v, colourOffset_);
        break;
      case EffectCode::kSd: {
        const int32_t s = line.params[2];
        // With s below 1 the reveal covers the whole row, so every point before the total takes
        // the params[1] colour mode.
        if (s < 1) {
          reveal_ = total_;
          break;
        }
        int64_t& counter = counters_[code];
        // When the counter passes 255 - s, one more point is revealed and the counter restarts. A
        // reveal past the total wraps to 0, and points before the reveal take params[1] while the
        // rest take params[0].
        if (counter > 255 - s) {
          ++reveal_;
          counter = 0;
        }
        if (reveal_ > total_) reveal_ = 0;
        colourMode = pointIndex < reveal_ ? line.params[1] : line.params[0];
        break;
      }
    }
  }
}

// Listed in the editor's tab order, which differs from the EffectCode order.
const std::array<EffectTab, kEffectCodeCount> kEffectTabs = {{
    {EffectCode::kHb, "Movimento orizzontale", "(horizontal move)", 1, 2},
    {EffectCode::kVb, "Movimento verticale", "(vertical move)", 2, 3},
    {EffectCode::kHr, "Rotazione Orizzontale", "(horizontal rotate)", 3, 4},
    {EffectCode::kVr, "Rotazione Verticale", "(vertical rotate)", 4, 5},
    {EffectCode::kHs, "Strech Orizzontale", "(horizontal strech)", 5, 6},
    {EffectCode::kVs, "Strech Vertical", "(vertical strech)", 6, 7},
    {EffectCode::kRo, "Rotazione", "(rotate)", 7, 8},
    {EffectCode::kSd, "Slow_draw", "(slow draw)", 10, 11},
    {EffectCode::kZoom, "zoom", "(zoom)", 13, 14},
    {EffectCode::kCo, "Colore", "(color)", 16, 17},
}};

const EffectTab& EffectTabFor(EffectCode code) {
  for (const EffectTab& tab : kEffectTabs) {
    if (tab.code == code) return tab;
  }
  // Every code appears once in kEffectTabs, so this return only satisfies the return type.
  return kEffectTabs.front();  // not reached: every code has its tab
}

std::string BuildCaptionedLine(EffectCode code, const std::array<int32_t, 3>& values) {
  std::string line(EffectCodeText(code));
  line += ':';
  for (int i = 0; i < EffectParameterCount(code); ++i) {
    if (i > 0) line += ',';
    line += std::to_string(values[std::size_t(i)]);
  }
  // Only the code's own number of parameters is written: kRo with {10,20,30} gives
  // "ro:10,20,30(rotate)", and kHb with the same values gives "hb:10(horizontal move)".
  return line + EffectTabFor(code).lineCaption;
}

std::string WithCaption(std::string_view line) {
  std::string listed(line);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return listed;
  for (std::size_t i = 0; i < kCodeTexts.size(); ++i) {
    // A line whose text before the colon is not a known code comes back unchanged.
    if (kCodeTexts[i] == line.substr(0, colon)) return listed + EffectTabFor(EffectCode(i)).lineCaption;
  }
  return listed;
}

// The cut falls at the first "(" and a line without one is kept whole, so
// WithoutCaption(WithCaption("hb:5")) gives back "hb:5".
std::string_view WithoutCaption(std::string_view line) { return line.substr(0, line.find('(')); }

}  // namespace daved
