/*
 * Tests the segment reader and writer, which keep a segment as text lines under [SectionContent],
 * [DrawingList] and [EffectList]. ParseSegment and LoadSegment turn each content row into a
 * TSectionRecord holding its own copy of the drawing it names. ParseSegmentContent and
 * LoadSegmentContent keep rows, drawing texts by number and effects as plain strings, which
 * SaveSegment and SegmentLines write back, and SegmentDuration sums only the time cells. On bad
 * input the readers stop with an error, and reached counts the lines before the bad one; what came
 * earlier is kept.
 */
#include "formats/segment_file.h"

#include <gtest/gtest.h>

#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

using daved::testing::TempFolder;

// "10,20,2,4,0,1|30,40,2,4,0,128|": one object from (10,20) blank to (30,40) lit.
const char* const kLineText = "10,20,2,4,0,1|30,40,2,4,0,128|";
// Each point is x, y, kind, colour, state and a last field whose bit 0 gives blank. Kind 2 reads
// as kVertex and 3 as kDot, and the last point of each object carries 128 (129 when blank).
const Drawing kLineDrawing = {
    {{10, 20, kVertex, 4, kStateNormal, 1}, {30, 40, kVertex, 4, kStateNormal, 0}}};
const char* const kDotText = "128,128,3,7,0,129|";
const Drawing kDotDrawing = {{{128, 128, daved::kDot, 7, kStateNormal, 1}}};

// Reports a failed read but goes on, returning an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes).ok()) << path;
  return bytes;
}

// The ASSERT returns only from this helper, so a caller carries on after a failed write.
void WriteText(const std::filesystem::path& path, std::string_view bytes) {
  ASSERT_TRUE(WriteFileAtomically(path, bytes).ok()) << path;
}

TEST(SegmentRows, CellsAreSplitAtBars) {
  struct Case {
    std::string row;
    std::string drawing;
    int32_t time;
    std::string effect;
    int32_t colourMode;
  };
  const Case cases[] = {
      {"3|25||257|", "3", 25, "", 257},
      {"0|40|wave.ect|257|", "0", 40, "wave.ect", 257},
      {"1|2|e|4|extra|99|", "1", 2, "e", 4},  // only four cells are read
      {"7|15", "7", 15, "", 0},               // the last bar may be missing
      {"|||", "", 0, "", 0},
      {"", "", 0, "", 0},
      {"x| 12|null|-3", "x", 12, "null", -3},
  };
  // Cells are drawing, time, effect and colour mode in that order. Empty or missing number cells
  // read as 0, a space before a number is accepted, effect text such as null is kept as it is, and
  // cells past the fourth are ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::vector<TSectionRecord> rows;
    // A [DrawingList] line must follow, or no rows come back.
    ASSERT_TRUE(ParseSegment({"[SectionContent]", c.row, "[DrawingList]"}, rows).ok());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].drawingNumber, c.drawing);
    EXPECT_EQ(rows[0].time, c.time);
    EXPECT_EQ(rows[0].effectName, c.effect);
    EXPECT_EQ(rows[0].colourMode, c.colourMode);
  }
}

TEST(SegmentRows, EachRowGetsItsOwnCopyOfTheDrawingItNames) {
  // Lines after [EffectList] are not taken as drawing text, so drawing 0 is kLineText alone.
  const std::vector<std::string> lines = {
      "[SectionContent]", "0|10|wave.ect|257|", "2|20||257|", "0|30||2|", "|40||0|",  //
      "[DrawingList]", "DrawingName=0", kLineText,                                    //
      "[EffectList]", "EffectName=wave.ect", "hb:10",
  };
  // Five rows before parsing and four after: the output is replaced, not appended to.
  std::vector<TSectionRecord> rows(5);
  ASSERT_TRUE(ParseSegment(lines, rows).ok());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].drawing, kLineDrawing);
  EXPECT_TRUE(rows[1].drawing.empty());  // drawing 2 is not in the list
  EXPECT_EQ(rows[2].drawing, kLineDrawing);
  EXPECT_TRUE(rows[3].drawing.empty());  // no number
  // Rows 0 and 2 name the same drawing but hold separate copies of it.
  EXPECT_NE(&rows[0].drawing[0][0], &rows[2].drawing[0][0]);
  EXPECT_EQ(rows[3].time, 40);
}

TEST(SegmentRows, WithoutADrawingListThereAreNoRows) {
  std::vector<TSectionRecord> rows(2);
  // Rows are cleared even when no rows result, and an empty input gives none as well.
  EXPECT_TRUE(ParseSegment({"[SectionContent]", "0|10||257|"}, rows).ok());
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(ParseSegment({}, rows).ok());
  EXPECT_TRUE(rows.empty());
}

TEST(SegmentRows, ADrawingNameOnTheLastLineNamesAnEmptyDrawing) {
  std::vector<TSectionRecord> rows;
  ASSERT_TRUE(
      ParseSegment({"[SectionContent]", "0|1||0|", "[DrawingList]", "DrawingName=0"}, rows).ok());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].drawing.empty());
}

