// The show document without a window: the cells of the three tracks, the file written from
// them, the line commands and their messages, names and questions.

#include "shows/show_document.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "formats/file_io.h"
#include "formats/segment_file.h"
#include "shows/show_pictures.h"
#include "test_support.h"

namespace daved {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::TempFolder;

// Turns a braced list into the vector that track() returns, so EXPECT_EQ can compare them.
std::vector<TrackLine> Lines(std::initializer_list<TrackLine> lines) { return lines; }

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
  // A failed ASSERT inside a helper returns from the helper only; the calling test goes on
  // running.
  ASSERT_TRUE(SaveLines(path, lines).ok());
}

// A segment whose rows last `times`.
void WriteSegment(const fs::path& path, const std::vector<std::string>& times) {
  SegmentContent content;
  // The second column is each row's time; the test of adding a line shows the line's time is their
  // sum, 10 + 0 + 15 = 25.
  for (const std::string& time : times) content.rows.push_back({"0", time, "null", "257"});
  // One empty drawing name.
  content.drawings = {""};
  ASSERT_TRUE(SaveSegment(path, content).ok());
}

// A frame list file of `count` lines.
void WriteFrameListLines(const fs::path& path, int count) {
  // The header counts as one of the `count` lines.
  std::vector<std::string> lines{"[DrawingList]"};
  for (int i = 1; i < count; ++i) {
    // Odd i gives a name line and even i a point line, so 21 lines make 10 drawings, 5 make 2 and
    // 3 make 1, and a line's time equals its drawing count.
    lines.push_back(i % 2 == 1 ? "DrawingName=" + std::to_string(i / 2) : "10,20,0,1,0,128|");
  }
  WriteLines(path, lines);
}

class Show : public ::testing::Test {
 protected:
  // Members are built in declaration order, so `home` and `show` exist before this body creates
  // the four show folders under `home`.
  Show() {
    for (const char* folder : {kShowsFolder, kShowSegmentsFolder, kShowFrameListsFolder,
                               kShowMusicFolder}) {
      fs::create_directories(home / folder);
    }
  }
  fs::path Segment(const char* name, const std::vector<std::string>& times) {
    const fs::path path = home / kShowSegmentsFolder / name;
    WriteSegment(path, times);
    return path;
  }
  fs::path FrameList(const char* name, int lines) {
    const fs::path path = home / kShowFrameListsFolder / name;
    WriteFrameListLines(path, lines);
    return path;
  }

  TempFolder home;
  ShowDocument show;
};

TEST_F(Show, AFreshShowSavedAtOnceIsMusicAndOneLineZeroPerTrackByteForByte) {
  EXPECT_EQ(show.name(), "NewSequence");
  EXPECT_FALSE(show.modified());
  const fs::path path = home / kShowsFolder / "fresh.seq";
  const ShowOutcome saved = show.Save(path, kShowSavedMessage);
  EXPECT_TRUE(saved.done);
  EXPECT_EQ(saved.message, "Salva show......");
  // The music line is empty and each track holds one line with no name and time 0, all ending in
  // CRLF.
  EXPECT_EQ(FileBytes(path),
            "[Music]\r\n\r\n[Track1]\r\n|0\r\n[Track2]\r\n|0\r\n[Track3]\r\n|0\r\n");
  // Saving renames the show after the file's stem.
  EXPECT_EQ(show.name(), "fresh");
}

