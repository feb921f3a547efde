/*
 * Tests the show format: ParseShow fills a TSequence from a [Music] line and three [TrackN]
 * sections of "name|time" entries, SaveShow writes one back with CRLF line ends, and LoadShow and
 * LoadShowForPlay read it from disk. The LoadForPlay fixture builds a program folder with Section
 * and Frames subfolders, so LoadShowForPlay can attach loaded content to the entries it finds.
 * Tracks flattens a show into strings so that whole shows compare in one assertion.
 */
#include "formats/show_file.h"

#include <gtest/gtest.h>

#include "formats/file_io.h"
#include "formats/segment_file.h"
#include "test_support.h"

namespace daved {
namespace {

using daved::testing::TempFolder;

// The tests expect this text, written into segments and into the frame list, to load as
// kDotDrawing.
const char* const kDotText = "128,128,3,7,0,129|";
const Drawing kDotDrawing = {{{128, 128, kDot, 7, kStateNormal, 1}}};

// A failed read is only recorded, not fatal, so the test goes on and its comparison on the
// returned text fails as well.
std::string ReadText(const std::filesystem::path& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes).ok()) << path;
  return bytes;
}

// ASSERT_TRUE needs a void function, so a failure returns from WriteText only, not from the
// calling test or SetUp.
void WriteText(const std::filesystem::path& path, std::string_view bytes) {
  ASSERT_TRUE(WriteFileAtomically(path, bytes).ok()) << path;
}

// Each track as "name|time" texts, to compare whole shows at a glance.
std::array<std::vector<std::string>, 3> Tracks(const TSequence& show) {
  std::array<std::vector<std::string>, 3> tracks;
  for (std::size_t t = 0; t < 3; ++t) {
    for (const TSequenceRecord& e : show.tracks[t]) {
      tracks[t].push_back(e.name + "|" + std::to_string(e.time));
    }
  }
  return tracks;
}
using TrackTexts = std::array<std::vector<std::string>, 3>;

TEST(ShowFile, ReadsMusicAndThreeTracks) {
  TSequence show;
  // These are filled beforehand to show that parsing replaces the music and the third track
  // instead of adding to them.
  show.music = "old.mp3";
  show.tracks[2] = {TSequenceRecord{"old.sec", 1, {}, {}}};
  // A time of blanks counts as 0 ("x|  " gives x|0), and blanks around a number are dropped ("y| 7
  // " gives y|7).
  const Status status =
      ParseShow({"[Music]", "song.mp3", "[Track1]", "intro.sec|120", "anim.ilf|30", "[Track2]",
                 "[Track3]", "intro.sec|", "|", "45", "x|  ", "y| 7 "},
                show);
  ASSERT_TRUE(status.ok()) << status.error;
  EXPECT_EQ(show.music, "song.mp3");
  // An empty "[Track2]" is an empty track; "intro.sec|" and "|" have time 0; a line without
  // "|" is all time.
  EXPECT_EQ(Tracks(show), (TrackTexts{{{"intro.sec|120", "anim.ilf|30"},
                                       {},
                                       {"intro.sec|0", "|0", "|45", "x|0", "y|7"}}}));
}

TEST(ShowFile, MissingSectionsLeaveTheirPartsEmpty) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string music;
    TrackTexts tracks;
  };
  // In "music line missing", the header after [Music] is taken as the next section, not as the
  // music name. An empty line list parses without error into an empty show.
  const Case cases[] = {
      {"no [Music]",
       {"[Track1]", "a.sec|1", "[Track2]", "b.sec|2", "[Track3]", "c.sec|3"},
       "",
       {{{"a.sec|1"}, {"b.sec|2"}, {"c.sec|3"}}}},
      {"no [Track2]",
       {"[Music]", "m", "[Track1]", "a.sec|1", "[Track3]", "c.sec|3"},
       "m",
       {{{"a.sec|1"}, {}, {"c.sec|3"}}}},
      {"no [Track3]",
       {"[Music]", "m", "[Track1]", "a.sec|1", "[Track2]", "b.sec|2"},
       "m",
       {{{"a.sec|1"}, {"b.sec|2"}, {}}}},
      {"music line missing", {"[Music]", "[Track1]", "a.sec|1"}, "", {{{"a.sec|1"}, {}, {}}}},
      {"nothing", {}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSequence show;
    ASSERT_TRUE(ParseShow(c.lines, show).ok());
    EXPECT_EQ(show.music, c.music);
    EXPECT_EQ(Tracks(show), c.tracks);
  }
}

// Under [Track2], "intro.sec" has no "|", so it is read whole as a time and fails. reached is 6,
// the number of lines taken before it. Entries read so far stay, and [Track3] is never reached.
TEST(ShowFile, BadTimeStopsAndKeepsTheEntriesBefore) {
  TSequence show;
  const Status status = ParseShow({"[Music]", "m", "[Track1]", "a.sec|1", "[Track2]", "b.sec|2",
                                   "intro.sec", "c.sec|3", "[Track3]", "d.sec|4"},
                                  show);
  EXPECT_EQ(status.error, "'intro.sec' non è un valore intero valido");
  EXPECT_EQ(status.reached, 6u);
  EXPECT_EQ(show.music, "m");
  EXPECT_EQ(Tracks(show), (TrackTexts{{{"a.sec|1"}, {"b.sec|2"}, {}}}));
}

