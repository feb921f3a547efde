// The segment editor's document: row commands, page math, drawing placement, the files it
// reads and writes.

#include "segments/segment_document.h"

#include <gtest/gtest.h>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::FileBytes;
using testing::TempFolder;

// Drawing texts in stored form, each point ending in '|'; kC holds two points.
const std::string kA = "10,20,0,1,0,128|";
const std::string kB = "30,40,0,2,0,128|";
const std::string kC = "50,60,0,3,0,1|70,80,0,3,0,128|";

// A failed ASSERT_TRUE here ends only this helper, not the calling test.
void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  ASSERT_TRUE(SaveLines(path, lines).ok());
}

// A document holding `drawings` and `rows`, read from a segment file like the window does.
SegmentDocument WithContent(const TempFolder& folder, const std::vector<std::string>& drawings,
                            const std::vector<RowCells>& rows, const EffectList& effects = {}) {
  // Saves the content and reopens it, so the document starts exactly as after Open. EXPECT is used
  // because ASSERT needs a void function.
  SegmentContent content{rows, drawings, effects};
  const auto path = folder / "fixture.sec";
  EXPECT_TRUE(SaveSegment(path, content).ok());
  SegmentDocument document;
  EXPECT_TRUE(document.Open(path).done);
  return document;
}

TEST(SegmentDocumentTest, StartsWithOneEmptyDrawingAndTheStartRow) {
  const SegmentDocument document;
  // The start row has an empty number, time "500" and colour "0".
  EXPECT_EQ(document.rows(), (std::vector<RowCells>{{"", "500", "", "0"}}));
  EXPECT_EQ(document.drawings(), DrawingTexts{""});
  EXPECT_EQ(document.segmentName(), "NewSection");
  EXPECT_EQ(document.effectListName(), "neweffect.ecl");
  // The label is 1-based and counts one spare page after the drawings, so one drawing gives "1/2".
  EXPECT_EQ(document.pageLabel(), "1/2");
  EXPECT_FALSE(document.modified());
}

TEST(SegmentDocumentTest, AddFillsTheOneEmptyRowThenAppendsWithTheDefaults) {
  TempFolder folder;
  SegmentDocument document =
      WithContent(folder, {kA, kB}, {{"", "0", "", "0"}}, {{"wave.ect", {"ro:1,2,3"}}});
  // Slot 1 on page 0 selects drawing 1 (kB), which a new row refers to.
  document.SelectSlot(1);
  // The one row with an empty number is filled rather than followed. With an empty time it gets
  // "0", and with no effect selected it gets "null".
  EXPECT_TRUE(document.AddRow("", 259).done);
  EXPECT_EQ(document.rows(), (std::vector<RowCells>{{"1", "0", "null", "259"}}));
  document.SelectEffect(0);
  // "075" is stored as "75", and the effect selected just before is used.
  EXPECT_TRUE(document.AddRow("075", 257).done);
  EXPECT_EQ(document.rows().back(), (RowCells{"1", "75", "wave.ect", "257"}));
  EXPECT_EQ(document.rows().size(), 2u);
  EXPECT_TRUE(document.modified());

  // Slot 2 is past the two drawings, so both commands refuse and the rows stay as they are.
  document.SelectSlot(2);  // beyond the list: nothing
  EXPECT_FALSE(document.AddRow("5", 0).done);
  EXPECT_FALSE(document.InsertRow("5", 0).done);
  EXPECT_EQ(document.rows().size(), 2u);
}

TEST(SegmentDocumentTest, InsertGoesBeforeTheCurrentRowKeepingTheMovedRowsEffectWithoutSelection) {
  TempFolder folder;
  SegmentDocument document =
      WithContent(folder, {kA, kB}, {{"0", "5", "wave.ect", "1"}, {"1", "6", "zoom.ect", "2"}});
  // The second row's effect, "zoom.ect", is not in the document's empty effect list, so no effect
  // is selected.
  document.SelectRow(1);
  ASSERT_EQ(document.selectedEffect(), -1);  // not in the list
  // The new row goes before the current one. It copies that row's drawing number and effect, and
  // takes the typed time and colour.
  const SegmentOutcome inserted = document.InsertRow("9", 3);
  EXPECT_EQ(inserted.message, "Inserisci riga");
  EXPECT_EQ(document.rows(), (std::vector<RowCells>{{"0", "5", "wave.ect", "1"},
                                                    {"1", "9", "zoom.ect", "3"},
                                                    {"1", "6", "zoom.ect", "2"}}));
}

