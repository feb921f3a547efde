// The effect editor's "Aggiungi", value boxes and file naming, without a window.

#include "segments/effect_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

using Lines = std::vector<std::string>;

// A line added to an empty list becomes current. After that, adding lines keeps whatever index is
// current.
TEST(EffectEditing, AggiungiAppendsAndMakesTheFirstLineCurrentWhenNoneWas) {
  NameList list;
  AddEffectLine(list, "a");
  EXPECT_EQ(list, (NameList{{"a"}, 0}));
  AddEffectLine(list, "b");
  EXPECT_EQ(list, (NameList{{"a", "b"}, 0}));  // a current line stays current
  list.current = 1;
  AddEffectLine(list, "c");
  EXPECT_EQ(list, (NameList{{"a", "b", "c"}, 1}));
}

TEST(EffectEditing, CaptionsComeOffForStoringAndBackForListing) {
  // Known codes get a caption in brackets when listed and lose it again when stored. The unknown
  // code "xx" stays as it is both ways.
  const Lines stored = {"hb:128", "ro:128,128,200", "xx:1", "sd:1,2,3"};
  const Lines listed = ListedEffectLines(stored);
  EXPECT_EQ(listed, (Lines{"hb:128(horizontal move)", "ro:128,128,200(rotate)", "xx:1",
                           "sd:1,2,3(slow draw)"}));
  EXPECT_EQ(StoredEffectLines(listed), stored);
}

// The text is committed only if every character is a digit and the value is at most 255; otherwise
// the old value, 77, stays. Leading zeros are allowed, while signs, letters, empty text and
// numbers too long to fit all fall back.
TEST(EffectEditing, AValueBoxCommitsOnlyNumbersUpTo255) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"0", 0}, {"255", 255}, {"007", 7}, {"0000000000200", 200}, {"256", 77},
               {"300", 77}, {"", 77}, {"99999999999999999999", 77}, {"1a", 77}, {"-5", 77}};
  for (const auto& c : cases) EXPECT_EQ(CommittedTrackValue(c.text, 77), c.want) << c.text;
}

// ".ect" is added unless the name already ends in it, in any case; the box keeps the name less one
// final ".ect". An empty name gets its own message. A name that is only the extension, or holds
// ".." or a backslash, is refused with no file name and no box text.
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
  // Each case reports the typed text, so a failure names the input.
  for (const auto& c : cases) {
    const EffectFileName name = ChooseEffectFileName(c.typed);
    EXPECT_EQ(name.fileName, c.file) << c.typed;
    EXPECT_EQ(name.boxName, c.box) << c.typed;
    EXPECT_EQ(name.error, c.error) << c.typed;
  }
}

// An existing file matched without regard to case keeps its name on disk, test.ect, not the typed
// Test.ECT. An unmatched name gives a path under the typed name with `exists` false.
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
  // The Effect folder does not exist yet, and the write must make it.
  ASSERT_TRUE(WriteEffectFile(path, "Test", {"hb:64(horizontal move)", "co:9(color)"}).ok());
  // The header is the box name with a lowercase ".ect" even though the path ends in ".ECT". Each
  // line ends in CR LF and has its caption stripped.
  EXPECT_EQ(testing::FileBytes(path), "EffectName=Test.ect\r\nhb:64\r\nco:9\r\n");
}

TEST(EffectEditing, AFailedWriteSaysSo) {
  testing::TempFolder home;
  // A folder at the file's path makes the write fail, and the result must say so.
  std::filesystem::create_directories(home / "Effect" / "busy.ect");  // a folder in the way
  EXPECT_FALSE(WriteEffectFile(home / "Effect" / "busy.ect", "busy", {"hb:1"}).ok());
}

}  // namespace
}  // namespace daved