TEST_F(Show, AddReusesAnOnlyEmptyLineThenAppendsWithTheFilesTime) {
  const fs::path intro = Segment("Intro.SEC", {"10", "0", "15"});
  const fs::path stars = FrameList("stars.ilf", 21);
  // Tracks are counted from 0, so track 1 is saved under [Track2].
  show.SelectTrack(1);
  EXPECT_TRUE(show.AddLine(1, intro, LineSource::Segment).done);
  // The time is the segment's row total, 25.
  EXPECT_EQ(show.track(1), Lines({{"intro.sec", "25"}})) << "names are kept in lower case";
  // The track now has a named line, so the next file is appended after it instead of replacing it.
  EXPECT_TRUE(show.AddLine(1, stars, LineSource::Frames).done);
  EXPECT_EQ(show.track(1), Lines({{"intro.sec", "25"}, {"stars.ilf", "10"}}));
  // Selection follows the line just added.
  EXPECT_EQ(show.currentLine(1), 1);
  // An empty path still adds a line, with no name and time 0, seen as row 2 below.
  EXPECT_TRUE(show.AddLine(1, {}, LineSource::Frames).done) << "nothing selected";
  // A file that does not exist keeps its name with time 0.
  EXPECT_TRUE(show.AddLine(1, home / kShowFrameListsFolder / "gone.ilf", LineSource::Frames).done);
  EXPECT_EQ(show.track(1).back(), (TrackLine{"gone.ilf", "0"}));
  EXPECT_EQ(show.track(1)[2], (TrackLine{"", "0"}));
  EXPECT_EQ(show.track(0), Lines({{"", "0"}})) << "other tracks untouched";
  EXPECT_TRUE(show.modified());

  // A dropped file goes to its own track, whatever track is edited.
  EXPECT_TRUE(show.AddLine(2, stars, LineSource::Frames).done);
  EXPECT_EQ(show.track(2), Lines({{"stars.ilf", "10"}}));
  EXPECT_EQ(show.editedTrack(), 1);

  const fs::path path = home / kShowsFolder / "a.seq";
  ASSERT_TRUE(show.Save(path, kShowSavedMessage).done);
  // Track 0 was never touched and is still its single empty line.
  EXPECT_EQ(FileBytes(path),
            "[Music]\r\n\r\n[Track1]\r\n|0\r\n[Track2]\r\nintro.sec|25\r\nstars.ilf|10\r\n|0\r\n"
            "gone.ilf|0\r\n[Track3]\r\nstars.ilf|10\r\n");
  EXPECT_FALSE(show.modified());
}

TEST_F(Show, ABadSegmentAddsNothingAndNamesFileAndLine) {
  const fs::path bad = home / kShowSegmentsFolder / "bad.sec";
  WriteLines(bad, {"[SectionContent]", "0|10|null|257|", "0|x|null|257|", "[DrawingList]"});
  const ShowOutcome outcome = show.AddLine(0, bad, LineSource::Segment);
  EXPECT_FALSE(outcome.done);
  // rfind from position 0 returns 0 only when the error starts with that prefix.
  EXPECT_EQ(outcome.error.rfind("bad.sec, riga 3: ", 0), 0u) << outcome.error;
  EXPECT_EQ(show.track(0), Lines({{"", "0"}}));
  // A refused add leaves the show unmodified.
  EXPECT_FALSE(show.modified());
}

TEST_F(Show, InsertAndRemoveRefillTheRowsBelowWithZeroForAnEmptyTime) {
  const fs::path a = FrameList("a.ilf", 5);
  const fs::path b = FrameList("b.ilf", 7);
  // Inserting into an only empty line fills it, without a message.
  ShowOutcome outcome = show.InsertLine(a, "7");
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(show.track(0), Lines({{"a.ilf", "7"}}));
  ASSERT_TRUE(show.AddLine(0, b, LineSource::Frames).done);
  // Row 1's time is emptied here, to show how the shift below rewrites it.
  ASSERT_TRUE(show.SetCell(0, 1, kLineTimeColumn, "").done);
  // Inserts go at the current line, pushing the rows below down.
  show.SelectLine(0, 0);
  // Each insert lands on row 0, so the last one, " 2" trimmed to 2, ends on top and the empty time
  // becomes 0.
  for (const char* hold : {"", "0", " 2"}) {
    outcome = show.InsertLine(b, hold);
    EXPECT_EQ(outcome.message, "Inserisci una linea");
  }
  EXPECT_EQ(show.track(0), Lines({{"b.ilf", "2"}, {"b.ilf", "0"}, {"b.ilf", "0"}, {"a.ilf", "7"},
                                  {"b.ilf", "0"}}))
      << "the shifted empty time became 0";
  EXPECT_EQ(show.currentLine(0), 0);

  // Emptying row 4's time; removing row 2 shifts it to row 3 and writes 0 there.
  ASSERT_TRUE(show.SetCell(0, 4, kLineTimeColumn, "").done);
  show.SelectLine(0, 2);
  EXPECT_EQ(show.RemoveLine().message, "Cancella una linea");
  EXPECT_EQ(show.track(0), Lines({{"b.ilf", "2"}, {"b.ilf", "0"}, {"a.ilf", "7"}, {"b.ilf", "0"}}));
  // After a removal in the middle, the selection stays on the same index.
  EXPECT_EQ(show.currentLine(0), 2);
  show.SelectLine(0, 3);
  ASSERT_TRUE(show.SetCell(0, 3, kLineTimeColumn, "").done);
  EXPECT_EQ(show.RemoveLine().message, "Cancella una linea");
  // Removing the last row selects the row that is now last.
  EXPECT_EQ(show.currentLine(0), 2) << "the new last line";
  while (show.track(0).size() > 1) show.RemoveLine();
  // The last remaining line is emptied instead, its time left blank rather than 0.
  outcome = show.RemoveLine();
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.message, "") << "the only line is emptied without a message";
  EXPECT_EQ(show.track(0), Lines({{"", ""}}));
  // Index 3 is the first line of [Track1], after [Music], the music line and the header; a blank
  // line is saved as "|".
  EXPECT_EQ(show.fileLines()[3], "|");
  // The parsed sequence reads the blank time as 0.
  EXPECT_EQ(show.sequence().tracks[0][0].time, 0);
}