TEST(SegmentDocumentTest, RowOrderAndRemoval) {
  TempFolder folder;
  const std::vector<RowCells> rows = {
      {"0", "1", "a", "7"}, {"0", "2", "b", ""}, {"0", "", "c", "9"}};
  struct Case {
    const char* name;
    int current;
    // A pointer to the command each case runs on a fresh document.
    SegmentOutcome (SegmentDocument::*command)();
    std::vector<RowCells> expected;
    int currentAfter;
    const char* message;
  } cases[] = {
      {"up from the first", 0, &SegmentDocument::MoveRowUp, rows, 0, ""},
      {"up", 1, &SegmentDocument::MoveRowUp, {rows[1], rows[0], rows[2]}, 0, ""},
      {"down from the last", 2, &SegmentDocument::MoveRowDown, rows, 2, ""},
      {"down", 0, &SegmentDocument::MoveRowDown, {rows[1], rows[0], rows[2]}, 1, ""},
      {"remove: moved rows carry numbers",
       0,
       &SegmentDocument::RemoveRow,
       {{"0", "2", "b", "0"}, {"0", "0", "c", "9"}},
       0,
       "Cancella riga"},
      {"remove the last", 2, &SegmentDocument::RemoveRow, {rows[0], rows[1]}, 1, "Cancella riga"},
  };
  for (const Case& c : cases) {
    SegmentDocument document = WithContent(folder, {kA}, rows);
    document.SelectRow(c.current);
    const SegmentOutcome outcome = (document.*c.command)();
    EXPECT_EQ(document.rows(), c.expected) << c.name;
    EXPECT_EQ(document.currentRow(), c.currentAfter) << c.name;
    EXPECT_EQ(outcome.message, c.message) << c.name;
  }

  SegmentDocument only = WithContent(folder, {kA}, {{"0", "5", "x", "1"}});
  // Removing the only row leaves one row of empty cells rather than none.
  only.RemoveRow();
  EXPECT_EQ(only.rows(), (std::vector<RowCells>{{"", "", "", ""}})) << "the only row is emptied";
}

TEST(SegmentDocumentTest, PageMath) {
  struct Case {
    std::size_t drawings;
    int last;
    const char* label;
  } cases[] = {{1, 1, "1/2"}, {20, 1, "1/2"}, {21, 2, "1/3"}, {40, 2, "1/3"}, {41, 3, "1/4"}};
  TempFolder folder;
  for (const Case& c : cases) {
    SegmentDocument document =
        WithContent(folder, DrawingTexts(c.drawings, kA), {{"", "0", "", "0"}});
    EXPECT_EQ(document.lastPageIndex(), c.last) << c.drawings;
    EXPECT_EQ(document.pageLabel(), c.label) << c.drawings;
    // Five NextPage calls stop at the last page index.
    for (int i = 0; i < 5; ++i) document.NextPage();
    EXPECT_EQ(document.page(), c.last) << "not beyond the last page";
  }

  // Deleting drawings clamps the page.
  SegmentDocument document = WithContent(folder, DrawingTexts(41, kA), {{"", "0", "", "0"}});
  document.NextPage();
  document.NextPage();
  // Page 2, slot 0 is drawing 2 * 20 + 0 = 40, the last of 41.
  document.SelectSlot(0);  // drawing 40
  document.DeleteSelectedDrawing();
  // With 40 drawings the last index is 2, so the page holds and the label reads "3/3".
  EXPECT_EQ(document.page(), 2);
  EXPECT_EQ(document.pageLabel(), "3/3");
  // PreviousPage stops at page 0.
  for (int i = 0; i < 3; ++i) document.PreviousPage();
  EXPECT_EQ(document.page(), 0);
}

TEST(SegmentDocumentTest, SelectingARowSelectsItsDrawingPageAndEffectIgnoringCase) {
  TempFolder folder;
  SegmentDocument document =
      WithContent(folder, DrawingTexts(30, kA), {{"23", "5", "WAVE.ECT", "1"}},
                  {{"zoom.ect", {}}, {"wave.ect", {}}});
  // Drawing 23 lies on page 1 at slot 3 (23 = 20 + 3). "WAVE.ECT" selects "wave.ect", at index 1,
  // without regard to case.
  document.SelectRow(0);
  EXPECT_EQ(document.page(), 1);
  EXPECT_EQ(document.slot(), 3);
  EXPECT_EQ(document.selectedDrawing(), 23u);
  EXPECT_EQ(document.selectedEffect(), 1);
}