TEST(SegmentRows, BadNumberStopsAndKeepsTheRowsBefore) {
  struct Case {
    std::string badRow;
    std::string text;
  };
  const Case cases[] = {
      {"1|2x||0|", "2x"}, {"1|3||auto|", "auto"}, {"1|99999999999||0|", "99999999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.badRow);
    std::vector<TSectionRecord> rows;
    // The bad cell stops reading at line index 2. The row before it is kept and still gets drawing
    // 0, which lies past the bad line, while later rows are dropped; 99999999999 does not fit in
    // 32 bits.
    const Status status = ParseSegment({"[SectionContent]", "0|10||257|", c.badRow, "0|5||257|",
                                        "[DrawingList]", "DrawingName=0", kDotText},
                                       rows);
    EXPECT_EQ(status.error, "'" + c.text + "' non è un valore intero valido");
    EXPECT_EQ(status.reached, 2u);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].drawing, kDotDrawing);
  }
}

TEST(SegmentRows, BadDrawingTextStopsAtItsLine) {
  std::vector<TSectionRecord> rows;
  // Row 0 names drawing 1 and gets it. Row 1 names drawing 0, whose kind field is zz, so reading
  // stops with reached at that text's line index, 5, and only row 0 remains.
  const Status status =
      ParseSegment({"[SectionContent]", "1|10||257|", "0|5||257|", "[DrawingList]", "DrawingName=0",
                    "1,2,zz,4,0,0|", "DrawingName=1", kDotText},
                   rows);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.reached, 5u);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].drawing, kDotDrawing);
}

TEST(SegmentFile, LoadReadsLineFeedFilesAndKeepsRowsWhenMissing) {
  TempFolder folder;
  WriteText(folder / "lf.sec",
            std::string("[SectionContent]\n0|10||257|\n[DrawingList]\nDrawingName=0\n") + kDotText +
                "\n[EffectList]\n");
  std::vector<TSectionRecord> rows;
  ASSERT_TRUE(LoadSegment(folder / "lf.sec", rows).ok());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].drawing, kDotDrawing);

  // A missing file fails and leaves the rows from the earlier load in place.
  EXPECT_FALSE(LoadSegment(folder / "missing.sec", rows).ok());
  EXPECT_EQ(rows.size(), 1u);
}

TEST(SegmentDuration, SumsTheTimeCells) {
  TempFolder folder;
  WriteText(folder / "a.sec",
            "[SectionContent]\r\n0|10||257|\r\n1|||257|\r\n2|15|x|0|\r\n[DrawingList]\r\n"
            "DrawingName=0\r\n\r\n[EffectList]\r\n");
  // Starts at -1 so that the check shows the value is overwritten.
  int64_t duration = -1;
  ASSERT_TRUE(SegmentDuration(folder / "a.sec", duration).ok());
  // 10 + 0 for the empty cell + 15 = 25.
  EXPECT_EQ(duration, 25);

  // Only the time cell is read; the drawings are not.
  WriteText(
      folder / "big.sec",
      "[SectionContent]\n0|2147483647|x|y|\n0|2147483647||0|\n[DrawingList]\nDrawingName=0\nbad\n");
  ASSERT_TRUE(SegmentDuration(folder / "big.sec", duration).ok());
  // The sum is kept in int64_t, so two int32 maxima add up without wrapping.
  EXPECT_EQ(duration, 2 * int64_t(2147483647));

  WriteText(folder / "bad.sec", "[SectionContent]\n0|10||0|\n0|ten||0|\n[DrawingList]\n");
  const Status status = SegmentDuration(folder / "bad.sec", duration);
  EXPECT_EQ(status.error, "'ten' non è un valore intero valido");
  // reached is the bad row's line index, 2.
  EXPECT_EQ(status.reached, 2u);

  EXPECT_FALSE(SegmentDuration(folder / "missing.sec", duration).ok());
}

TEST(SegmentContent, DrawingNumbersPlaceDrawingsAndGapsStayEmpty) {
  SegmentContent content;
  content.rows = {{"old", "", "", ""}};
  const Status status = ParseSegmentContent(
      {"[SectionContent]", "3|25||257|", "0|40|wave.ect", "[DrawingList]", "DrawingName=3",
       kDotText, "DrawingName=0", kLineText, "[EffectList]", "EffectName=wave.ect", "hb:10"},
      content);
  ASSERT_TRUE(status.ok()) << status.error;
  using Row = std::array<std::string, 4>;
  // Row cells stay text and a missing colour cell is an empty string; the old row is gone.
  EXPECT_EQ(content.rows, (std::vector<Row>{{"3", "25", "", "257"}, {"0", "40", "wave.ect", ""}}));
  // DrawingName=3 and DrawingName=0 fill slots 3 and 0, and the gaps at 1 and 2 hold empty
  // strings.
  EXPECT_EQ(content.drawings, (std::vector<std::string>{kLineText, "", "", kDotText}));
  ASSERT_EQ(content.effects.size(), 1u);
  EXPECT_EQ(content.effects[0].name, "wave.ect");
  EXPECT_EQ(content.effects[0].lines, std::vector<std::string>{"hb:10"});
}

