// Play rows from the segment editor's cells and drawing list.

#include "segments/play_rows.h"

#include <gtest/gtest.h>

namespace daved {
namespace {

TEST(BuildPlayRowsTest, ReadsEachRowsCellsAndItsOwnCopyOfTheDrawing) {
  SegmentContent content;
  // Two objects: a new one starts after a point whose last field is 128 or 129; 1 and 129
  // blank a point.
  content.drawings = {"10,20,2,1,0,1|30,40,0,2,0,128|50,60,3,4,0,129|", ""};
  content.rows = {{"0", "40", "wave.ect", "257"}, {"0", "5", "null", "2"}};
  const std::vector<TSectionRecord> rows = BuildPlayRows(content);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].drawingNumber, "0");
  EXPECT_EQ(rows[0].time, 40);
  EXPECT_EQ(rows[0].effectName, "wave.ect");
  EXPECT_EQ(rows[0].colourMode, 257);
  const Drawing expected = {{{10, 20, 2, 1, 0, 1}, {30, 40, 0, 2, 0, 0}}, {{50, 60, 3, 4, 0, 1}}};
  EXPECT_EQ(rows[0].drawing, expected);
  EXPECT_EQ(rows[1].drawing, expected);
  EXPECT_NE(rows[0].drawing[0].data(), rows[1].drawing[0].data()) << "each row owns its copy";
}

TEST(BuildPlayRowsTest, CellsThatAreNotNumbersGiveZeroOrNoDrawing) {
  SegmentContent content;
  content.drawings = {"10,20,0,1,0,128|", "30,40,0,1,0,128|"};
  struct Case {
    std::array<std::string, 4> cells;
    int32_t time, mode;
    bool drawn;
  } cases[] = {
      {{"1", "25", "", "257"}, 25, 257, true},
      {{"", "25", "", "257"}, 25, 257, false},    // empty "Numeri"
      {{"2", "25", "", "257"}, 25, 257, false},   // beyond the list
      {{"-1", "25", "", "257"}, 25, 257, false},  // would index before the list
      {{"uno", "25", "", "257"}, 25, 257, false},
      {{"0", "tanto", "", "rosso"}, 0, 0, true},
      {{"0", "", "", ""}, 0, 0, true},
      {{"0", "99999999999", "", "1.5"}, 0, 0, true},
  };
  for (const Case& c : cases) {
    content.rows = {c.cells};
    const std::vector<TSectionRecord> rows = BuildPlayRows(content);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].time, c.time) << c.cells[1];
    EXPECT_EQ(rows[0].colourMode, c.mode) << c.cells[3];
    EXPECT_EQ(!rows[0].drawing.empty(), c.drawn) << c.cells[0];
  }
}

}  // namespace
}  // namespace daved
