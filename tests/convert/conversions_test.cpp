/*
 * Checks the conversions between drawings, ILDA images, frame lists and numbered drawing files,
 * and the point reduction, on small hand-built inputs written into a temporary folder and read
 * back with the same format loaders. ILDA points map into laser coordinates with x shifted by 128
 * and y flipped, so the corners of the ILDA range become 0 and 255. Missing input drawings are
 * skipped rather than making a conversion fail, and the output lists keep consecutive positions.
 * Each converter that fills an output argument is expected to replace its contents on every call.
 */
#include "convert/conversions.h"

#include <gtest/gtest.h>

#include "convert/point_reduction.h"
#include "formats/drawing_file.h"
#include "formats/ilda_file.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::TempFolder;

// Makes a vertex in normal state with colour 1 by default and 0 in the last field, the shape most
// tests need.
Point Lit(int x, int y, uint8_t colour = 1) { return {x, y, kVertex, colour, kStateNormal, 0}; }

TEST(ConvertNames, ExtensionIsAddedUnlessPresentIgnoringCase) {
  EXPECT_EQ(WithExtension("NewImage", ".ild"), "NewImage.ild");
  EXPECT_EQ(WithExtension("Show.ILD", ".ild"), "Show.ILD");
  EXPECT_EQ(WithExtension("frames", ".ilf"), "frames.ilf");
  // Only the end of the name is compared, so "a.ild" asked for ".ilf" keeps its .ild and gains
  // .ilf.
  EXPECT_EQ(WithExtension("a.ild", ".ilf"), "a.ild.ilf");
}

TEST(ConvertNames, NumberedDrawingsArePaddedToFiveDigits) {
  EXPECT_EQ(NumberedDrawingName("fire", 1), "fire_Frames_00001.ddr");
  EXPECT_EQ(NumberedDrawingName("fire", 42), "fire_Frames_00042.ddr");
  // Five digits is a minimum width: 123456 keeps all six digits.
  EXPECT_EQ(NumberedDrawingName("fire", 123456), "fire_Frames_123456.ddr");
}

TEST(ConvertIlda, FramesBecomeOneObjectInLaserCoordinates) {
  TILDAimage image;
  image.frames.resize(2);
  // Worked mapping: (-128, 127) becomes (0, 0) and (127, -128) becomes (255, 255), so x' = x + 128
  // and y' = 127 - y; the third, fourth and sixth fields pass through and the state becomes
  // normal.
  image.frames[0].points = {{-128, 127, 5, 3, 0, 1}, {127, -128, 0, 4, 0, 0}};
  const FrameList frames = IldaToFrames(image);
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_EQ(frames[0].size(), 1u);
  EXPECT_EQ(frames[0][0][0], (Point{0, 0, 5, 3, kStateNormal, 1}));
  EXPECT_EQ(frames[0][0][1], (Point{255, 255, 0, 4, kStateNormal, 0}));
  ASSERT_EQ(frames[1].size(), 1u);
  // A frame with no points still yields one object, and that object is empty.
  EXPECT_TRUE(frames[1][0].empty());
}

TEST(PointReduction, ComparesEachPointWithItsSourceNeighbour) {
  Object line;
  for (int i = 0; i < 10; ++i) line.push_back(Lit(10 + 2 * i, 50));
  Object withRepeat = {Lit(1, 1), Lit(1, 1), Lit(2, 1), Lit(2, 1)};
  struct Case {
    const Object& source;
    int threshold;
    std::size_t kept;
  };
  // A point stays only when its distance from the point before it in the source is strictly
  // greater than what the threshold allows, so ties are dropped; with a step of 2 and threshold 2
  // every point after the first goes.
  const Case cases[] = {
      {line, 5, 1},        // every step of 2 is within 5: only the first point stays
      {line, 1, 10},       // 4 > 1: all stay
      {line, 2, 1},        // 4 is not greater than 4
      {withRepeat, 0, 2},  // threshold 0 drops only exact repeats
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReduceObject(c.source, c.threshold).size(), c.kept) << "threshold " << c.threshold;
  }
  // An empty object gives an empty result whatever the threshold.
  EXPECT_TRUE(ReduceObject({}, 3).empty());
}

