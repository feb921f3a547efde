/*
 * Checks how characters become point objects: glyph outlines are mapped into a doubled box, spline
 * records are expanded, near points are thinned, lines are cut by byte count, and whole texts are
 * laid out with letter and line spacing. Most tests feed a fake InlineGlyphSource whose dots land
 * at known x values, so positions can be traced exactly. CharacterOutlines keeps one outline per
 * character and box, and the build reuses it. The last test builds with an installed font and only
 * checks bounds on the result.
 */
#include "text/text_build.h"

#include <gtest/gtest.h>

namespace daved {
namespace {

// 26.6 from pixels.
constexpr int32_t Px(double v) { return static_cast<int32_t>(v * 64); }

// Each test builds its own fake source, so characters added in one test never reach another.
std::shared_ptr<InlineGlyphSource> FakeSource() {
  return std::make_shared<InlineGlyphSource>(ReferenceMetrics{0, 11, 10});
}

// One contour of one point at (px, py) pixels: maps to a blank vertex and its closing copy.
GlyphOutline Dot(double px, double py) { return {{{Px(px), Px(py)}, {}}}; }

// Both points carry the last argument, 9, in their fourth field; only the first is blank, so the
// contour starts unlit.
TEST(OutlineCharacter, MapsIntoTheDoubledGlyphBoxWithYTurnedDown) {
  auto source = FakeSource();
  source->Add(U'a', Dot(2.0, 7.453125));
  // One-byte character in a 64-wide box: the glyph box is 128 wide and 64 high.
  const Object object = OutlineCharacter(*source, {U'a', 1}, {0, 0, 64, 64}, 9);
  ASSERT_EQ(object.size(), 2u);
  EXPECT_EQ(object[0], (Point{29, 11, kVertex, 9, 0, 1}));
  EXPECT_EQ(object[1], (Point{29, 11, kVertex, 9, 0, 0}));
  // A two-byte character halves the cell first: a 128-wide box gives the same glyph box.
  source->Add(U'字', Dot(2.0, 7.453125));
  EXPECT_EQ(OutlineCharacter(*source, {U'字', 2}, {0, 0, 128, 64}, 9), object);
}

// After the repeated start, a two-control record gives first the midpoint of the mapped controls
// as a line point, then the last control as the curve's end.
TEST(OutlineCharacter, SplineRecordsRepeatTheLastPointAndHalveMappedIntegersTowardZero) {
  auto source = FakeSource();
  // q0 maps to x = -3 and q1 to x = 2: their midpoint is 0, not -1.
  const GlyphPoint start{Px(5.0), Px(5.0)}, q0{-51, Px(5.0)}, q1{-19, Px(5.0)};
  source->Add(U'c', {{start, {{kSplineRecord, {q0, q1}}}}});
  const Object object = OutlineCharacter(*source, {U'c', 1}, {0, 0, 64, 64}, 4);
  const Point s{64, 26, kVertex, 4, 0, 1};
  ASSERT_EQ(object.size(), 5u);
  EXPECT_EQ(object[0], s);
  EXPECT_EQ(object[1], (Point{64, 26, kLinePoint, 4, 0, 0}));  // the copy, lit
  EXPECT_EQ(object[2], (Point{0, 26, kLinePoint, 4, 0, 0}));   // the midpoint
  EXPECT_EQ(object[3], (Point{2, 26, kVertex, 4, 0, 0}));      // the curve's end
  EXPECT_EQ(object[4], (Point{64, 26, kVertex, 4, 0, 0}));     // closing, lit
}

// Dot gives a blank point and its closing copy; the second contour gives a blank start, the lit
// (6, 4) and its closing, hence blanks 1, 0, 1, 0, 0.
TEST(OutlineCharacter, EachContourStartsBlankAndACharacterWithoutOutlineIsEmpty) {
  auto source = FakeSource();
  GlyphOutline two = Dot(1, 1);
  two.push_back({{Px(4), Px(4)}, {{kLineRecord, {{Px(6), Px(4)}}}}});
  source->Add(U'o', two);
  const Object object = OutlineCharacter(*source, {U'o', 1}, {0, 0, 64, 64}, 4);
  ASSERT_EQ(object.size(), 5u);
  EXPECT_EQ((std::vector<int>{object[0].blank, object[1].blank, object[2].blank, object[3].blank,
                              object[4].blank}),
            (std::vector<int>{1, 0, 1, 0, 0}));
  // '?' was never added to the fake, so it has no outline and the object is empty.
  EXPECT_TRUE(OutlineCharacter(*source, {U'?', 1}, {0, 0, 64, 64}, 4).empty());
}

// A lit point is dropped when it lies closer than the threshold to the last kept point, and 0
// keeps everything. At 1 the repeated (0, 0) and the second (5, 0) go while (6, 0), at distance 1,
// stays; at 2 it goes too.
TEST(ThinCharacter, DropsNearLitPointsButKeepsBlankOnes) {
  const Object object = {{0, 0, 2, 4, 0, 1}, {0, 0, 0, 4, 0, 0}, {5, 0, 2, 4, 0, 0},
                         {5, 0, 0, 4, 0, 0}, {5, 0, 2, 4, 0, 1}, {6, 0, 2, 4, 0, 0},
                         {9, 0, 2, 4, 0, 0}};
  Object keepAll = object;
  ThinCharacter(keepAll, 0);
  EXPECT_EQ(keepAll, object);
  Object one = object;
  ThinCharacter(one, 1);
  EXPECT_EQ(one, (Object{object[0], object[2], object[4], object[5], object[6]}));
  Object two = object;
  ThinCharacter(two, 2);  // (6, 0) is 1 from the blank reference before it
  EXPECT_EQ(two, (Object{object[0], object[2], object[4], object[6]}));
}

TEST(SplitLine, CutsBetweenCharactersAtTwentyBytes) {
  struct Case {
    QString line;
    std::size_t count;
  };
  // The count is how many characters fall before the cut: an ASCII letter adds 1 byte, an
  // ideograph or fullwidth form adds 2, and a character that would pass 20 is cut off.
  const std::vector<Case> cases = {
      {QString(25, QChar(u'a')), 20},
      {QString::fromUtf8("一二三四五六七八九十一"), 10},  // 22 bytes
      {QString::fromUtf8("a一二三四五六七八九十"), 10},  // the tenth ideograph would reach 21
      {QString::fromUtf8("ｆｕｌｌ"), 4},               // fullwidth forms count 2
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLine(c.line, kLineBytes).size(), c.count) << c.line.toStdString();
  // Called without a limit, each character comes back with its byte width, 1 for a and 2 for 字.
  EXPECT_EQ(SplitLine(QString::fromUtf8("a字")),
            (std::vector<TextCharacter>{{U'a', 1}, {U'字', 2}}));
  // Composed to one character before counting.
  EXPECT_EQ(SplitLine(QString::fromUtf8("e\u0301")), (std::vector<TextCharacter>{{U'é', 1}}));
  EXPECT_EQ(SplitLine(QString::fromUtf8("\U0001F600")).size(), 1u);  // one code point, not two halves
}

// Widths and shifts depend on the character: w gets a 45-wide box, a narrow i is shifted 250, or
// 16 with the flag set, and a gets no shift.
TEST(CharacterBox, WideLettersAndNarrowShift) {
  EXPECT_EQ(CharacterBox(U'w', 4, 4), (GlyphBox{0, 0, 45, 64}));
  EXPECT_EQ(CharacterBox(U'a', 4, 8), (GlyphBox{0, 0, 64, 32}));
  EXPECT_EQ(NarrowShift(U'i', 4, false), 250);
  EXPECT_EQ(NarrowShift(U'i', 4, true), 16);
  EXPECT_EQ(NarrowShift(U'a', 4, true), 0);
}

// Each line is read as UTF-8, so every ideograph stays one character.
QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list;
}

// Every letter of Text, a and b is a single dot landing at x 5, and n one landing at x -3, so the
// first x values show only the layout.
class BuildTextTest : public ::testing::Test {
 protected:
  BuildTextTest() {
    for (char32_t c : std::u32string_view(U"Textab")) fake_->Add(c, Dot(0, 0));  // maps to x 5
    fake_->Add(U'n', {{{-51, 0}, {}}});                                       // maps to x -3
  }
  // One object per character, so this lists where each character begins.
  std::vector<int32_t> FirstXs(const QStringList& lines, const TextSettings& settings) {
    std::vector<int32_t> xs;
    for (const Object& object : BuildText(outlines_, lines, settings)) xs.push_back(object.at(0).x);
    return xs;
  }
  std::shared_ptr<InlineGlyphSource> fake_ = FakeSource();
  CharacterOutlines outlines_{fake_};
};

// With width sizing the letters step by 64 from 5, and the narrow t gets 16 more: 5 + 3 · 64 + 16
// = 213. Without it the first three are (5 + 768k) / 12, which truncates to 64k.
TEST_F(BuildTextTest, LettersStepByLetterSpacingAndTheNarrowTMovesRight) {
  TextSettings settings;
  settings.fine = 0;
  settings.width_sizing = true;
  EXPECT_EQ(FirstXs(Lines({"Text"}), settings), (std::vector<int32_t>{5, 69, 133, 213}));
  settings.width_sizing = false;  // (x + shift + 12·(k·64)) / 12
  EXPECT_EQ(FirstXs(Lines({"Text"}), settings), (std::vector<int32_t>{0, 64, 128, 213}));
  // A negative x is scaled exactly: (-3 + 768) / 12 = 63, not trunc(-3 / 12) + 64.
  EXPECT_EQ(FirstXs(Lines({"an"}), settings), (std::vector<int32_t>{0, 63}));
}

// The empty middle line adds no object but still takes a step, so b sits two steps below a: 64 per
// line at spacing 4 and 32 at spacing 8.
TEST_F(BuildTextTest, LinesStepByLineSpacingAndEmptyLinesCount) {
  TextSettings settings;
  settings.width_sizing = true;
  const auto firstYs = [&](int spacing) {
    settings.line_spacing = spacing;
    std::vector<int32_t> ys;
    for (const Object& object : BuildText(outlines_, Lines({"a", "", "b"}), settings))
      ys.push_back(object.at(0).y);
    return ys;
  };
  const int32_t y0 = firstYs(4).at(0);
  EXPECT_EQ(firstYs(4), (std::vector<int32_t>{y0, y0 + 128}));
  EXPECT_EQ(firstYs(8), (std::vector<int32_t>{y0, y0 + 64}));
}

// aaaa and abab need only the a and b outlines; a new width factor changes the box, so a is built
// again as a third entry.
TEST_F(BuildTextTest, OneSharedOutlinePerCharacterAndBox) {
  TextSettings settings;
  BuildText(outlines_, Lines({"aaaa", "abab"}), settings);
  EXPECT_EQ(outlines_.size(), 2u);
  settings.width_factor = 2;
  BuildText(outlines_, Lines({"a"}), settings);
  EXPECT_EQ(outlines_.size(), 3u);
}

// The picture is 256 by 256 even when blank; with thinning off, each of the four dots keeps both
// its points, giving 8.
TEST_F(BuildTextTest, ABlankTextPreviewsBlackWithNoPoints) {
  const TextPreview blank = PreviewText(outlines_, Lines({"  ", ""}), {}, 8);
  EXPECT_TRUE(blank.objects.empty());
  EXPECT_EQ(blank.points, 0u);
  EXPECT_EQ(blank.picture.size(), QSize(256, 256));
  TextSettings keepAll;
  keepAll.fine = 0;
  const TextPreview text = PreviewText(outlines_, Lines({"Text"}), keepAll, 8);
  EXPECT_EQ(text.objects.size(), 4u);
  EXPECT_EQ(text.points, 8u);
}

// Coordinates double and the fifth field becomes 1; 265 doubled stays on the canvas and 266 does
// not, so that object is dropped while the empty one is kept.
TEST(ObjectsForEditor, DoublesSelectsAndDropsWhatLeavesTheCanvas) {
  const Drawing objects = {{{10, 20, 2, 4, 0, 1}, {265, 0, 0, 4, 0, 0}},
                           {{10, 20, 2, 4, 0, 1}, {266, 0, 0, 4, 0, 0}},
                           {}};
  const Drawing sent = ObjectsForEditor(objects);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Object{{20, 40, 2, 4, 1, 1}, {530, 0, 0, 4, 1, 0}}));
  EXPECT_TRUE(sent[1].empty());  // a character without outline still goes to the drawing
}

// Four Latin letters and one ideograph give five objects, each starting with a blank point and
// staying between x -16 and 256.
TEST(BuildTextWithInstalledFont, TextGivesOneOutlinedObjectPerCharacter) {
  std::shared_ptr<const GlyphSource> source;
  ASSERT_TRUE(OpenGlyphSource({}, source).ok());
  CharacterOutlines outlines(source);
  const Drawing objects = BuildText(outlines, Lines({"Text", "字"}), {});
  ASSERT_EQ(objects.size(), 5u);
  for (const Object& object : objects) {
    ASSERT_FALSE(object.empty());
    EXPECT_EQ(object.front().blank, 1);
    for (const Point& p : object) {
      EXPECT_GE(p.x, -16);
      EXPECT_LE(p.x, 256);
    }
  }
}

}  // namespace
}  // namespace daved