TEST(SegmentDocumentTest, TypedCellsAreStoredCanonicalOrRefused) {
  struct Case {
    int column;
    const char* typed;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {kNumberColumn, "03", "3"},      {kNumberColumn, "", ""},
      {kNumberColumn, "-1", nullptr},  {kNumberColumn, "tre", nullptr},
      {kTimeColumn, " 0500 ", "500"},  {kTimeColumn, "", "0"},
      {kTimeColumn, "1.5", nullptr},   {kColourColumn, "rosso", nullptr},
      {kColourColumn, "259", "259"},   {kEffectColumn, "wave.ect", "wave.ect"},
      {kEffectColumn, "a|b", nullptr}, {kEffectColumn, "a\nb", nullptr},
      {kTimeColumn, "5\r", nullptr},
  };
  // Each case uses a fresh document, so a refused value leaves the default row untouched.
  for (const Case& c : cases) {
    SegmentDocument document;
    const RowCells before = document.rows()[0];
    // Numbers are stored without leading zeros or surrounding spaces, and an empty time becomes
    // "0". Negatives, non-digits, decimals, a trailing CR, and '|' or newlines in an effect name
    // are refused with an error.
    const SegmentOutcome outcome = document.SetCell(0, c.column, c.typed);
    if (c.stored == nullptr) {
      EXPECT_FALSE(outcome.error.empty()) << c.typed;
      EXPECT_EQ(document.rows()[0], before) << c.typed;
    } else {
      EXPECT_TRUE(outcome.error.empty()) << c.typed;
      EXPECT_EQ(document.rows()[0][std::size_t(c.column)], c.stored) << c.typed;
    }
  }
}

TEST(DrawingListTest, CoverAndInsertGrowAndShift) {
  struct Case {
    const char* name;
    DrawingTexts list;
    std::size_t at;
    Placement placement;
    DrawingTexts expected;
  } cases[] = {
      {"cover inside", {kA, kB, kC}, 1, Placement::Cover, {kA, "N1", "N2"}},
      {"cover grows", {kA}, 3, Placement::Cover, {kA, "", "", "N1", "N2"}},
      {"insert shifts", {kA, kB}, 1, Placement::Insert, {kA, "N1", "N2", kB}},
      {"insert grows first", {kA}, 3, Placement::Insert, {kA, "", "", "N1", "N2"}},
  };
  // Cover overwrites from the index and grows the list as needed; Insert shifts later drawings
  // along. Both pad with empty drawings when the index is past the end.
  for (Case& c : cases) {
    PlaceDrawings(c.list, c.at, {"N1", "N2"}, c.placement);
    EXPECT_EQ(c.list, c.expected) << c.name;
  }
}

TEST(DrawingListTest, DroppingTheEmptyEndKeepsOneDrawing) {
  DrawingTexts list{kA, "", kB, "", ""};
  // Only the empty drawings at the end go; the empty one between kA and kB stays.
  DropTrailingEmpty(list);
  EXPECT_EQ(list, (DrawingTexts{kA, "", kB}));
  DrawingTexts empty{"", ""};
  // An all-empty list keeps one empty drawing.
  DropTrailingEmpty(empty);
  EXPECT_EQ(empty, DrawingTexts{""});
}

TEST(SegmentDocumentTest, FrameListFilesPlaceByNumberWithGapsOrAppend) {
  TempFolder folder;
  const auto ilf = folder / "gaps.ilf";
  // The frame list numbers its drawings 0 and 3, leaving a gap at 1 and 2.
  WriteLines(ilf, {"[DrawingList]", "DrawingName=0", kB, "DrawingName=3", kC});
  SegmentDocument document = WithContent(folder, {kA, kA, kA}, {{"", "0", "", "0"}});
  // Each DrawingName number is added to the selected drawing: 1 + 0 = 1 takes kB and 1 + 3 = 4
  // takes kC. Drawing 2 keeps kA and drawing 3 is new and empty.
  document.SelectSlot(1);
  ASSERT_TRUE(document.OpenFrameList(ilf).done);
  EXPECT_EQ(document.drawings(), (DrawingTexts{kA, kB, kA, "", kC})) << "gaps keep what is there";

  // Appending ignores the numbers and adds the drawings in file order at the end.
  ASSERT_TRUE(document.AppendFrameList(ilf).done);
  EXPECT_EQ(document.drawings(), (DrawingTexts{kA, kB, kA, "", kC, kB, kC}));
}