TEST_F(Show, UpAndDownStopAtTheEnds) {
  for (const char* name : {"a.ilf", "b.ilf", "c.ilf"}) {
    // Each list of 3 lines holds one drawing, so every line's time is 1.
    ASSERT_TRUE(show.AddLine(0, FrameList(name, 3), LineSource::Frames).done);
  }
  show.SelectLine(0, 0);
  // Moves past either end return not done and change nothing.
  EXPECT_FALSE(show.MoveLineUp().done);
  EXPECT_TRUE(show.MoveLineDown().done);
  EXPECT_EQ(show.currentLine(0), 1);
  EXPECT_TRUE(show.MoveLineDown().done);
  EXPECT_FALSE(show.MoveLineDown().done);
  // Line a moved down twice, from the top to the bottom.
  EXPECT_EQ(show.track(0), Lines({{"b.ilf", "1"}, {"c.ilf", "1"}, {"a.ilf", "1"}}));
  // Moving a up gives b, a, c; dragging row 2 to row 0 then brings c to the top with the selection
  // on it.
  EXPECT_TRUE(show.MoveLineUp().done);
  EXPECT_EQ(show.currentLine(0), 1);
  // A row dragged to the top.
  EXPECT_TRUE(show.MoveLine(0, 2, 0).done);
  EXPECT_EQ(show.track(0), Lines({{"c.ilf", "1"}, {"b.ilf", "1"}, {"a.ilf", "1"}}));
  EXPECT_EQ(show.currentLine(0), 0);
}

TEST_F(Show, FindIgnoresCaseButAppendsTheExtensionUnlessItIsExactlyThere) {
  const std::vector<std::string> names = {"Credits.sec", "intro.sec"};
  // Returns the matching index, or -1. Names are trimmed and compared ignoring case, and the
  // extension is added unless the name already ends with exactly ".sec".
  EXPECT_EQ(FindListedFile("intro", ".sec", names), 1);
  EXPECT_EQ(FindListedFile("INTRO", ".sec", names), 1);
  EXPECT_EQ(FindListedFile("intro.sec", ".sec", names), 1);
  EXPECT_EQ(FindListedFile(" credits ", ".sec", names), 0);
  EXPECT_EQ(FindListedFile("INTRO.SEC", ".sec", names), -1) << "INTRO.SEC.sec";
}

TEST_F(Show, MusicInsideTheMusicFolderIsItsBareNameElsewhereItsPath) {
  const fs::path inside = home / kShowMusicFolder / "Song.mp3";
  const fs::path outside = home / "elsewhere" / "song.mp3";
  fs::create_directories(outside.parent_path());
  for (const fs::path& file : {inside, outside}) WriteLines(file, {"x"});
  // A file inside the music folder is stored by its bare name, keeping its case.
  EXPECT_TRUE(show.ChooseMusic(inside, home / kShowMusicFolder).done);
  EXPECT_EQ(show.music(), "Song.mp3");
  EXPECT_TRUE(show.modified());
  EXPECT_TRUE(show.ChooseMusic(outside, home / kShowMusicFolder).done);
  EXPECT_EQ(show.music(), outside.string());
  // A missing file is refused and the previous choice stays.
  EXPECT_FALSE(show.ChooseMusic(home / "none.mp3", home / kShowMusicFolder).done);
  EXPECT_EQ(show.music(), outside.string());
  // The music is the line that follows [Music] in the file.
  EXPECT_EQ(show.fileLines()[1], outside.string());
}

