/*
 * Checks how font outlines become contours of line and spline records, how point sizes turn into
 * pixel ems, and what opening installed fonts gives. The outline walk runs on hand-built points,
 * tags and contour ends, and each case reports by name. The font tests open real installed faces
 * through OpenGlyphSource and compare reference metrics, outlines and error messages.
 */
#include "text/glyph_source.h"

#include <gtest/gtest.h>

namespace daved {
namespace {

// Point tags for WalkOutline: on-curve, conic control and cubic control.
constexpr uint8_t kOn = 1, kConic = 0, kCubic = 2;

// One walk: points and tags run side by side, and ends holds the index of each contour's last
// point, so {1, 3} over four points makes two contours of two points each.
struct WalkCase {
  const char* name;
  std::vector<GlyphPoint> points;
  std::vector<uint8_t> tags;
  std::vector<int32_t> ends;
  GlyphOutline expected;
};

TEST(WalkOutline, CutsContoursIntoLineAndSplineRecords) {
  const GlyphPoint a{0, 0}, b{64, 0}, c{64, 64}, d{0, 64}, e{32, 96};
  const std::vector<WalkCase> cases = {
      {"on-curve points share one line record", {a, b, c}, {kOn, kOn, kOn}, {2},
       {{a, {{kLineRecord, {b, c}}}}}},
      {"off-curve first, on-curve last: the walk starts at the last point and stops before it",
       {a, b, c}, {kConic, kOn, kOn}, {2}, {{c, {{kSplineRecord, {a, b}}}}}},
      {"both ends off-curve: the start is their midpoint, the last curve ends there",
       {a, b, c}, {kConic, kOn, kConic}, {2},
       {{{32, 32}, {{kSplineRecord, {a, b}}, {kSplineRecord, {c, {32, 32}}}}}}},
      {"three off-curve points and their end are one record", {a, b, c, d, e},
       {kOn, kConic, kConic, kConic, kOn}, {4}, {{a, {{kSplineRecord, {b, c, d, e}}}}}},
      {"a real on-curve point between two conics ends the first curve",
       {a, b, {64, 32}, c, d}, {kOn, kConic, kOn, kConic, kOn}, {4},
       {{a, {{kSplineRecord, {b, {64, 32}}}, {kSplineRecord, {c, d}}}}}},
      {"a cubic segment is one record, a line after it another", {a, b, c, d, e},
       {kOn, kCubic, kCubic, kOn, kOn}, {4},
       {{a, {{kSplineRecord, {b, c, d}}, {kLineRecord, {e}}}}}},
      {"two contours", {a, b, c, d}, {kOn, kOn, kOn, kOn}, {1, 3},
       {{a, {{kLineRecord, {b}}}}, {c, {{kLineRecord, {d}}}}}},
      {"a contour end beyond the points ends the walk", {a, b}, {kOn, kOn}, {1, 5},
       {{a, {{kLineRecord, {b}}}}}},
      {"contour ends out of order end the walk", {a, b, c}, {kOn, kOn, kOn}, {2, 1},
       {{a, {{kLineRecord, {b, c}}}}}},
  };
  // EXPECT rather than ASSERT lets every case run and report by name.
  for (const WalkCase& t : cases) {
    EXPECT_EQ(WalkOutline(t.points, t.tags, t.ends), t.expected) << t.name;
  }
}

// At 96 / 72 pixels per point, 8 gives 10.67 and rounds to 11, while 12 and 9 give exactly 16 and
// 12.
TEST(PixelEmOfPoints, RoundsAtNinetySixDotsPerInch) {
  EXPECT_EQ(PixelEmOfPoints(8.0), 11);
  EXPECT_EQ(PixelEmOfPoints(12.0), 16);
  EXPECT_EQ(PixelEmOfPoints(9.0), 12);
}

// Returns null after a failed open, with the error already reported, so callers stop at
// ASSERT_TRUE(source).
std::shared_ptr<const GlyphSource> Open(const FontChoice& font) {
  std::shared_ptr<const GlyphSource> source;
  const Status status = OpenGlyphSource(font, source);
  EXPECT_TRUE(status.ok()) << status.error;
  return source;
}

TEST(InstalledFonts, TheChineseBookFaceGivesOutlinesAtElevenPixels) {
  const auto source = Open({"宋体", "", 11});
  ASSERT_TRUE(source);
  const ReferenceMetrics reference = source->Reference();
  // The reference ideograph fills about the em square: not the em fallback of a font without it.
  EXPECT_GE(reference.bw, 9);
  EXPECT_LE(reference.bw, 13);
  EXPECT_GE(reference.bh, 9);
  EXPECT_LE(reference.bh, 13);
  EXPECT_FALSE(source->Outline(U'字')->empty());
  EXPECT_FALSE(source->Outline(U'T')->empty());
  EXPECT_TRUE(source->Outline(U' ')->empty());
  // Asked twice, one shared outline.
  EXPECT_EQ(source->Outline(U'字'), source->Outline(U'字'));
}

TEST(InstalledFonts, AFontWithoutTheReferenceIdeographScalesByTheEm) {
  const auto source = Open({"DejaVu Sans", "", 11});
  ASSERT_TRUE(source);
  // Without the reference ideograph the metrics are exactly EmReference for the size asked for.
  EXPECT_EQ(source->Reference(), EmReference(11));
  EXPECT_FALSE(source->Outline(U'e')->empty());
  // An ideograph it lacks comes from a fallback font; a character no font has stays empty
  // instead of the font's missing-glyph box.
  EXPECT_FALSE(source->Outline(U'字')->empty());
  EXPECT_TRUE(source->Outline(char32_t{0x10FFFD})->empty());
}

TEST(InstalledFonts, ABadSizeIsAClearMessage) {
  std::shared_ptr<const GlyphSource> source;
  const Status status = OpenGlyphSource({"DejaVu Sans", "", 0}, source);
  EXPECT_FALSE(status.ok());
  // A failed open leaves the source empty as well as failing the status.
  EXPECT_FALSE(source);
  EXPECT_NE(status.error.find("Dimensione"), std::string::npos);
}

}  // namespace
}  // namespace daved