TEST(SegmentDocumentTest, BadFilesNameFileAndLineAndChangeNothing) {
  TempFolder folder;
  SegmentDocument document = WithContent(folder, {kA}, {{"0", "5", "x", "1"}});
  const SegmentContent before = document.content();
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    // Line numbers in these messages count from 1 and include the section header lines.
    const char* expected;  // the start of the message
  } cases[] = {
      {"bad.ilf", {"[DrawingList]", "DrawingName=0", "1,2,0,x,0,0|"}, "bad.ilf, riga 3:"},
      {"bad2.ilf", {"[DrawingList]", "Nome=0", kA}, "bad2.ilf, riga 2:"},
      {"bad3.ilf", {"[DrawingList]", "DrawingName=uno", kA}, "bad3.ilf, riga 2:"},
      {"bad.sec",
       {"[SectionContent]", "0|tanto|x|1|", "[DrawingList]", "DrawingName=0", kA},
       "bad.sec, riga 2:"},
      {"bad2.sec",
       {"[SectionContent]", "0|5|x|1|", "[DrawingList]", "DrawingName=0", "9,9,0,x,0,1|"},
       "bad2.sec, riga 5:"},
      {"bad3.sec",
       {"[SectionContent]", "[DrawingList]", "[EffectList]", "EffectName=a|b"},
       "bad3.sec, riga 4:"},
  };
  for (const Case& c : cases) {
    const auto path = folder / c.file;
    WriteLines(path, c.lines);
    const SegmentOutcome outcome =
        path.extension() == ".ilf" ? document.OpenFrameList(path) : document.Open(path);
    EXPECT_FALSE(outcome.done) << c.file;
    EXPECT_TRUE(outcome.error.starts_with(c.expected)) << outcome.error;
    // After a failed read neither the rows nor the drawings change.
    EXPECT_EQ(document.content().rows, before.rows) << c.file;
    EXPECT_EQ(document.drawings(), before.drawings) << c.file;
  }
  // None of the bad files replaced the name of the segment that was opened.
  EXPECT_EQ(document.segmentName(), "fixture.sec");
  EXPECT_FALSE(document.Open(folder / "missing.sec").error.empty());
}

TEST(SegmentDocumentTest, OpeningASegmentResetsTheEffectListFileAndEmptyRows) {
  TempFolder folder;
  // A named effect list loaded before a segment is opened.
  const auto ecl = folder / "mine.ecl";
  ASSERT_TRUE(SaveEffectList(ecl, {{"a.ect", {"ro:1,1,1"}}}).ok());
  SegmentDocument document;
  ASSERT_TRUE(document.OpenEffectList(ecl).done);
  EXPECT_EQ(document.effectListName(), "mine.ecl");
  const auto sec = folder / "norows.sec";
  WriteLines(sec, {"[SectionContent]", "[DrawingList]", "DrawingName=2", kA, "[EffectList]"});
  ASSERT_TRUE(document.Open(sec).done);
  // Opening a segment sets the effect list name back to the default.
  EXPECT_EQ(document.effectListName(), "neweffect.ecl");
  // A segment with no rows opens with one row of empty number, time "0", no effect and colour "0".
  EXPECT_EQ(document.rows(), (std::vector<RowCells>{{"", "0", "", "0"}}));
  // DrawingName=2 puts kA at index 2 and fills 0 and 1 with empty drawings.
  EXPECT_EQ(document.drawings(), (DrawingTexts{"", "", kA})) << "gaps become empty drawings";
  EXPECT_TRUE(document.effects().empty());
}

