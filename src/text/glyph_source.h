#pragma once
// Where glyph outlines come from: a font chosen by family, style and pixel size, asked for the
// outline of one character at a time. The FreeType and fontconfig source lives behind this
// interface in glyph_source.cpp, the only file that includes FreeType; tests and the fuzz target
// give their outlines inline with InlineGlyphSource.
//
// Outlines are in 26.6 fixed point (1/64 pixel), y upwards, already cut into contours of line
// records (type 1) and spline records (type 2) as the text build consumes them.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/status.h"

namespace daved {

// One point of a glyph outline, in 1/64 pixel.
struct GlyphPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const GlyphPoint&, const GlyphPoint&) = default;
};

inline constexpr int kLineRecord = 1;
inline constexpr int kSplineRecord = 2;

// A line record: each point is the end of a straight piece. A spline record q0 .. q(m-1): the
// off-curve points of one curve and the on-curve point ending it (a cubic gives c1, c2, end).
struct OutlineRecord {
  int type = kLineRecord;
  std::vector<GlyphPoint> points;
  friend bool operator==(const OutlineRecord&, const OutlineRecord&) = default;
};

struct OutlineContour {
  GlyphPoint start;
  std::vector<OutlineRecord> records;
  friend bool operator==(const OutlineContour&, const OutlineContour&) = default;
};

using GlyphOutline = std::vector<OutlineContour>;

// The box of the reference ideograph (U+554A) in whole pixels: every character is scaled by it,
// so a full-width ideograph spans its whole glyph box.
struct ReferenceMetrics {
  int32_t ox = 0;  // origin x: the left of the black box
  int32_t bw = 0;  // black box width
  int32_t bh = 0;  // black box height
  friend bool operator==(const ReferenceMetrics&, const ReferenceMetrics&) = default;
};

// The metrics used when the font has no reference ideograph, or a box that would divide by zero:
// the em square.
inline ReferenceMetrics EmReference(int pixelEm) { return {0, pixelEm, pixelEm}; }

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual ReferenceMetrics Reference() const = 0;
  // The character's outline, shared between all callers; an empty outline for a space or a
  // character that no installed font has. Safe to call from several threads.
  virtual std::shared_ptr<const GlyphOutline> Outline(char32_t code) const = 0;
};

// Cuts a font engine's raw outline (points, tags with bit 0 on-curve and bit 1 cubic, and the
// last point index of each contour) into records. A contour starts at its first point when that
// is on-curve, else at its last point when that is on-curve (the walk then stops before it), else
// at the midpoint of the two. A run of off-curve points and the on-curve point ending it (the
// start, at the contour's end) is one spline record; consecutive on-curve points form a line
// record. Contour ends out of order or out of range end the walk there.
GlyphOutline WalkOutline(std::span<const GlyphPoint> points, std::span<const uint8_t> tags,
                         std::span<const int32_t> contourEnds);

// A font as the text window chooses it.
struct FontChoice {
  std::string family = "宋体";
  std::string style;  // empty: the family's regular face
  int pixelEm = 11;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// The pixel height of a font dialog's point size, at 96 pixels per inch.
int PixelEmOfPoints(double points);

// Opens the installed font that best matches `font`. "宋体" stands for AR PL UMing CN, or
// WenQuanYi Zen Hei where that is missing. Characters the font lacks come from the fallback
// fonts at the same size. On failure `source` stays empty and the status says why, in Italian.
Status OpenGlyphSource(const FontChoice& font, std::shared_ptr<const GlyphSource>& source);

// Outlines given in memory: tests, fuzzing, and any caller that already has its outlines.
class InlineGlyphSource final : public GlyphSource {
 public:
  explicit InlineGlyphSource(ReferenceMetrics reference) : reference_(reference) {}
  void Add(char32_t code, GlyphOutline outline) {
    outlines_[code] = std::make_shared<const GlyphOutline>(std::move(outline));
  }
  ReferenceMetrics Reference() const override { return reference_; }
  std::shared_ptr<const GlyphOutline> Outline(char32_t code) const override {
    static const auto empty = std::make_shared<const GlyphOutline>();
    const auto it = outlines_.find(code);
    return it == outlines_.end() ? empty : it->second;
  }

 private:
  ReferenceMetrics reference_;
  std::map<char32_t, std::shared_ptr<const GlyphOutline>> outlines_;
};

}  // namespace daved
