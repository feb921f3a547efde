/*
 * Turns lines of text into drawing objects. Each character is split off with its byte width, and
 * its glyph outline is mapped into a box and turned into vertex and line points. The points are
 * then thinned, scaled and moved to the character's place in the line. CharacterOutlines caches
 * the mapped object per character, box and colour, so a repeated character is mapped only once.
 * PreviewText draws the objects on a 256×256 picture, and ObjectsForEditor scales them for the
 * editor canvas.
 */
#include "text/text_build.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "model/thumbnail.h"

namespace daved {
namespace {

int BytesOf(char32_t code) {
  const auto width = static_cast<UEastAsianWidth>(
      u_getIntPropertyValue(static_cast<UChar32>(code), UCHAR_EAST_ASIAN_WIDTH));
  // Wide and fullwidth East Asian characters count two bytes and every other character one;
  // SplitLine budgets lines by this count.
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// Toward zero; a wild outline (or a reference box of zero) stays a finite, far-away integer.
int32_t Truncate(float v) {
  constexpr float kFar = 1.0e6f;
  // NaN becomes 0 and values at or beyond ±1e6 are clamped, so the cast to int32_t never
  // overflows.
  if (!(v > -kFar)) return v != v ? 0 : -1000000;
  if (!(v < kFar)) return 1000000;
  return static_cast<int32_t>(v);
}

// A point of the outline placed in the glyph box. Both axes divide by BW + OX, so a character
// keeps its proportions; y turns downwards. Single precision, in this order, without fused
// multiply-add, so every build gives the same integers.
class BoxMapping {
 public:
  BoxMapping(const ReferenceMetrics& reference, const GlyphBox& glyph)
      : span_(static_cast<float>(reference.bw + reference.ox)),
        height_ref_(static_cast<float>(reference.bh)),
        width_(static_cast<float>(glyph.right - glyph.left)),
        height_(static_cast<float>(glyph.bottom - glyph.top)),
        left_(static_cast<float>(glyph.left)),
        top_(static_cast<float>(glyph.top)) {}

  Point operator()(GlyphPoint p, int32_t kind, uint8_t colour) const {
    const float px = static_cast<float>(p.x) / 64.0f;
    const float py = static_cast<float>(p.y) / 64.0f;
    // The 0.5 samples the pixel centre. For example, with BW+OX = 11, x = 320 (5 px) gives qx =
    // 5.5/11 = 0.5, which lands at 256 in a box 512 wide.
    const float qx = (px + 0.5f) / span_;
    // y is flipped about the reference height but divided by the same span as x, keeping the
    // aspect.
    const float qy = (height_ref_ - (py + 0.5f)) / span_;
    Point point;
    point.x = Truncate(width_ * qx + left_);
    point.y = Truncate(height_ * qy + top_);
    point.kind = kind;
    point.colour = colour;
    return point;
  }

 private:
  float span_, height_ref_, width_, height_, left_, top_;
};

bool IsNarrow(char32_t code) {
  return std::u32string_view(U"ijlrtfIJ").find(code) != std::u32string_view::npos;
}

// trunc(v / divisor + c), with the real division kept exact: (v + divisor·c) / divisor toward
// zero. trunc(v / divisor) + c would differ for negative v.
int32_t ScaleAndMove(int32_t v, int32_t divisor, int32_t c) { return (v + divisor * c) / divisor; }

}  // namespace

std::vector<TextCharacter> SplitLine(const QString& line, std::size_t maxBytes) {
  std::vector<TextCharacter> characters;
  std::size_t bytes = 0;
  for (const char32_t code : line.normalized(QString::NormalizationForm_C).toUcs4()) {
    const int n = BytesOf(code);
    // The line ends at the first character that would exceed maxBytes. For example, with one byte
    // left, a wide character ends the line.
    if (bytes + static_cast<std::size_t>(n) > maxBytes) break;
    bytes += static_cast<std::size_t>(n);
    characters.push_back({code, n});
  }
  return characters;
}

GlyphBox CharacterBox(char32_t code, int widthFactor, int heightFactor) {
  const bool wide = code == U'w' || code == U'W' || code == U'm' || code == U'M';
  // For example, width factor 2 gives a box 90 wide for w, W, m and M and 128 wide for others.
  return {0, 0, (wide ? 180 : 256) / widthFactor, 256 / heightFactor};
}

int32_t NarrowShift(char32_t code, int widthFactor, bool widthSizing) {
  // The shift is added before the division by sx. For example, without width sizing and with width
  // factor 2, the shift is 500, about 41 after dividing by 12.
  return IsNarrow(code) ? (widthSizing ? 64 : 1000) / widthFactor : 0;
}

Object OutlineCharacter(const GlyphSource& source, const TextCharacter& character,
                        const GlyphBox& box, uint8_t colour) {
  const std::shared_ptr<const GlyphOutline> outline = source.Outline(character.code);
  Object object;
  if (!outline || outline->empty()) return object;
  // The mapping box is two bytes wide. With a box width of 256, a two-byte character maps across
  // 256 and a one-byte character across 512, both scaled against the full-width reference.
  const int32_t cw = (box.right - box.left) / character.bytes;
  const BoxMapping map(source.Reference(), {box.left, box.top, box.left + 2 * cw, box.bottom});
  for (const OutlineContour& contour : *outline) {
    const std::size_t first = object.size();
    object.push_back(map(contour.start, kVertex, colour));
    object.back().blank = 1;
    for (const OutlineRecord& record : contour.records) {
      if (record.type != kSplineRecord) {
        for (const GlyphPoint& p : record.points) object.push_back(map(p, kVertex, colour));
        continue;
      }
      // A spline of m points gives m-1 pairs: a lit copy of the last point, then the midpoint of
      // consecutive spline points, then the end as a vertex. For c1, c2, end that is copy,
      // mid(c1,c2), copy, mid(c2,end), end.
      for (std::size_t i = 0; i + 1 < record.points.size(); ++i) {
        Point copy = object.back();  // its position, as a lit line point
        copy.kind = kLinePoint;
        copy.blank = 0;
        object.push_back(copy);
        const Point a = map(record.points[i], kLinePoint, colour);
        const Point b = map(record.points[i + 1], kLinePoint, colour);
        Point middle = a;
        middle.x = (a.x + b.x) / 2;
        middle.y = (a.y + b.y) / 2;
        object.push_back(middle);
      }
      if (!record.points.empty()) object.push_back(map(record.points.back(), kVertex, colour));
    }
    // Each contour closes on a lit copy of its blank start point.
    Point closing = object[first];
    closing.blank = 0;
    object.push_back(closing);
  }
  return object;
}

void ThinCharacter(Object& object, int fine) {
  if (fine <= 0 || object.empty()) return;
  const int64_t limit = int64_t{fine} * fine;
  std::size_t kept = 1;
  Point reference = object.front();
  for (std::size_t i = 1; i < object.size(); ++i) {
    const Point& p = object[i];
    const int64_t dx = p.x - reference.x, dy = p.y - reference.y;
    // Blank points are always kept and become the new reference; a lit point nearer than fine is
    // dropped. For example, with fine 3, an offset of (2,2) gives 8 < 9, so the point is dropped.
    // Squares are taken in int64_t.
    if (!p.blank && dx * dx + dy * dy < limit) continue;
    reference = p;
    object[kept++] = p;
  }
  object.resize(kept);
}

std::shared_ptr<const Object> CharacterOutlines::Get(const TextCharacter& character,
                                                     const GlyphBox& box, uint8_t colour) {
  // The key holds box and colour because both change the mapped points.
  auto& slot = objects_[{character.code, character.bytes, box, colour}];
  if (!slot) slot = std::make_shared<const Object>(OutlineCharacter(*source_, character, box, colour));
  return slot;
}

bool TextIsBlank(const QStringList& lines) {
  return std::all_of(lines.begin(), lines.end(),
                     [](const QString& line) { return line.trimmed().isEmpty(); });
}

Drawing BuildText(CharacterOutlines& outlines, const QStringList& lines,
                  const TextSettings& settings) {
  // Factors and spacings below 1 become 1, so every division below is defined.
  const int wf = std::max(settings.width_factor, 1);
  const int hf = std::max(settings.height_factor, 1);
  const int32_t ls = std::max(settings.letter_spacing, 1);
  const int32_t vs = std::max(settings.line_spacing, 1);
  const int32_t sx = settings.width_sizing ? 1 : 12;
  const int32_t sy = settings.width_sizing ? 1 : 9;
  Drawing objects;
  for (int32_t l = 0; l < static_cast<int32_t>(lines.size()); ++l) {
    const int32_t down = l * 256 / vs;
    const std::vector<TextCharacter> characters = SplitLine(lines[l], kLineBytes);
    for (int32_t k = 0; k < static_cast<int32_t>(characters.size()); ++k) {
      const TextCharacter& character = characters[static_cast<std::size_t>(k)];
      // The object is copied out of the cache because thinning and placing change its points.
      Object object = *outlines.Get(character, CharacterBox(character.code, wf, hf),
                                    settings.colour);
      ThinCharacter(object, settings.fine);
      const int32_t shift = NarrowShift(character.code, wf, settings.width_sizing);
      const int32_t across = k * 256 / ls;
      for (Point& p : object) {
        p.x = ScaleAndMove(p.x + shift, sx, across);
        p.y = ScaleAndMove(p.y, sy, down);
      }
      objects.push_back(std::move(object));
    }
  }
  return objects;
}

TextPreview PreviewText(CharacterOutlines& outlines, const QStringList& lines,
                        const TextSettings& settings, int neutralColour) {
  TextPreview preview;
  // Blank text builds no objects but still yields a black 256×256 picture.
  if (!TextIsBlank(lines)) preview.objects = BuildText(outlines, lines, settings);
  preview.picture = QImage(256, 256, QImage::Format_RGB32);
  preview.picture.fill(Qt::black);
  for (Object& object : preview.objects) DrawPointList(preview.picture, object, neutralColour, 1);
  preview.points = CountPoints(preview.objects);
  return preview;
}

Drawing ObjectsForEditor(Drawing objects) {
  constexpr int32_t kCanvasLimit = 530;
  // Every point is scaled and selected, then an object is dropped if any point exceeds 530 on
  // either axis.
  std::erase_if(objects, [](Object& object) {
    for (Point& p : object) {
      p.x *= kEditorScale;
      p.y *= kEditorScale;
      p.state = kStateSelected;
    }
    return std::any_of(object.begin(), object.end(), [](const Point& p) {
      return p.x > kCanvasLimit || p.y > kCanvasLimit;
    });
  });
  return objects;
}

}  // namespace daved