TEST(SegmentDocumentTest, SaveDropsTheEmptyEndAndReadsBackAsThePlayRowsSee) {
  TempFolder folder;
  SegmentDocument document = WithContent(folder, {kA, "", kB}, {{"2", "5", "null", "257"}});
  document.SelectSlot(2);
  // Deleting kB at index 2 leaves kA and an empty drawing; that empty end is then dropped, so only
  // kA remains.
  document.DeleteSelectedDrawing();
  EXPECT_EQ(document.drawings(), DrawingTexts{kA});
  document.SelectSlot(3);
  // Setting an empty drawing at slot 3 grows the list to four.
  document.SetSelectedDrawing({});  // an empty drawing beyond the end
  EXPECT_EQ(document.drawings().size(), 4u);
  const auto path = folder / "out.sec";
  // Saving drops the empty end, takes the new file's name and clears the modified flag.
  const SegmentOutcome saved = document.Save(path, kSavedAsMessage);
  ASSERT_TRUE(saved.done) << saved.error;
  EXPECT_EQ(saved.message, "Salva segmento con nome");
  EXPECT_EQ(document.drawings(), DrawingTexts{kA});
  EXPECT_EQ(document.segmentName(), "out.sec");
  EXPECT_FALSE(document.modified());

  std::vector<TSectionRecord> rows;
  ASSERT_TRUE(LoadSegment(path, rows).ok());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].time, 5);
  // The saved row still names drawing 2, which no longer exists, so its play row has no drawing.
  EXPECT_TRUE(rows[0].drawing.empty()) << "drawing 2 is gone";
}

TEST(SegmentDocumentTest, AFailedSaveKeepsTheOldFileAndName) {
  TempFolder folder;
  SegmentDocument document = WithContent(folder, {kA}, {{"0", "5", "x", "1"}});
  // An edit that must stay unsaved after the failed save.
  document.SetCell(0, kTimeColumn, "9");
  // A save into folders that do not exist fails, and the name and modified flag stay as they were.
  const SegmentOutcome failed = document.Save(folder / "no" / "such" / "x.sec", kSavedMessage);
  EXPECT_FALSE(failed.done);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_EQ(document.segmentName(), "fixture.sec");
  EXPECT_TRUE(document.modified());
}

TEST(SegmentDocumentTest, NewSegmentRefusesPathsAndExistingNamesIgnoringCase) {
  TempFolder folder;
  WriteLines(folder / "Show.sec", {"[SectionContent]"});
  struct Case {
    const char* answer;
    bool done;
    const char* message;
  } cases[] = {
      {"  ", false, ""},
      {"show", false, "Crezione segmento fallita"},
      {"../x", false, "Crezione segmento fallita"},
      {"a/b", false, "Crezione segmento fallita"},
      {"a\\b", false, "Crezione segmento fallita"},
      {"nuovo", true, "Crea un nuovo segmento"},
  };
  // A blank answer is refused with no message. A name that already exists, compared without regard
  // to case, or that holds ".." or a slash or backslash, gives the failure message. Success names
  // the segment with ".sec" and resets the rows.
  for (const Case& c : cases) {
    SegmentDocument document;
    const SegmentOutcome outcome = document.NewSegment(c.answer, folder.path());
    EXPECT_EQ(outcome.done, c.done) << c.answer;
    EXPECT_EQ(outcome.message, c.message) << c.answer;
    if (c.done) {
      EXPECT_EQ(document.segmentName(), "nuovo.sec");
      EXPECT_EQ(document.rows(), (std::vector<RowCells>{{"", "0", "", "0"}}));
      EXPECT_FALSE(std::filesystem::exists(folder / "nuovo.sec")) << "nothing written before Save";
    } else {
      EXPECT_EQ(document.segmentName(), "NewSection");
    }
  }
}

TEST(SegmentDocumentTest, FrameListSavesCoverAllFromTheSelectedOrOnlyTheSelected) {
  TempFolder folder;
  SegmentDocument document = WithContent(folder, {kA, "", kC}, {{"", "0", "", "0"}});
  // Every drawing, empty ones included, is numbered from 0.
  EXPECT_EQ(document.AllDrawingsLines(),
            (std::vector<std::string>{"[DrawingList]", "DrawingName=0", kA, "DrawingName=1", "",
                                      "DrawingName=2", kC}));
  document.SelectSlot(1);
  // From the selected drawing on, numbering restarts at 0.
  EXPECT_EQ(*document.DrawingsFromSelectedLines(),
            (std::vector<std::string>{"[DrawingList]", "DrawingName=0", "", "DrawingName=1", kC}));
  // An empty selected drawing gives no lines at all.
  EXPECT_FALSE(document.SelectedDrawingLines()) << "the selected drawing is empty";
  document.SelectSlot(2);
  EXPECT_EQ(*document.SelectedDrawingLines(),
            (std::vector<std::string>{"[DrawingList]", "DrawingName=0", kC}));
  // A slot past the list gives no lines.
  document.SelectSlot(5);
  EXPECT_FALSE(document.DrawingsFromSelectedLines());
}