TEST(PointReduction, KeptPointsLoseTheirSelection) {
  Object source = {Lit(0, 0), {100, 0, 2, 7, kStateSelected, 1}};
  const Object kept = ReduceObject(source, 10);
  ASSERT_EQ(kept.size(), 2u);
  // Reduction keeps position, kind, colour and last field, and resets only the selected state to
  // normal.
  EXPECT_EQ(kept[1], (Point{100, 0, 2, 7, kStateNormal, 1}));
}

// WriteDrawing saves one object with points at x and x + 1, so the first point's x tells which
// file a frame came from.
class ConvertFiles : public ::testing::Test {
 protected:
  std::filesystem::path WriteDrawing(const std::string& name, int x) {
    const auto path = folder / name;
    EXPECT_TRUE(SaveDrawing(path, Drawing{{Lit(x, 10), Lit(x + 1, 20)}}, 1).ok());
    return path;
  }
  TempFolder folder;
};

TEST_F(ConvertFiles, DrawingsBecomeIldaFramesInOrderSkippingMissingFiles) {
  const std::vector<std::filesystem::path> inputs = {WriteDrawing("a.ddr", 1), folder / "gone.ddr",
                                                     WriteDrawing("b.ddr", 2), WriteDrawing("c.ddr", 3)};
  TILDAimage image;
  ASSERT_TRUE(DrawingsToIlda(inputs, image).ok());
  ASSERT_EQ(image.frames.size(), 3u);
  // Drawing x values 1, 2 and 3 shifted by -128 give -127, -126 and -125; gone.ddr adds no frame,
  // so the three frames stay at indices 0 to 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(image.frames[i].points[0].x, i + 1 - 128);
}

TEST_F(ConvertFiles, MergeKeepsTheFirstFilesFramesFirst) {
  TILDAimage ten, five;
  ten.frames.resize(10);
  five.frames.resize(5);
  for (auto& f : ten.frames) f.points = {Lit(1, 1)};
  for (auto& f : five.frames) f.points = {Lit(2, 2), Lit(3, 3)};
  ASSERT_TRUE(SaveIlda(folder / "ten.ild", ten).ok());
  ASSERT_TRUE(SaveIlda(folder / "five.ild", five).ok());
  TILDAimage merged;
  ASSERT_TRUE(MergeIlda({folder / "ten.ild", folder / "five.ild"}, merged).ok());
  ASSERT_EQ(merged.frames.size(), 15u);
  // Frame 9 is the last of the ten one-point frames and frame 10 the first of the five two-point
  // frames, so the first path's frames come first.
  EXPECT_EQ(merged.frames[9].points.size(), 1u);
  EXPECT_EQ(merged.frames[10].points.size(), 2u);
}

TEST_F(ConvertFiles, FrameListsExpandIntoNumberedDrawings) {
  const FrameList frames = {Drawing{{Lit(1, 1)}}, Drawing{{Lit(2, 2)}}, Drawing{{Lit(3, 3)}}};
  std::vector<std::string> written;
  // Numbering starts at 1, not 0, and written receives the bare names in frame order.
  ASSERT_TRUE(FramesToDrawings(frames, folder.path(), "fire", written).ok());
  EXPECT_EQ(written, (std::vector<std::string>{"fire_Frames_00001.ddr", "fire_Frames_00002.ddr",
                                               "fire_Frames_00003.ddr"}));
  Drawing third;
  ASSERT_TRUE(LoadDrawing(folder / written[2], third, 1).ok());
  EXPECT_EQ(third[0][0].x, 3);
}

TEST_F(ConvertFiles, DrawingsToFrameListMatchesTheFrameListWriter) {
  const auto a = WriteDrawing("a.ddr", 5);
  FrameList frames;
  ASSERT_TRUE(DrawingsToFrameList({a, a}, frames).ok());
  EXPECT_EQ(frames.size(), 2u);
  ASSERT_TRUE(DrawingsToFrameList({}, frames).ok());
  // The empty call must have cleared the two frames from before, leaving only the header line with
  // its CRLF.
  EXPECT_EQ(EncodeFrameList(frames), "[DrawingList]\r\n");
  ASSERT_TRUE(DrawingsToFrameList({folder / "missing.ddr"}, frames).ok());
  EXPECT_TRUE(frames.empty()) << "a missing drawing is skipped, as for ILDA";
}

}  // namespace
}  // namespace daved
