/*
 * Checks the converter's text rules for sizes and new file names, the ILDA preview picture, the
 * paging and reduction of the ILD to ilf session, and frame-list writing around missing drawings
 * and cancellation. The session holds an unchanged source list and a working copy, shows frames
 * twenty to a page, and reduces the selected frame or all frames from the source. Writing numbered
 * drawings asks a callback after each file and stops when it returns false, still reporting
 * success.
 */
#include "convert/converter_rules.h"

#include <gtest/gtest.h>

#include "convert/conversions.h"
#include "convert/ild_to_ilf_session.h"
#include "formats/drawing_file.h"
#include "test_support.h"

namespace daved {
namespace {

namespace fs = std::filesystem;

// Each case pins the exact rendering: plain bytes below 1024, otherwise a scaled value with the
// exact byte count in parentheses, including the single-precision and cut-not-rounded cases noted
// beside them.
TEST(ConverterRules, SizeText) {
  const std::pair<std::uintmax_t, const char*> cases[] = {
      {0, "0 Byte"},
      {1023, "1023 Byte"},
      {1024, "1 KB(1024 Byte)"},
      {1025, "1.00 KB(1025 Byte)"},
      {1536, "1.5 KB(1536 Byte)"},
      {1048575, "1023.99 KB(1048575 Byte)"},
      {1048576, "1024 KB(1048576 Byte)"},
      {1049600, "1.00 MB(1049600 Byte)"},
      {16777217, "16 MB(16777217 Byte)"},  // 16.00000095 is 16 in single precision
      {2096103, "1.99 MB(2096103 Byte)"},  // 1.998999..., cut, not rounded
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
  // The label form drops the byte count in parentheses.
  EXPECT_EQ(SizeLabelText(1536), "1.5 KB");
  EXPECT_EQ(SizeLabelText(100), "100 Byte");
}

TEST(ConverterRules, Names) {
  EXPECT_EQ(NameStem("fire.ild"), "fire");
  // Only the last extension is removed, and a name that is nothing but an extension leaves an
  // empty stem.
  EXPECT_EQ(NameStem("a.b.ild"), "a.b");
  EXPECT_EQ(NameStem(".ild"), "");
  EXPECT_EQ(NameStem("plain"), "plain");

  // Spaces around the typed text are trimmed, the extension is added unless present ignoring case,
  // blank text gives an empty name with no error, and a separator or a dot-only name gives an
  // empty name with kInvalidNameMessage.
  const std::tuple<const char*, const char*, const char*> typed[] = {
      {"  NewImage ", "NewImage.ild", ""},
      {"Show.ILD", "Show.ILD", ""},
      {"   ", "", ""},
      {"a/b", "", kInvalidNameMessage},
      {"a\\b", "", kInvalidNameMessage},
      {"..", "", kInvalidNameMessage},
      {" . ", "", kInvalidNameMessage},
  };
  for (const auto& [text, name, error] : typed) {
    const NewFileName made = MakeNewFileName(text, ".ild");
    EXPECT_EQ(made.name, name) << text;
    EXPECT_EQ(made.error, error) << text;
  }
  // Unlike MakeNewFileName, this comparison is case-sensitive, so "x.DDR" gains ".ddr".
  EXPECT_EQ(WithExactExtension("x.DDR", ".ddr"), "x.DDR.ddr");
  EXPECT_EQ(WithExactExtension("x.ddr", ".ddr"), "x.ddr");
}

TEST(ConverterRules, IldaPreviewPlacesPointsAtHalfScale) {
  TILDAframe frame;
  // Worked mapping onto the 128 by 128 picture: x' = (x + 128) / 2 and y' = (127 - y) / 2, so
  // (-128, 127) lands at (0, 0), (126, 127) at (127, 0) and (126, -128) at (127, 127); a last
  // field of 1 marks a blank point.
  frame.points = {{-128, 127, 0, 1, 0, 1}, {126, 127, 0, 1, 0, 0}, {126, -128, 0, 1, 0, 1}};
  const QImage picture = IldaPreviewPicture(frame);
  EXPECT_EQ(picture.size(), QSize(128, 128));
  EXPECT_NE(picture.pixelColor(64, 0), QColor(Qt::black)) << "the lit line from (0,0) to (127,0)";
  EXPECT_EQ(picture.pixelColor(127, 64), QColor(Qt::black)) << "the blank move is not drawn";
  EXPECT_NE(picture.pixelColor(127, 127), QColor(Qt::black)) << "the blank point's circle";
}

// Points start selected so that tests can see the session reset them to normal.
Drawing LineOf(int points, int step) {
  Object line;
  for (int i = 0; i < points; ++i) line.push_back({10 + step * i, 50, kVertex, 1, kStateSelected, 0});
  return {line};
}

// 45 frames at 20 a page give pages 0, 1 and 2; NextPage stops at the last page, slot 0 on page 2
// is frame 40, and slot 5 would be frame 45, which does not exist.
TEST(IldToIlf, PagesOf20) {
  IldToIlfSession session;
  session.Prepare(FrameList(45, LineOf(3, 2)));
  EXPECT_EQ(session.lastPage(), 2);
  session.NextPage();
  session.NextPage();
  session.NextPage();
  EXPECT_EQ(session.page(), 2);
  EXPECT_EQ(session.FrameAt(0), 40u);
  EXPECT_EQ(session.FrameAt(4), 44u);
  EXPECT_FALSE(session.FrameAt(5));
  EXPECT_EQ(session.working()[0][0][0].state, kStateNormal) << "working frames start in state 0";

  session.Prepare(FrameList(21, LineOf(3, 2)));
  // Page 2 is kept but limited to the new last page, 1, since 21 frames fill two pages.
  EXPECT_EQ(session.page(), 1) << "kept, limited to the new last page";
  session.Prepare({});
  // With no frames there is no last page, and the current page falls back to 0.
  EXPECT_EQ(session.lastPage(), -1);
  EXPECT_EQ(session.page(), 0);
}

TEST(IldToIlf, ReductionAlwaysStartsFromTheSource) {
  IldToIlfSession session;
  session.Prepare({LineOf(10, 2), LineOf(10, 2)});
  // Steps are 2 apart, so thresholds 0 and 1 keep all ten points and 5 keeps only the first.
  const std::pair<int, std::size_t> cases[] = {{0, 10}, {1, 10}, {5, 1}};
  for (const auto& [threshold, kept] : cases) {
    session.SetThreshold(threshold);
    ASSERT_TRUE(session.ReduceSelected());
    EXPECT_EQ(session.working()[0][0].size(), kept) << threshold;
  }
  session.SetThreshold(10);
  session.ReduceAll();
  session.SetThreshold(3);
  session.ReduceAll();
  EXPECT_EQ(session.working()[1], session.working()[0]);
  EXPECT_EQ(session.working()[1][0].size(), 1u);
  EXPECT_EQ(session.source()[0][0].size(), 10u) << "the source is never changed";
  session.SelectSlot(5);
  // Only two frames were prepared, so slot 5 holds none and ReduceSelected reports false.
  EXPECT_FALSE(session.ReduceSelected()) << "an empty slot";
}

TEST(ConvertFrameList, MissingDrawingsAreSkippedAndNumbersStayConsecutive) {
  testing::TempFolder folder;
  ASSERT_TRUE(SaveDrawing(folder / "a.ddr", LineOf(2, 5), 1).ok());
  ASSERT_TRUE(SaveDrawing(folder / "c.ddr", LineOf(3, 5), 1).ok());
  FrameList frames;
  ASSERT_TRUE(DrawingsToFrameList({folder / "a.ddr", folder / "b.ddr", folder / "c.ddr"}, frames).ok());
  ASSERT_EQ(frames.size(), 2u);
  const std::string text = EncodeFrameList(frames);
  // Frames are numbered from 0, so the two kept frames are 0 and 1; had the missing b.ddr kept its
  // place, c.ddr would have been number 2.
  EXPECT_NE(text.find("DrawingName=1\r\n"), std::string::npos);
  EXPECT_EQ(text.find("DrawingName=2"), std::string::npos);

  std::vector<std::string> written;
  std::size_t asked = 0;
  // The callback receives the count written so far; it returns false once two are written, so
  // writing stops after two of the five files and the result is still ok.
  ASSERT_TRUE(FramesToDrawings(FrameList(5, LineOf(1, 1)), folder.path(), "x", written,
                               [&](std::size_t done) { return ++asked, done < 2; })
                  .ok());
  EXPECT_EQ(written, (std::vector<std::string>{"x_Frames_00001.ddr", "x_Frames_00002.ddr"}));
  EXPECT_EQ(FirstExistingNumberedDrawing(folder.path(), "x", 5), "x_Frames_00001.ddr");
  // Nothing named with the "y" stem exists, so the result is empty.
  EXPECT_FALSE(FirstExistingNumberedDrawing(folder.path(), "y", 5));
}

}  // namespace
}  // namespace daved