TEST(SegmentDocumentTest, DrawingFilesAreAllReadBeforeAnythingChanges) {
  TempFolder folder;
  const Drawing a = {{{1, 2, 0, 3, 0, 0}, {4, 5, 0, 3, 0, 1}}};
  ASSERT_TRUE(SaveDrawing(folder / "a.ddr", a, 1).ok());
  SegmentDocument document = WithContent(folder, {kA, kB}, {{"", "0", "", "0"}});
  document.SelectSlot(1);
  // Every file is read before any change, so one missing file leaves the list untouched. The error
  // begins with that file's name.
  const SegmentOutcome bad =
      document.PlaceDrawingFiles({folder / "a.ddr", folder / "missing.ddr"}, Placement::Insert);
  EXPECT_TRUE(bad.error.starts_with("missing.ddr")) << bad.error;
  EXPECT_EQ(document.drawings(), (DrawingTexts{kA, kB}));
  ASSERT_TRUE(document.PlaceDrawingFiles({folder / "a.ddr"}, Placement::Insert).done);
  EXPECT_EQ(document.drawings(), (DrawingTexts{kA, DrawingToText(a), kB}));
}

TEST(SegmentDocumentTest, EffectListEditing) {
  SegmentDocument document;
  // Captions are stripped, and the first effect added becomes selected.
  ASSERT_TRUE(document.PutEffect("wave.ect", {"ro:1,2,3(rotate)", "mv:1,1,1"}).done);
  EXPECT_EQ(document.selectedEffect(), 0) << "the first becomes selected";
  ASSERT_TRUE(document.PutEffect("zoom.ect", {}).done);
  // A new effect named like the first entry replaces it, at the end.
  ASSERT_TRUE(document.PutEffect("WAVE.ect", {"zo:1,1,1"}).done);
  ASSERT_EQ(document.effects().size(), 2u);
  EXPECT_EQ(document.effects()[0].name, "zoom.ect");
  EXPECT_EQ(document.effects()[1].name, "WAVE.ect");
  EXPECT_EQ(document.effects()[1].lines, std::vector<std::string>{"zo:1,1,1"});
  EXPECT_TRUE(document.HasEffect("wave.ECT"));
  // A name with '|' is refused.
  EXPECT_FALSE(document.PutEffect("a|b.ect", {}).error.empty());

  document.SelectEffect(1);
  // The selected effect is replaced, and its lines are stored without captions.
  ASSERT_TRUE(document.ReplaceSelectedEffect("mv.ect", {"mv:2,2,2(move)"}).done);
  EXPECT_EQ(document.effects()[1].lines, std::vector<std::string>{"mv:2,2,2"});
  // Removing the last entry selects the one before it; removing the only entry leaves no selection
  // (-1).
  document.RemoveSelectedEffect();
  EXPECT_EQ(document.selectedEffect(), 0) << "the last went: the previous one";
  document.RemoveSelectedEffect();
  EXPECT_EQ(document.selectedEffect(), -1);
}

TEST(SegmentDocumentTest, DefaultEffectListIsEmptiedThenLoaded) {
  TempFolder folder;
  SegmentDocument document;
  document.PutEffect("x.ect", {});
  // With no default file the load still succeeds, but it empties the list first.
  EXPECT_TRUE(document.LoadDefaultEffectList(folder.path()).done);
  EXPECT_TRUE(document.effects().empty());
  ASSERT_TRUE(SaveEffectList(folder / "neweffect.ecl", {{"a.ect", {"ro:1,1,1"}}}).ok());
  EXPECT_TRUE(document.LoadDefaultEffectList(folder.path()).done);
  ASSERT_EQ(document.effects().size(), 1u);
  const auto saved = folder / "copy.ecl";
  // Saving under a new name renames the list and writes the same bytes as the free SaveEffectList
  // function.
  ASSERT_TRUE(document.SaveEffectList(saved).done);
  EXPECT_EQ(document.effectListName(), "copy.ecl");
  EXPECT_EQ(FileBytes(saved), FileBytes(folder / "neweffect.ecl"));
}

}  // namespace
}  // namespace daved