TEST(ShowFile, WritesLowerCaseNamesAndABarForAnEmptyTrack) {
  TempFolder folder;
  TSequence show;
  show.music = "Music/Song.MP3";
  show.tracks[0] = {{"Intro.SEC", 120, {}, {}}, {"", 0, {}, {}}};
  show.tracks[2] = {{"anim.ilf", -5, {}, {}}};
  // Entry names are lowered while the music keeps its case. An empty track is written as a lone
  // "|", which reads back as one entry with an empty name and time 0, so Track2 is not empty after
  // the reload.
  ASSERT_TRUE(SaveShow(folder / "show.seq", show).ok());
  EXPECT_EQ(ReadText(folder / "show.seq"),
            "[Music]\r\nMusic/Song.MP3\r\n[Track1]\r\nintro.sec|120\r\n|0\r\n[Track2]\r\n|\r\n"
            "[Track3]\r\nanim.ilf|-5\r\n");

  TSequence again;
  ASSERT_TRUE(LoadShow(folder / "show.seq", again).ok());
  EXPECT_EQ(again.music, show.music);
  EXPECT_EQ(Tracks(again), (TrackTexts{{{"intro.sec|120", "|0"}, {"|0"}, {"anim.ilf|-5"}}}));
}

TEST(ShowFile, MissingFileLeavesTheShowAlone) {
  TempFolder folder;
  TSequence show;
  show.music = "kept";
  // Neither loader changes its output when the file cannot be read.
  EXPECT_FALSE(LoadShow(folder / "none.seq", show).ok());
  EXPECT_EQ(show.music, "kept");
  ShowForPlay play;
  play.music = "kept";
  EXPECT_FALSE(LoadShowForPlay(folder / "none.seq", folder.path(), play).ok());
  EXPECT_EQ(play.music, "kept");
}

// A program folder holding one segment and one frame list, and a show naming them among
// entries that have no content.
class LoadForPlay : public ::testing::Test {
 protected:
  // The same two-row segment is saved under names whose case differs from the show's spelling, and
  // once outside Section. The frame list holds two drawings, the second one empty.
  void SetUp() override {
    std::filesystem::create_directories(home_ / "Section");
    std::filesystem::create_directories(home_ / "Frames");
    SegmentContent segment;
    segment.rows = {{"0", "40", "", "257"}, {"0", "10", "wave.ect", "2"}};
    segment.drawings = {kDotText};
    segment.effects = {{"wave.ect", {"hb:128", "co:3"}}};
    ASSERT_TRUE(SaveSegment(home_ / "Section" / "x.sec", segment).ok());
    ASSERT_TRUE(SaveSegment(home_ / "Section" / "Mixed.sec", segment).ok());
    ASSERT_TRUE(SaveSegment(home_ / "Section" / "loud.SEC", segment).ok());
    ASSERT_TRUE(SaveSegment(home_ / "outside.sec", segment).ok());
    WriteText(home_ / "Frames" / "y.ilf", std::string("[DrawingList]\r\nDrawingName=0\r\n") +
                                              kDotText + "\r\nDrawingName=1\r\n\r\n");
  }
  // With a status pointer the caller checks the result itself; without one, any load failure fails
  // the test.
  ShowForPlay Load(const std::string& text, Status* status = nullptr) {
    WriteText(home_ / "show.seq", text);
    ShowForPlay show;
    const Status s = LoadShowForPlay(home_ / "show.seq", home_.path(), show);
    if (status) *status = s;
    else EXPECT_TRUE(s.ok()) << s.error;
    return show;
  }

  TempFolder home_;
};

TEST_F(LoadForPlay, LoadsSegmentsWithTheirEffectsAndFrameListsFromTheProgramFolder) {
  // The music line is empty, missing.sec has no file, and mixed.sec must find Section/Mixed.sec.
  // None of the four Track3 entries may get content.
  const ShowForPlay show = Load(
      "[Music]\r\n\r\n[Track1]\r\nx.sec|50\r\ny.ilf|2\r\n[Track2]\r\nmissing.sec|5\r\n"
      "mixed.sec|1\r\n[Track3]\r\nloud.SEC|1\r\n../outside.sec|1\r\nx.txt|1\r\n|\r\n");
  const EntryContent& segment = *show.tracks[0][0].content;
  ASSERT_EQ(segment.rows.size(), 2u);
  EXPECT_EQ(segment.rows[0].drawing, kDotDrawing);
  EXPECT_EQ(segment.rows[1].colourMode, 2);
  ASSERT_EQ(segment.effects.size(), 1u);
  EXPECT_EQ(segment.effects[0].lines, (std::vector<std::string>{"hb:128", "co:3"}));
  // A segment fills rows and effects but no frames; a frame list fills frames but no rows.
  EXPECT_TRUE(segment.frames.empty());

  const EntryContent& frames = *show.tracks[0][1].content;
  EXPECT_EQ(frames.frames, (FrameList{kDotDrawing, {}}));
  EXPECT_TRUE(frames.rows.empty());
  EXPECT_EQ(show.tracks[0][1].time, 2);

  EXPECT_FALSE(show.tracks[1][0].content);  // missing
  // Names are stored in lower case; the file on disk keeps its own case.
  ASSERT_TRUE(show.tracks[1][1].content);
  EXPECT_EQ(show.tracks[1][1].content->rows.size(), 2u);

  // The extension test is case-sensitive; entries stay inside their folder; other extensions
  // and empty names have no content.
  ASSERT_EQ(show.tracks[2].size(), 4u);
  for (const PlayEntry& entry : show.tracks[2]) EXPECT_FALSE(entry.content) << entry.name;
}

