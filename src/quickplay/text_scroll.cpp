/*
 * Turns text lines into laser objects and moves them for each scroll offset, using the `split` and
 * `outline` callbacks the caller supplies. Horizontal text gives one object per character;
 * vertical text gives one object per line. For each offset, a window of objects is scaled and
 * shifted, then cut at the field borders with `CutAtBorder`, which reuses one `scratch` buffer.
 * The result becomes output records (`AddTextFrame`) or preview points (`TextPreviewPoints`).
 * `TextLayoutMailbox` passes the latest laid-out set from the player thread to a reader under a
 * mutex and a version counter.
 */
#include "quickplay/text_scroll.h"

#include <algorithm>

#include "model/geometry.h"
#include "segments/effects.h"

namespace daved {
namespace {

// The vertical text keeps this much of a line.
constexpr int kVerticalLineBytes = 20;

// trunc(c + v·sx) with sx = 1/12 (or 1/9) computed exactly: (v + 12c) div 12, toward zero. A
// float 1/12 would turn 12·k into k − ε and truncate it to k − 1.
int32_t ScaledPlus(int32_t v, int32_t c, bool unscaled, int32_t divisor) {
  // Example: v = 5, c = 10, divisor 12 gives (5 + 120) / 12 = 10, the same as trunc(10 + 5/12).
  // The offset c is placed unscaled; only v is divided.
  return unscaled ? v + c : (v + divisor * c) / divisor;
}

// Which coordinate a border tests, which side of it is outside, and the function that gives a
// segment's crossing point on it.
struct Crossing {
  bool horizontal;  // x is the scroll coordinate: left and right borders
  bool low;         // the left or top border (t < 0 outside), else t > 255
  EdgePoint (*cross)(int, int, int, int);
};

Crossing CrossingOf(TextBorder border) {
  switch (border) {
    case TextBorder::kLeft: return {true, true, CrossLeftEdge};
    case TextBorder::kRight: return {true, false, CrossRightEdge};
    case TextBorder::kTop: return {false, true, CrossTopEdge};
    case TextBorder::kBottom: return {false, false, CrossBottomEdge};
  }
  // Reached only by a value outside the four enumerators; it is handled as the left border.
  return {true, true, CrossLeftEdge};
}

// A point on the border is kept like an inside one, but a segment touching it neither enters nor
// leaves.
enum class Side { kOutside, kInside, kOnBorder };

}  // namespace

Drawing BuildHorizontalText(const TextBuildInput& input) {
  Drawing items;
  // Without both callbacks the text has no objects.
  if (!input.split || !input.outline) return items;
  for (const std::string& line : input.lines) {
    // A character without an outline still pushes an empty object, so it keeps its place in the
    // window counts.
    for (const ScrollCharacter& c : input.split(line)) items.push_back(input.outline(c));
  }
  return items;
}

Drawing BuildVerticalText(const TextBuildInput& input) {
  Drawing items;
  if (!input.split || !input.outline) return items;
  const bool unscaled = input.quick_text_width_sizing;
  for (const std::string& line : input.lines) {
    std::vector<ScrollCharacter> characters = input.split(line);
    // At most 20 bytes, never half a character.
    int32_t bytes = 0;
    std::size_t kept = 0;
    // Stops at the first character that does not fit, even if a later one would. Example: 19
    // one-byte characters followed by a wide one gives 19 + 2 = 21 > 20, so 19 are kept.
    while (kept < characters.size() && bytes + characters[kept].bytes <= kVerticalLineBytes) {
      bytes += characters[kept++].bytes;
    }
    // An empty line gives no object at all.
    if (kept == 0) continue;
    // Example: wf 4 with 20 bytes gives 256 / 20 = 12; wf 4 with 3 bytes gives 256 / 4 = 64. The
    // inner max keeps the divisor at least 1.
    const int32_t pitch = 256 / std::max(std::max(1, input.width_factor), bytes);
    Object object;
    for (std::size_t k = 0; k < kept; ++k) {
      // Example: k = 2, pitch 12 gives left 24, and an outline x of 60 becomes (60 + 288) / 12 =
      // 29.
      const int32_t left = int32_t(k) * pitch;
      for (Point p : input.outline(characters[k])) {
        p.x = ScaledPlus(p.x, left, unscaled, 12);
        // y is only scaled; no offset is added.
        p.y = ScaledPlus(p.y, 0, unscaled, 9);
        object.push_back(p);
      }
    }
    items.push_back(std::move(object));
  }
  return items;
}

// The edge walk, streamed: each source point is copied unless outside, and the border point a
// crossing lit line needs goes right after the point it leaves from. A point coming onto the
// border from outside becomes blank, so the beam moves there dark.
void CutAtBorder(Object& object, TextBorder border, Object& scratch) {
  const Crossing crossing = CrossingOf(border);
  const auto side = [&](const Point& p) {
    const int32_t t = crossing.horizontal ? p.x : p.y;
    const int32_t edge = crossing.low ? 0 : 255;
    if (t == edge) return Side::kOnBorder;
    return (crossing.low ? t < edge : t > edge) ? Side::kOutside : Side::kInside;
  };
  bool any_outside = false;
  for (const Point& p : object) any_outside = any_outside || side(p) == Side::kOutside;
  // The object, blank flags included, is left exactly as it was.
  if (!any_outside) return;  // nothing changes
  scratch.clear();
  bool blank_next = false;
  for (std::size_t i = 0; i < object.size(); ++i) {
    const Point& s = object[i];
    const Side here = side(s);
    if (here != Side::kOutside) {
      scratch.push_back(s);
      // A point reached from outside onto the border would otherwise keep a lit flag and draw a
      // line from a dropped point.
      if (blank_next) scratch.back().blank = 1;
    }
    blank_next = false;
    // The last point has no segment after it.
    if (i + 1 == object.size()) break;
    const Point& next = object[i + 1];
    const Side there = side(next);
    const bool enters = here == Side::kOutside && there == Side::kInside;
    const bool leaves = here == Side::kInside && there == Side::kOutside;
    // A segment whose end is blank is a dark move, so it needs no border point.
    if ((enters || leaves) && !next.blank) {
      const EdgePoint at = crossing.cross(s.x, s.y, next.x, next.y);
      // When entering, the border point is blank (a dark move to the border, then the lit line
      // starts there). When leaving, it is lit and ends the line at the border. It takes the
      // source point's colour.
      scratch.push_back({at.x, at.y, kLinePoint, s.colour, kStateNormal, uint8_t(enters ? 1 : 0)});
    } else if (here == Side::kOutside && there == Side::kOnBorder) {
      blank_next = true;
    }
  }
  // After the swap, `scratch` holds the old buffer, so its capacity serves the next call.
  object.swap(scratch);
}

void ScaleHorizontalWindow(const Drawing& items, std::size_t first, std::size_t last,
                           int32_t height_factor, bool quick_text_width_sizing, Drawing& visible) {
  // A reversed range or a `last` past the end gives an empty visible set.
  const std::size_t n = first <= last && last < items.size() ? last - first + 1 : 0;
  visible.resize(n);
  // Example: hf 4 gives 128 - 32 = 96; hf 1 gives 0. It is added unscaled after y is divided by 9.
  const int32_t top = 128 - 128 / std::max(1, height_factor);
  for (std::size_t i = 0; i < n; ++i) {
    const Object& item = items[first + i];
    Object& copy = visible[i];
    copy.assign(item.begin(), item.end());
    for (Point& p : copy) {
      p.x = ScaledPlus(p.x, 0, quick_text_width_sizing, 12);
      p.y = ScaledPlus(p.y, top, quick_text_width_sizing, 9);
    }
  }
}

void LayOutHorizontal(const Drawing& visible, int32_t rows, int32_t offset, Drawing& laid_out,
                      Object& scratch) {
  laid_out.resize(visible.size());
  for (std::size_t i = 0; i < visible.size(); ++i) {
    Object& object = laid_out[i];
    object.assign(visible[i].begin(), visible[i].end());
    // The multiply comes before the division. Example: i = 1, rows 4 gives 64 - offset.
    const int32_t shift = int32_t(i) * 256 / rows - offset;
    for (Point& p : object) p.x += shift;
    // The right cut works on what the left cut left.
    CutAtBorder(object, TextBorder::kLeft, scratch);
    CutAtBorder(object, TextBorder::kRight, scratch);
  }
}

void LayOutVertical(const Drawing& visible, int32_t rows, int32_t offset, Drawing& laid_out,
                    Object& scratch) {
  laid_out.resize(visible.size());
  for (std::size_t i = 0; i < visible.size(); ++i) {
    Object& object = laid_out[i];
    object.assign(visible[i].begin(), visible[i].end());
    // Example: i = 1, rows 4 gives 128 + offset.
    const int32_t shift = int32_t(i) * 512 / rows + offset;
    for (Point& p : object) p.y += shift;
    CutAtBorder(object, TextBorder::kTop, scratch);
    CutAtBorder(object, TextBorder::kBottom, scratch);
  }
}

void AddTextFrame(const Drawing& laid_out, const PassSettings& pass,
                  const TextFrameOptions& options, PacketBuilder& packet) {
  const uint8_t forced_blank = options.dots ? 1 : 0;
  // Mode 257 sends each point's own colour; other modes go through `resolveColour` with the
  // running counter.
  const bool own_colours = options.colour_mode == 257;
  int64_t running = options.colour_offset;
  for (const Object& object : laid_out) {
    for (const Point& p : object) {
      // Both axes are flipped before the output transform.
      const ControllerPoint at = TransformPoint(pass.transform, 255.0 - p.x, 255.0 - p.y);
      const uint8_t colour =
          own_colours ? p.colour
                      : resolveColour(options.colour_mode, p.colour, options.colour_offset, running);
      packet.Add(MakeOutputRecord(pass.colour_flags[colour], uint8_t(p.blank | forced_blank),
                                  p.kind, at));
      // Counts every point across all objects, so the colour sequence carries on from one object
      // to the next.
      ++running;
    }
  }
}

Drawing TextPreviewPoints(const Drawing& laid_out, TransformSettings transform,
                          const TextFrameOptions& options) {
  // The preview uses the transform with both offsets negated.
  transform.horizontal_offset = -transform.horizontal_offset;
  transform.vertical_offset = -transform.vertical_offset;
  Drawing shown(laid_out.size());
  int64_t running = options.colour_offset;
  for (std::size_t i = 0; i < laid_out.size(); ++i) {
    shown[i].reserve(laid_out[i].size());
    for (const Point& p : laid_out[i]) {
      const ControllerPoint at = TransformPoint(transform, p.x, p.y);
      const uint8_t colour =
          resolveColour(options.colour_mode, p.colour, options.colour_offset, running++);
      shown[i].push_back({at.x, at.y, p.kind, colour, kStateNormal, p.blank});
    }
  }
  return shown;
}

void TextLayoutMailbox::Post(const Drawing& laid_out) {
  // The copy is made outside the lock, so the lock covers only the pointer swap.
  auto posted = std::make_shared<const Drawing>(laid_out);
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(posted);
  }
  // Bumped only after `latest_` is replaced, so a reader that sees the new version and then calls
  // `Latest` gets this set or a later one.
  version_.fetch_add(1, std::memory_order_release);
}

std::shared_ptr<const Drawing> TextLayoutMailbox::Latest() const {
  std::lock_guard lock(mutex_);
  // The returned pointer keeps its set alive even after later posts replace `latest_`.
  return latest_;
}

void TextLayoutMailbox::Clear() {
  {
    std::lock_guard lock(mutex_);
    // After `Clear`, `Latest` returns null; the version bump lets a polling reader notice.
    latest_.reset();
  }
  version_.fetch_add(1, std::memory_order_release);
}

}  // namespace daved
