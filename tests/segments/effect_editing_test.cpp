// The effect editor's list buttons, value boxes and file naming, without a window.

#include "segments/effect_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

using Lines = std::vector<std::string>;

TEST(EffectLineList, ButtonsMoveTheSelectionAsTheListChanges) {
  struct Case {
    const char* what;
    Lines lines;
    int selected;
    void (EffectLineList::*op)();
    Lines wantLines;
    int wantSelected;
  };
  const Lines abc = {"a", "b", "c"};
  const Case cases[] = {
      {"up", abc, 1, &EffectLineList::MoveUp, {"b", "a", "c"}, 0},
      {"up from the top", abc, 0, &EffectLineList::MoveUp, abc, 0},
      {"up without selection", abc, -1, &EffectLineList::MoveUp, abc, -1},
      {"down", abc, 1, &EffectLineList::MoveDown, {"a", "c", "b"}, 2},
      {"down from the bottom", abc, 2, &EffectLineList::MoveDown, abc, 2},
      {"down without selection", abc, -1, &EffectLineList::MoveDown, abc, -1},
      {"remove keeps the index", abc, 1, &EffectLineList::Remove, {"a", "c"}, 1},
      {"remove the last selects the one before", abc, 2, &EffectLineList::Remove, {"a", "b"}, 1},
      {"remove the only line", {"a"}, 0, &EffectLineList::Remove, {}, -1},
      {"remove without selection", abc, -1, &EffectLineList::Remove, abc, -1},
      {"clear", abc, 1, &EffectLineList::Clear, {}, -1},
  };
  for (const Case& c : cases) {
    EffectLineList list{c.lines, c.selected};
    (list.*c.op)();
    EXPECT_EQ(list.lines, c.wantLines) << c.what;
    EXPECT_EQ(list.selected, c.wantSelected) << c.what;
  }
}

TEST(EffectLineList, AddAndInsertSelectTheFirstLineWhenNoneWas) {
  EffectLineList list;
  list.Add("a");
  EXPECT_EQ(list.selected, 0);
  list.Add("b");
  EXPECT_EQ(list.lines, (Lines{"a", "b"}));
  EXPECT_EQ(list.selected, 0);  // Aggiungi leaves a selection where it was
  list.selected = 1;
  list.Insert("c");  // before the selected line, which it now is
  EXPECT_EQ(list.lines, (Lines{"a", "c", "b"}));
  EXPECT_EQ(list.selected, 1);
  list.selected = -1;
  list.Insert("d");  // no selection: at the top
  EXPECT_EQ(list.lines, (Lines{"d", "a", "c", "b"}));
  EXPECT_EQ(list.selected, 0);
}

TEST(EffectEditing, CaptionsComeOffForStoringAndBackForListing) {
  const Lines stored = {"hb:128", "ro:128,128,200", "xx:1", "sd:1,2,3"};
  const Lines listed = ListedEffectLines(stored);
  EXPECT_EQ(listed, (Lines{"hb:128(horizontal move)", "ro:128,128,200(rotate)", "xx:1",
                           "sd:1,2,3(slow draw)"}));
  EXPECT_EQ(StoredEffectLines(listed), stored);
}

TEST(EffectEditing, AValueBoxCommitsOnlyNumbersUpTo255) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"0", 0}, {"255", 255}, {"007", 7}, {"0000000000200", 200}, {"256", 77},
               {"300", 77}, {"", 77}, {"99999999999999999999", 77}, {"1a", 77}, {"-5", 77}};
  for (const auto& c : cases) EXPECT_EQ(CommittedTrackValue(c.text, 77), c.want) << c.text;
}

TEST(EffectEditing, TheNameBoxGivesTheFileNameAndWhatTheBoxKeeps) {
  const struct {
    const char* typed;
    const char* file;
    const char* box;
    const char* error;
  } cases[] = {
      {"MyEffect1", "MyEffect1.ect", "MyEffect1", ""},
      {"Test.ECT", "Test.ECT", "Test", ""},
      {"wave.ect", "wave.ect", "wave", ""},
      {"wave.ect.ect", "wave.ect.ect", "wave.ect", ""},
      {"onda.txt", "onda.txt.ect", "onda.txt", ""},
      {"效果", "效果.ect", "效果", ""},
      {"", "", "", kNoEffectNameMessage},
      {".ect", "", "", kBadEffectNameMessage},
      {".ECT", "", "", kBadEffectNameMessage},
      {"../up", "", "", kBadEffectNameMessage},
      {"a\\b.ect", "", "", kBadEffectNameMessage},
  };
  for (const auto& c : cases) {
    const EffectFileName name = ChooseEffectFileName(c.typed);
    EXPECT_EQ(name.fileName, c.file) << c.typed;
    EXPECT_EQ(name.boxName, c.box) << c.typed;
    EXPECT_EQ(name.error, c.error) << c.typed;
  }
}

TEST(EffectEditing, AnExistingFileIsFoundIgnoringCaseAndKeepsItsName) {
  testing::TempFolder folder;
  ASSERT_TRUE(SaveLines(folder / "test.ect", {"EffectName=test.ect"}).ok());
  const EffectFileTarget found = FindEffectFileTarget(folder.path(), "Test.ECT");
  EXPECT_TRUE(found.exists);
  EXPECT_EQ(found.path, folder / "test.ect");
  const EffectFileTarget fresh = FindEffectFileTarget(folder.path(), "other.ect");
  EXPECT_FALSE(fresh.exists);
  EXPECT_EQ(fresh.path, folder / "other.ect");
}

TEST(EffectEditing, TheFileHoldsTheNameAndTheLinesWithoutCaptions) {
  testing::TempFolder home;
  const auto path = home / "Effect" / "Test.ECT";  // the folder is made when missing
  ASSERT_TRUE(WriteEffectFile(path, "Test", {"hb:64(horizontal move)", "co:9(color)"}).ok());
  EXPECT_EQ(testing::FileBytes(path), "EffectName=Test.ect\r\nhb:64\r\nco:9\r\n");
}

TEST(EffectEditing, AFailedWriteSaysSo) {
  testing::TempFolder home;
  std::filesystem::create_directories(home / "Effect" / "busy.ect");  // a folder in the way
  EXPECT_FALSE(WriteEffectFile(home / "Effect" / "busy.ect", "busy", {"hb:1"}).ok());
}

}  // namespace
}  // namespace daved