TEST(SegmentContent, AnEmptyFileGivesOneEmptyDrawing) {
  SegmentContent content;
  ASSERT_TRUE(ParseSegmentContent({}, content).ok());
  EXPECT_TRUE(content.rows.empty());
  // With nothing to read, the drawing list still holds drawing 0, empty.
  EXPECT_EQ(content.drawings, std::vector<std::string>{""});
  EXPECT_TRUE(content.effects.empty());
}

TEST(SegmentContent, BadOrHugeDrawingNumbersStopTheReader) {
  struct Case {
    std::string nameLine;
    std::string error;
  };
  const Case cases[] = {
      {"DrawingName=two", "'two' non è un valore intero valido"},
      {"DrawingName=-1", "drawing number -1 is out of range"},
      // One line must not make the list grow by two thousand million drawings.
      {"DrawingName=2000000000", "drawing number 2000000000 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameLine);
    SegmentContent content;
    const Status status =
        ParseSegmentContent({"[SectionContent]", "0|1||0|", "[DrawingList]", "DrawingName=0",
                             kDotText, c.nameLine, kLineText, "[EffectList]", "EffectName=a.ect"},
                            content);
    // Drawing numbers must be whole and not negative, and 2000000000 is refused rather than
    // growing the list to that size. Reading stops at line index 5, keeping the row and drawing 0
    // and reading no effects.
    EXPECT_EQ(status.error, c.error);
    EXPECT_EQ(status.reached, 5u);
    EXPECT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.drawings, std::vector<std::string>{kDotText});
    EXPECT_TRUE(content.effects.empty());
  }
}

TEST(SegmentFile, WritesTheLayoutWithoutTrailingEmptyDrawings) {
  TempFolder folder;
  SegmentContent content;
  content.rows = {{"0", "40", "wave.ect", "257"}, {"", "0", "", "0"}};
  content.drawings = {kLineText, "", kDotText, "", ""};
  content.effects = {{"wave.ect", {"hb:10", "ro:128,128,5"}}};
  ASSERT_TRUE(SaveSegment(folder / "s.sec", content).ok());
  // Lines end in CR LF, each row is its four cells joined by bars with a trailing bar, and an
  // empty drawing inside the list is written as an empty line. Drawings 3 and 4 are dropped
  // because they are trailing empties.
  const std::string expected =
      std::string("[SectionContent]\r\n0|40|wave.ect|257|\r\n|0||0|\r\n") +
      "[DrawingList]\r\nDrawingName=0\r\n" + kLineText +
      "\r\nDrawingName=1\r\n\r\nDrawingName=2\r\n" + kDotText +
      "\r\n[EffectList]\r\nEffectName=wave.ect\r\nhb:10\r\nro:128,128,5\r\n";
  EXPECT_EQ(ReadText(folder / "s.sec"), expected);
}

TEST(SegmentFile, AllEmptyDrawingListKeepsOneDrawing) {
  for (const std::vector<std::string>& drawings :
       {std::vector<std::string>{}, std::vector<std::string>{"", "", ""}}) {
    SegmentContent content;
    content.drawings = drawings;
    // No rows and no effects leave only the section headers, and drawing 0 is still written, as an
    // empty line.
    EXPECT_EQ(SegmentLines(content),
              (std::vector<std::string>{"[SectionContent]", "[DrawingList]", "DrawingName=0", "",
                                        "[EffectList]"}));
  }
}

TEST(SegmentFile, SavedSegmentReadsBackAsContentAndAsRows) {
  TempFolder folder;
  SegmentContent content;
  content.rows = {{"1", "40", "wave.ect", "257"}, {"0", "10", "null", "2"}};
  content.drawings = {kLineText, kDotText};
  content.effects = {{"wave.ect", {"hb:10"}}, {"spin.ect", {"ro:128,128,5", "co:1"}}};
  ASSERT_TRUE(SaveSegment(folder / "round.sec", content).ok());

  SegmentContent again;
  ASSERT_TRUE(LoadSegmentContent(folder / "round.sec", again).ok());
  EXPECT_EQ(again.rows, content.rows);
  EXPECT_EQ(again.drawings, content.drawings);
  ASSERT_EQ(again.effects.size(), 2u);
  EXPECT_EQ(again.effects[1].name, "spin.ect");
  EXPECT_EQ(again.effects[1].lines, content.effects[1].lines);

  std::vector<TSectionRecord> rows;
  ASSERT_TRUE(LoadSegment(folder / "round.sec", rows).ok());
  ASSERT_EQ(rows.size(), 2u);
  // Row 0 names drawing 1, so LoadSegment gives it kDotDrawing.
  EXPECT_EQ(rows[0].drawing, kDotDrawing);
  EXPECT_EQ(rows[0].effectName, "wave.ect");
  EXPECT_EQ(rows[1].drawing, kLineDrawing);
  EXPECT_EQ(rows[1].colourMode, 2);

  int64_t duration = 0;
  ASSERT_TRUE(SegmentDuration(folder / "round.sec", duration).ok());
  // The time cells sum to 40 + 10 = 50.
  EXPECT_EQ(duration, 50);
}

}  // namespace
}  // namespace daved