// y.ilf is named three times across two tracks, and every mention gets the same content handle,
// while x.sec gets its own. The show here uses bare LF line ends.
TEST_F(LoadForPlay, EachDistinctFileIsLoadedOnceAndShared) {
  const ShowForPlay show =
      Load("[Music]\n\n[Track1]\ny.ilf|1\nx.sec|1\ny.ilf|3\n[Track2]\ny.ilf|4\n[Track3]\n");
  ASSERT_TRUE(show.tracks[0][0].content);
  EXPECT_EQ(show.tracks[0][0].content, show.tracks[0][2].content);
  EXPECT_EQ(show.tracks[0][0].content, show.tracks[1][0].content);
  EXPECT_NE(show.tracks[0][0].content, show.tracks[0][1].content);
}

// A show made on the other system names its entries in GB18030; so may the files on disk be.
TEST_F(LoadForPlay, Gb18030NamesAreReadAsTheirCharactersAndFoundOnDisk) {
  const std::string pianduan = "\xc6\xac\xb6\xce";  // 片段 in GB18030
  // One copy is named in GB18030 bytes with an upper-case extension, the other in UTF-8. The show
  // names both in GB18030, and both must be found.
  std::filesystem::copy_file(home_ / "Section" / "x.sec", home_ / "Section" / (pianduan + ".SEC"));
  std::filesystem::copy_file(home_ / "Section" / "x.sec", home_ / "Section" / "灯光.sec");
  const ShowForPlay show = Load("[Music]\r\n\xd2\xf4\xc0\xd6.mp3\r\n[Track1]\r\n" + pianduan +
                                ".sec|5\r\n\xb5\xc6\xb9\xe2.sec|6\r\n[Track2]\r\n[Track3]\r\n");
  EXPECT_EQ(show.music, "音乐.mp3");
  ASSERT_EQ(show.tracks[0].size(), 2u);
  EXPECT_EQ(show.tracks[0][0].name, "片段.sec");
  EXPECT_EQ(show.tracks[0][1].name, "灯光.sec");
  for (const PlayEntry& entry : show.tracks[0]) {
    ASSERT_TRUE(entry.content) << entry.name;
    EXPECT_EQ(entry.content->rows.size(), 2u);
  }
}

TEST_F(LoadForPlay, ABadContentFileIsReportedByNameAndLineAndPlaysAsAPause) {
  WriteText(home_ / "Section" / "bad.sec", "[SectionContent]\n0|oops||0|\n[DrawingList]\n");
  WriteText(home_ / "Frames" / "bad.ilf", "[DrawingList]\nDrawingName=0\n1,2,x,0,0,0|\n");
  Status status;
  const ShowForPlay show = Load(
      "[Music]\n\n[Track1]\nx.sec|1\nbad.sec|1\ny.ilf|1\n[Track2]\nbad.ilf|1\n[Track3]\n",
      &status);
  EXPECT_EQ(status.error, "bad.sec, riga 2: 'oops' non è un valore intero valido");
  ASSERT_EQ(show.tracks[0].size(), 3u);
  EXPECT_TRUE(show.tracks[0][0].content);
  EXPECT_FALSE(show.tracks[0][1].content);
  EXPECT_TRUE(show.tracks[0][2].content) << "entries after a bad one are loaded too";
  EXPECT_FALSE(show.tracks[1][0].content);
}

TEST_F(LoadForPlay, EntriesReadBeforeABadLineGetTheirContent) {
  Status status;
  // Loading stops at the bad time, yet x.sec, read before it, still gets content; reached is 4,
  // the lines before the bad one.
  const ShowForPlay show = Load("[Music]\n\n[Track1]\nx.sec|1\ny.ilf|soon\n", &status);
  EXPECT_EQ(status.reached, 4u);
  ASSERT_EQ(show.tracks[0].size(), 1u);
  ASSERT_TRUE(show.tracks[0][0].content);
  EXPECT_EQ(show.tracks[0][0].content->rows.size(), 2u);
}

}  // namespace
}  // namespace daved