TEST_F(Show, RefusedNamesAndCells) {
  for (const char* answer : {"a/b", "..\\up", ".."}) {
    // Names holding a separator, or "..", are refused both when making a show and when picking a
    // target file.
    const ShowOutcome outcome = show.NewShow(answer, {});
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, "Nome file non valido") << answer;
    EXPECT_EQ(ShowTargetFor(answer, home / kShowsFolder).error, "Nome file non valido");
  }
  // An existing file name, matched ignoring case, refuses the new show and leaves the name as it
  // was.
  EXPECT_EQ(show.NewShow("Intro", {"intro.SEQ"}).message, "File esistente, falso");
  EXPECT_EQ(show.name(), "NewSequence");

  ASSERT_TRUE(show.AddLine(0, FrameList("a.ilf", 3), LineSource::Frames).done);
  // A | inside a name, a line break, letters, a sign and a number too large for the time are each
  // refused.
  for (const auto& [column, typed] : std::vector<std::pair<int, std::string>>{
           {kLineNameColumn, "a|b.ilf"}, {kLineNameColumn, "a\nb"}, {kLineTimeColumn, "12a"},
           {kLineTimeColumn, "-3"}, {kLineTimeColumn, "99999999999"}}) {
    const ShowOutcome outcome = show.SetCell(0, 0, column, typed);
    EXPECT_FALSE(outcome.done) << typed;
    EXPECT_FALSE(outcome.error.empty()) << typed;
  }
  EXPECT_EQ(show.track(0), Lines({{"a.ilf", "1"}}));
  // Accepted cells are trimmed and lower-cased, and leading zeros are dropped from a time, so
  // "0120" is stored as "120".
  EXPECT_TRUE(show.SetCell(0, 0, kLineNameColumn, " Outro.SEC ").done);
  EXPECT_TRUE(show.SetCell(0, 0, kLineTimeColumn, "0120").done);
  EXPECT_EQ(show.track(0), Lines({{"outro.sec", "120"}}));

  // A new show empties the tracks but keeps the music.
  ASSERT_TRUE(show.SetMusic("song.mp3").done);
  // The name is trimmed, the tracks are emptied, the music stays and the show starts unmodified.
  const ShowOutcome made = show.NewShow(" Party ", {"intro.seq"});
  EXPECT_EQ(made.message, "Crea nuovo show.....");
  EXPECT_EQ(show.name(), "Party");
  EXPECT_EQ(show.music(), "song.mp3");
  EXPECT_EQ(show.track(0), Lines({{"", "0"}}));
  EXPECT_FALSE(show.modified());
}

TEST_F(Show, ASavedShowOpensAsItWasAndABadOneChangesNothing) {
  const fs::path path = home / kShowsFolder / "Party.seq";
  WriteLines(path, {"[Music]", "song.mp3", "[Track1]", "intro.sec|120", "|5", "[Track2]",
                    "[Track3]", "stars.ilf|"});
  EXPECT_TRUE(show.Open(path).done);
  EXPECT_EQ(show.name(), "Party");
  EXPECT_EQ(show.music(), "song.mp3");
  EXPECT_EQ(show.track(0), Lines({{"intro.sec", "120"}, {"", "5"}}));
  // An empty track section still gives one empty line.
  EXPECT_EQ(show.track(1), Lines({{"", "0"}})) << "a grid always holds a line";
  EXPECT_EQ(show.track(2), Lines({{"stars.ilf", "0"}}));

  const fs::path bad = home / kShowsFolder / "bad.seq";
  WriteLines(bad, {"[Music]", "", "[Track1]", "a.sec|1", "b.sec|x", "[Track2]", "[Track3]"});
  const ShowOutcome outcome = show.Open(bad);
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.error.rfind("bad.seq, riga 5: ", 0), 0u) << outcome.error;
  // A failed open leaves the previous show as it was.
  EXPECT_EQ(show.name(), "Party");
  EXPECT_EQ(show.track(0), Lines({{"intro.sec", "120"}, {"", "5"}}));
}

