/*
 * Checks the editing rules of a name list, which pairs a vector of names with the index of the
 * current entry, -1 meaning none, together with listing a folder by extension, reselecting a name
 * after a refresh, and the small drawing preview. Each edit is expected to leave the current index
 * on a valid entry, or -1 when the list is empty. The table drives every edit on a fresh copy and
 * compares both names and current index.
 */
#include "convert/name_lists.h"

#include <gtest/gtest.h>

#include "formats/drawing_file.h"
#include "test_support.h"

namespace daved {
namespace {

using Names = std::vector<std::string>;

TEST(NameLists, EditingRules) {
  struct Case {
    const char* what;
    NameList before;
    void (*edit)(NameList&);
    NameList after;
  };
  // Worked cases: InsertNamesInOrder into {X, C} with C current puts A and B before C and leaves
  // the index at 1, now on A; InsertNamesEachAtCurrent inserts each name at the current index in
  // turn, so B lands before A; removing positions {2, 0} from {A, B, C, D} with index 1 leaves {B,
  // D} and index 1, now on D.
  const Case cases[] = {
      {"add appends, the last current", {{"C"}, 0},
       [](NameList& l) { AddNames(l, {"A", "B"}); }, {{"C", "A", "B"}, 2}},
      {"insert keeps the order before the current entry", {{"X", "C"}, 1},
       [](NameList& l) { InsertNamesInOrder(l, {"A", "B"}); }, {{"X", "A", "B", "C"}, 1}},
      {"insert without a current entry goes first", {{"C"}, -1},
       [](NameList& l) { InsertNamesInOrder(l, {"A", "B"}); }, {{"A", "B", "C"}, 0}},
      {"insert into an empty list", {},
       [](NameList& l) { InsertNamesInOrder(l, {"A"}); }, {{"A"}, 0}},
      {"converter insert reverses several", {{"C"}, 0},
       [](NameList& l) { InsertNamesEachAtCurrent(l, {"A", "B"}); }, {{"B", "A", "C"}, 0}},
      {"converter insert into an empty list adds", {},
       [](NameList& l) { InsertNamesEachAtCurrent(l, {"A", "B"}); }, {{"A", "B"}, 1}},
      {"remove the last: the new last is current", {{"A", "B", "C"}, 2}, RemoveCurrent,
       {{"A", "B"}, 1}},
      {"remove the middle: the next takes its place", {{"A", "B", "C"}, 1}, RemoveCurrent,
       {{"A", "C"}, 1}},
      {"remove the only entry", {{"A"}, 0}, RemoveCurrent, {{}, -1}},
      {"remove without a current entry", {{"A"}, -1}, RemoveCurrent, {{"A"}, -1}},
      {"up on the first does nothing", {{"A", "B"}, 0}, MoveCurrentUp, {{"A", "B"}, 0}},
      {"up follows the entry", {{"A", "B"}, 1}, MoveCurrentUp, {{"B", "A"}, 0}},
      {"down on the last does nothing", {{"A", "B"}, 1}, MoveCurrentDown, {{"A", "B"}, 1}},
      {"down without a current entry does nothing", {{"A", "B"}, -1}, MoveCurrentDown,
       {{"A", "B"}, -1}},
      {"down follows the entry", {{"A", "B"}, 0}, MoveCurrentDown, {{"B", "A"}, 1}},
      {"clear", {{"A", "B"}, 1}, ClearNames, {}},
      {"remove selected keeps the current position", {{"A", "B", "C", "D"}, 1},
       [](NameList& l) { RemovePositions(l, {2, 0}); }, {{"B", "D"}, 1}},
      {"remove selected at the end: the new last", {{"A", "B", "C", "D"}, 3},
       [](NameList& l) { RemovePositions(l, {3, 2}); }, {{"A", "B"}, 1}},
      {"remove selected without a current entry keeps one", {{"A", "B"}, -1},
       [](NameList& l) { RemovePositions(l, {1}); }, {{"A"}, 0}},
      {"remove every entry", {{"A", "B"}, 0},
       [](NameList& l) { RemovePositions(l, {0, 1}); }, {{}, -1}},
  };
  // The table is const, so each edit runs on a copy.
  for (const Case& c : cases) {
    NameList list = c.before;
    c.edit(list);
    EXPECT_EQ(list.names, c.after.names) << c.what;
    EXPECT_EQ(list.current, c.after.current) << c.what;
  }
}

TEST(NameLists, FolderListsItsExtensionIgnoringCaseAndReselects) {
  testing::TempFolder folder;
  for (const char* name : {"b.ddr", "A.DDR", "c.ild", "d.ddr.bak"}) {
    // Each file gets one byte so it exists as a regular file.
    std::ofstream(folder / name) << "x";
  }
  std::filesystem::create_directory(folder / "sub.ddr");
  // The match ignores case, "d.ddr.bak" is left out because only the end of the name counts, and
  // the directory "sub.ddr" is not a file.
  EXPECT_EQ(FilesInFolder(folder.path(), ".ddr"), (Names{"A.DDR", "b.ddr"}));
  // An empty extension lists all four files, still without the directory.
  EXPECT_EQ(FilesInFolder(folder.path(), "").size(), 4u);
  EXPECT_TRUE(FilesInFolder(folder / "missing", ".ddr").empty());

  // A name no longer present selects the first entry, and an empty list gives -1.
  EXPECT_EQ(ReselectName({"a", "b"}, "b"), 1);
  EXPECT_EQ(ReselectName({"a", "b"}, "gone"), 0);
  EXPECT_EQ(ReselectName({}, "gone"), -1);
}

TEST(NameLists, PreviewDrawsAtHalfScaleAndCounts) {
  testing::TempFolder folder;
  // Two objects: a line from (10, 10) to (200, 10) and a dot at (100, 100), three points in all.
  const Drawing drawing = {{{10, 10, kVertex, 1, 0, 0}, {200, 10, kVertex, 1, 0, 0}},
                           {{100, 100, kDot, 2, 0, 0}}};
  ASSERT_TRUE(SaveDrawing(folder / "a.ddr", drawing, 1).ok());
  const DrawingPreview preview = PreviewDrawing(folder / "a.ddr");
  ASSERT_TRUE(preview.status.ok());
  EXPECT_EQ(preview.points, 3u);
  EXPECT_EQ(preview.picture.size(), QSize(128, 128));
  // At half scale the line runs from (5, 5) to (100, 5), so (50, 5) lies on it.
  EXPECT_NE(preview.picture.pixelColor(50, 5), QColor(Qt::black)) << "the line at half scale";

  // A missing file gives a failing status rather than an empty preview.
  EXPECT_FALSE(PreviewDrawing(folder / "missing.ddr").status.ok());
}

}  // namespace
}  // namespace daved