TEST_F(Show, ANameOfAnExistingShowReplacesThatFileFoundIgnoringCase) {
  const fs::path folder = home / kShowsFolder;
  WriteLines(folder / "Intro.SEQ", {"old"});
  // The typed name is trimmed, and an existing file matched ignoring case is replaced under its
  // own spelling.
  const ShowTarget existing = ShowTargetFor(" intro ", folder);
  EXPECT_TRUE(existing.replaces);
  EXPECT_EQ(existing.path, folder / "Intro.SEQ");
  const ShowTarget fresh = ShowTargetFor("outro", folder);
  EXPECT_FALSE(fresh.replaces);
  // With no match, the name gets a lower-case ".seq".
  EXPECT_EQ(fresh.path, folder / "outro.seq");
  // A blank name gives an empty path.
  EXPECT_TRUE(ShowTargetFor("  ", folder).path.empty());
}

TEST_F(Show, DeletingAListFileAsksThenMovesItToTheTrash) {
  TempFolder data;
  // The freedesktop trash lives under XDG_DATA_HOME, so files go to a temporary trash instead of
  // the user's.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
  const fs::path folder = home / kShowFrameListsFolder;
  const std::vector<std::string> names = {"a.ilf", "b.ilf", "c.ilf"};
  for (const std::string& name : names) WriteLines(folder / name, {"[DrawingList]"});
  std::vector<std::string> asked;
  bool answer = false;
  // Records each question and returns `answer`, so the first attempt is declined.
  const auto ask = [&](const std::string& question) {
    asked.push_back(question);
    return answer;
  };

  // Index 1 selects b.ilf.
  TrashOutcome outcome = TrashListedFile(folder, names, 1, ask);
  EXPECT_FALSE(outcome.trashed);
  EXPECT_EQ(asked, std::vector<std::string>{"Vuoi spostare nel cestino il file b.ilf?"});
  EXPECT_TRUE(fs::exists(folder / "b.ilf"));

  answer = true;
  outcome = TrashListedFile(folder, names, 1, ask);
  EXPECT_TRUE(outcome.trashed);
  // After a removal the next name in the list is offered for selection.
  EXPECT_EQ(outcome.neighbour, "c.ilf");
  EXPECT_FALSE(fs::exists(folder / "b.ilf"));
  EXPECT_TRUE(fs::exists(data / "Trash/files/b.ilf"));
  // Here index 1 is the last name, so the one before it is offered.
  outcome = TrashListedFile(folder, {"a.ilf", "c.ilf"}, 1, ask);
  EXPECT_EQ(outcome.neighbour, "a.ilf") << "the last one went: the one before it";

  // A file that cannot go to the trash stays, and the user is told.
  outcome = TrashListedFile(folder, {"a.ilf", "gone.ilf"}, 1, ask);
  EXPECT_FALSE(outcome.trashed);
  EXPECT_EQ(outcome.error,
            "Impossibile spostare nel cestino il file gone.ilf: il file resta dov'è.");
  EXPECT_FALSE(TrashListedFile(folder, names, -1, ask).trashed) << "nothing selected";
  // Unset so later tests in the same process use the normal environment.
  qunsetenv("XDG_DATA_HOME");
}

TEST_F(Show, LinePicturesAreDrawnAgainOnlyWhenTheirFileChanges) {
  LineThumbnails pictures(home.path());
  EXPECT_TRUE(pictures.Get("").isNull()) << "a line that names nothing";
  const fs::path file = home / kShowFrameListsFolder / "a.ilf";
  WriteLines(file, {"[DrawingList]", "DrawingName=0", "10,20,0,2,0,0|200,200,0,2,0,128|"});
  const QImage first = pictures.Get("a.ilf");
  // Every picture is 64 by 64, even for a drawing with points at 200.
  ASSERT_EQ(first.size(), QSize(64, 64));
  QImage black(64, 64, first.format());
  black.fill(Qt::black);
  EXPECT_NE(first, black);
  // An equal cacheKey means the same image data was returned, not a new drawing.
  const qint64 key = pictures.Get("a.ilf").cacheKey();
  EXPECT_EQ(pictures.Get("a.ilf").cacheKey(), key) << "not drawn again";

  WriteLines(file, {"[DrawingList]", "DrawingName=0", ""});
  // The change is detected by modification time, so it is pushed 2 seconds on to differ even where
  // the file system keeps coarse times.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
  EXPECT_EQ(pictures.Get("a.ilf"), black) << "the changed file, drawn again";
  // A file that does not exist gives a black picture too.
  EXPECT_EQ(pictures.Get("missing.sec"), black);
}

}  // namespace
}  // namespace daved
