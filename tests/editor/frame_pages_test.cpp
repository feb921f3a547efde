/*
 * Exercises FramePages, a paged list of animation frames: 24 thumbnails to a page, and selected()
 * is a 1-based frame number where 0 means no selection. Frames move between the list and an
 * EditorDocument's drawing: canvas coordinates are halved on the way in and doubled on the way
 * out. Numbered and FirstX build and read lists whose frames can be told apart. Dialogs answers
 * questions and file dialogs from fields each test sets, so Save, SaveAs, Open, New and QueryClose
 * run without a window. Later tests check the modified flag, the question about unsaved frames and
 * the thumbnail drawn for a frame.
 */
#include "editor/frame_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "formats/drawing_file.h"
#include "test_support.h"

namespace daved {
namespace {

using testing::TempFolder;

// Builds a normal vertex point with colour 4 and blank 0 unless given, so most tests set only a
// position.
Point At(int32_t x, int32_t y, uint8_t colour = 4, uint8_t blank = 0) {
  return {.x = x, .y = y, .kind = kVertex, .colour = colour, .state = kStateNormal, .blank = blank};
}

// Questions and file dialogs answered by the test; counts how often the save dialog was shown.
struct Dialogs {
  Reply reply = Reply::No;  // to the animation-changed question
  bool replace = true;      // to the question before a file is replaced
  // Every question text, from the animation prompt and the replace prompt alike, in the order
  // asked; tests compare it with kAnimationQuestion and kReplaceFileQuestion.
  std::vector<std::string> asked;
  // What the open and save file dialogs return; an empty optional is a cancelled dialog.
  std::optional<std::filesystem::path> open, save;
  int saveDialogs = 0;
  // Each lambda captures this and reads the fields when called, so the Dialogs must outlive the
  // returned FilePrompts; they are listed in FilePrompts' member order: question, open dialog,
  // save dialog, replace question.
  FilePrompts prompts() {
    return {[this](const std::string& text) {
              asked.push_back(text);
              return reply;
            },
            [this] { return open; },
            [this] {
              ++saveDialogs;
              return save;
            },
            [this](const std::string& text) {
              asked.push_back(text);
              return replace;
            }};
  }
};

// A list of at least n frames (24 at least) whose first n each hold one point at laser x equal
// to their 1-based number, so that frames can be told apart.
FramePages Numbered(std::size_t n) {
  FramePages pages;
  while (pages.frames().size() < n) pages.Append();
  for (std::size_t i = 0; i < n; ++i) {
    // Turns to the page that holds frame i before selecting its slot, because SelectSlot picks
    // among the current page's thumbnails only.
    const int page = int(i) / kFramesPerPage;
    while (pages.currentPage() < page) pages.NextPage();
    while (pages.currentPage() > page) pages.PreviousPage();
    EXPECT_TRUE(pages.SelectSlot(int(i) % kFramesPerPage));
    // TakeFromDrawing halves canvas positions, so canvas x 2 * (i + 1) lands as laser x i + 1: for
    // i = 0, canvas 2 becomes laser 1.
    pages.TakeFromDrawing({{At(int32_t(2 * (i + 1)), 0)}});
  }
  // Turns back to the first page so every caller starts there; the selection stays on frame n.
  while (pages.PreviousPage()) {
  }
  return pages;
}

// Laser x of the first point of the first object in the 0-based frame index, which Numbered sets
// to index + 1.
int FirstX(const FramePages& pages, std::size_t index) { return pages.frames()[index][0][0].x; }

TEST(FramePages, StartsWithOnePageOf24EmptyFramesAndANewName) {
  const FramePages pages;
  EXPECT_EQ(pages.frames().size(), 24u);
  EXPECT_EQ(pages.pageCount(), 1);
  EXPECT_EQ(pages.pageNumber(), 1);
  EXPECT_EQ(pages.selected(), 0);
  EXPECT_EQ(pages.fileName(), "NewImage.ilf");
  EXPECT_EQ(pages.PageFrames().size(), 24u);
  // Nothing is selected, so no slot on the page is marked.
  EXPECT_FALSE(pages.MarkedSlot());
}

TEST(FramePages, TheTwentyFifthFrameMakesASecondPageWhereItIsTheFirstThumbnail) {
  FramePages pages;
  // With exactly 24 frames there is no second page to turn to.
  EXPECT_FALSE(pages.NextPage());
  pages.Append();
  EXPECT_EQ(pages.pageCount(), 2);
  EXPECT_EQ(pages.currentPage(), 0);  // appending does not turn the page
  EXPECT_TRUE(pages.NextPage());
  EXPECT_FALSE(pages.NextPage());
  EXPECT_EQ(pages.pageNumber(), 2);
  EXPECT_EQ(pages.PageFrames(), std::vector<std::size_t>{24});
  EXPECT_FALSE(pages.SelectSlot(1));  // an empty slot
  EXPECT_TRUE(pages.SelectSlot(0));
  // selected() counts over the whole list, from 1: slot 0 of page 2 is frame 25.
  EXPECT_EQ(pages.selected(), 25);
  EXPECT_EQ(pages.MarkedSlot(), 0);
  EXPECT_TRUE(pages.PreviousPage());
  EXPECT_FALSE(pages.PreviousPage());
  EXPECT_FALSE(pages.MarkedSlot());  // the selected frame is on the other page
  EXPECT_EQ(pages.selected(), 25);
}

TEST(FramePages, InsertPutsAnEmptyFrameBeforeTheSelectedOneOrAppendsWithoutOne) {
  FramePages pages = Numbered(3);
  pages.SelectSlot(1);
  pages.Insert();
  ASSERT_EQ(pages.frames().size(), 25u);
  EXPECT_EQ(pages.selected(), 2);  // now the new empty frame
  // Slot 1 was frame 2; the empty frame takes index 1 and the old frame 2, with laser x 2, moves
  // to index 2.
  EXPECT_TRUE(pages.frames()[1].empty());
  EXPECT_EQ(FirstX(pages, 2), 2);

  FramePages unselected;
  unselected.Append();
  unselected.NextPage();
  unselected.Insert();  // appended, back to the first page
  EXPECT_EQ(unselected.frames().size(), 26u);
  EXPECT_EQ(unselected.currentPage(), 0);
  // Without a selection the frame goes on the end, the view resets to page 1 and nothing is
  // selected.
  EXPECT_EQ(unselected.selected(), 0);
}

TEST(FramePages, RemovingTheOnlyFrameOfTheLastPageSelectsTheNewLastOnThePageBefore) {
  FramePages pages = Numbered(25);
  pages.NextPage();
  pages.SelectSlot(0);
  // Frame 25 goes; the list drops to one page and the selection falls to frame 24, slot 23 of page
  // 1, whose laser x is 24.
  EXPECT_TRUE(pages.Remove());
  EXPECT_EQ(pages.frames().size(), 24u);
  EXPECT_EQ(pages.pageCount(), 1);
  EXPECT_EQ(pages.currentPage(), 0);
  EXPECT_EQ(pages.selected(), 24);
  EXPECT_EQ(pages.MarkedSlot(), 23);
  EXPECT_EQ(FirstX(pages, 23), 24);
}

TEST(FramePages, RemoveInTheMiddleKeepsTheNumberOnTheNextFrameAndNeedsASelection) {
  // A fresh list has no selection, so Remove refuses.
  EXPECT_FALSE(FramePages().Remove());
  FramePages pages = Numbered(3);
  pages.SelectSlot(0);
  // Removing frame 1 leaves selected() at 1, which now names the former frame 2, laser x 2.
  EXPECT_TRUE(pages.Remove());
  EXPECT_EQ(pages.frames().size(), 23u);
  EXPECT_EQ(pages.selected(), 1);
  EXPECT_EQ(FirstX(pages, 0), 2);
}

TEST(FramePages, RemovingEveryFrameLeavesNoPageAndNoSelection) {
  FramePages pages;
  for (int i = 0; i < 24; ++i) {
    // While frames remain, slot 0 of the first page exists, so each pass selects and removes the
    // first frame.
    pages.SelectSlot(0);
    EXPECT_TRUE(pages.Remove());
  }
  EXPECT_TRUE(pages.frames().empty());
  EXPECT_EQ(pages.pageCount(), 0);
  EXPECT_EQ(pages.pageNumber(), 0);
  EXPECT_EQ(pages.selected(), 0);
  EXPECT_FALSE(pages.Remove());
  // Appending to an empty list puts its one frame, index 0, on a new first page.
  pages.Append();
  EXPECT_EQ(pages.PageFrames(), std::vector<std::size_t>{0});
}

TEST(FramePages, TakeFromDrawingKeepsCanvasPositionsInTheLaserField) {
  FramePages pages;
  const Drawing canvas = {{At(600, 3, 7, 1), At(-10, 511)},
                          {At(100, 100), {.x = 40, .y = 40, .state = kStateDeleted}}};
  // Nothing selected: the drawing is not taken.
  EXPECT_FALSE(pages.TakeFromDrawing(canvas));
  pages.SelectSlot(2);
  EXPECT_TRUE(pages.TakeFromDrawing(canvas));
  // Positions halve and clamp to 0..255: (600, 3) becomes (255, 1), (-10, 511) becomes (0, 255),
  // (100, 100) becomes (50, 50); the deleted point is dropped, leaving 3 points, with colour and
  // blank kept.
  const Drawing expected = {{At(255, 1, 7, 1), At(0, 255)}, {At(50, 50)}};
  EXPECT_EQ(pages.frames()[2], expected);
  EXPECT_EQ(pages.selectedPointCount(), 3u);
}

TEST(FramePages, SendToDrawingDoublesTheFrameAndLeavesUndoAndModifiedAlone) {
  EditorDocument document;
  document.drawing = {{At(10, 10)}};
  document.RecordUndoStep();
  document.drawing = {{At(20, 20)}};
  document.RecordUndoStep();
  // Two recorded steps and an unchanged flag, which the send must leave exactly as they are.
  document.modified = false;
  document.Select({0, 0});

  FramePages pages;
  // No frame selected: nothing is sent.
  EXPECT_FALSE(pages.SendToDrawing(document));
  pages.SelectSlot(0);
  pages.TakeFromDrawing({{At(7, 9, 3, 1), At(300, 2)}});
  EXPECT_TRUE(pages.SendToDrawing(document));
  // Doubling restores only even values: (7, 9) was stored as (3, 4) and comes back as (6, 8),
  // while (300, 2) round-trips unchanged.
  const Drawing expected = {{At(6, 8, 3, 1), At(300, 2)}};
  EXPECT_EQ(document.drawing, expected);
  // The selection set on the document earlier is cleared by the send.
  EXPECT_TRUE(document.selection.empty());
  EXPECT_FALSE(document.modified);
  EXPECT_EQ(document.history().position(), 1);

  // Undo goes by the history, which the send did not touch.
  EXPECT_TRUE(document.Undo());
  EXPECT_EQ(document.drawing, (Drawing{{At(10, 10)}}));
}

TEST(FramePages, SaveWritesTheFrameListAndAsksForANameOnlyForANewList) {
  TempFolder folder;
  FramePages pages;
  // Trims the list to two frames so the written file stays short.
  while (pages.frames().size() > 2) {
    pages.SelectSlot(0);
    pages.Remove();
  }
  pages.SelectSlot(1);
  pages.TakeFromDrawing({{At(20, 40, 4, 1), At(60, 80)}});

  Dialogs dialogs;
  dialogs.save = "0";  // the name "0" counts as cancelled
  EXPECT_FALSE(pages.Save(dialogs.prompts()).done);
  dialogs.save = folder / "anim.ilf";
  EXPECT_TRUE(pages.Save(dialogs.prompts()).done);
  EXPECT_EQ(pages.fileName(), "anim.ilf");
  // The empty frame 0 writes only its DrawingName line; frame 1 writes each point up to a '|', its
  // halved position first, (10, 20) and (30, 40); lines end in CRLF.
  EXPECT_EQ(testing::FileBytes(folder / "anim.ilf"),
            "[DrawingList]\r\nDrawingName=0\r\n\r\nDrawingName=1\r\n"
            "10,20,2,4,0,1|30,40,2,4,0,128|\r\n");
  // Once the list has a name, Save writes without the dialog, so three Save calls showed it only
  // twice.
  EXPECT_TRUE(pages.Save(dialogs.prompts()).done);
  EXPECT_EQ(dialogs.saveDialogs, 2);
  dialogs.save = folder / "copy.ilf";
  // SaveAs shows the dialog even for a named list and takes the new name.
  EXPECT_TRUE(pages.SaveAs(dialogs.prompts()).done);
  EXPECT_EQ(dialogs.saveDialogs, 3);
  EXPECT_EQ(pages.fileName(), "copy.ilf");
}

TEST(FramePages, AFailedSaveKeepsTheNameAndSaysWhy) {
  TempFolder folder;
  FramePages pages;
  Dialogs dialogs;
  // The folder "missing" is never created, so the write fails.
  dialogs.save = folder / "missing" / "anim.ilf";
  const CommandResult result = pages.Save(dialogs.prompts());
  EXPECT_FALSE(result.done);
  EXPECT_FALSE(result.error.empty());
  // The name changes only after a successful write.
  EXPECT_EQ(pages.fileName(), "NewImage.ilf");
}

TEST(FramePages, OpenReadsTheFramesAndStartsOnTheFirstPageWithoutSelection) {
  TempFolder folder;
  FramePages saved = Numbered(30);
  Dialogs dialogs;
  dialogs.save = folder / "thirty.ilf";
  // Thirty frames fill two pages.
  ASSERT_TRUE(saved.SaveAs(dialogs.prompts()).done);

  FramePages pages;
  // Leaves the target on page 2 with a selection so the test can see Open reset both.
  pages.NextPage();
  pages.SelectSlot(3);
  dialogs.open = folder / "thirty.ilf";
  ASSERT_TRUE(pages.Open(dialogs.prompts()).done);
  EXPECT_EQ(pages.frames(), saved.frames());
  EXPECT_EQ(pages.pageCount(), 2);
  EXPECT_EQ(pages.currentPage(), 0);
  EXPECT_EQ(pages.selected(), 0);
  EXPECT_EQ(pages.fileName(), "thirty.ilf");
}

TEST(FramePages, OpenOfAMissingFileKeepsTheFramesButTakesTheName) {
  TempFolder folder;
  FramePages pages = Numbered(25);
  pages.NextPage();
  pages.SelectSlot(0);
  Dialogs dialogs;
  EXPECT_FALSE(pages.Open(dialogs.prompts()).done);  // cancelled
  EXPECT_EQ(pages.selected(), 25);
  dialogs.open = folder / "gone.ilf";
  // A file that does not exist still counts as opened: the frames stay, but the list takes the
  // name and returns to page 1 with no selection.
  EXPECT_TRUE(pages.Open(dialogs.prompts()).done);
  EXPECT_EQ(pages.frames().size(), 25u);
  EXPECT_EQ(pages.fileName(), "gone.ilf");
  EXPECT_EQ(pages.currentPage(), 0);
  EXPECT_EQ(pages.selected(), 0);
}

TEST(FramePages, ABadFileIsReportedAndChangesNothing) {
  TempFolder folder;
  {
    std::ofstream out(folder / "bad.ilf", std::ios::binary);
    // The first drawing reads; the second has 'x' for a coordinate, so the whole file is rejected.
    out << "[DrawingList]\r\nDrawingName=0\r\n1,2,2,4,0,128|\r\n"
           "DrawingName=1\r\n1,x,2,4,0,128|\r\n";
  }
  FramePages pages = Numbered(25);
  pages.NextPage();
  pages.SelectSlot(0);
  const FrameList before = pages.frames();
  Dialogs dialogs;
  dialogs.open = folder / "bad.ilf";
  const CommandResult result = pages.Open(dialogs.prompts());
  EXPECT_FALSE(result.done);
  EXPECT_FALSE(result.error.empty());
  // A read error leaves frames, name, page and selection as they were before Open.
  EXPECT_EQ(pages.frames(), before);
  EXPECT_EQ(pages.fileName(), "NewImage.ilf");
  EXPECT_EQ(pages.currentPage(), 1);
  EXPECT_EQ(pages.selected(), 25);
}

TEST(FramePages, NewGoesBackTo24EmptyFramesAndANewName) {
  TempFolder folder;
  FramePages pages = Numbered(30);
  Dialogs dialogs;
  dialogs.save = folder / "a.ilf";
  // Naming the list first shows that New also drops the saved name.
  pages.SaveAs(dialogs.prompts());
  pages.NextPage();
  pages.SelectSlot(2);
  pages.New();
  // FrameList(24) is 24 empty frames.
  EXPECT_EQ(pages.frames(), FrameList(24));
  EXPECT_EQ(pages.currentPage(), 0);
  EXPECT_EQ(pages.selected(), 0);
  EXPECT_EQ(pages.fileName(), "NewImage.ilf");
}

TEST(FramePages, EveryChangeOfTheFramesAndOnlyThoseCountsAsModified) {
  const Drawing canvas = {{At(20, 40)}};
  struct Case {
    const char* what;
    // Each case applies one operation to a fresh list with slot 0 selected and returns whether the
    // operation took effect.
    bool (*change)(FramePages&, const Drawing&);
    bool modifies;
  };
  for (const Case& c : {
           Case{"append", [](FramePages& p, const Drawing&) { p.Append(); return true; }, true},
           Case{"insert", [](FramePages& p, const Drawing&) { p.Insert(); return true; }, true},
           Case{"remove", [](FramePages& p, const Drawing&) { return p.Remove(); }, true},
           Case{"take", [](FramePages& p, const Drawing& d) { return p.TakeFromDrawing(d); },
                true},
           Case{"send",
                [](FramePages& p, const Drawing&) {
                  // A throwaway document: sending copies a frame out and leaves the list itself as
                  // it is.
                  EditorDocument doc;
                  return p.SendToDrawing(doc);
                },
                false},
           Case{"page", [](FramePages& p, const Drawing&) { return !p.NextPage(); }, false},
       }) {
    FramePages pages;
    pages.SelectSlot(0);
    EXPECT_TRUE(c.change(pages, canvas)) << c.what;
    EXPECT_EQ(pages.modified(), c.modifies) << c.what;
  }
}

TEST(FramePages, ChangedFramesAskBeforeNewOpenAndClosingDropThem) {
  TempFolder folder;
  Dialogs dialogs;
  FramePages pages;
  EXPECT_TRUE(pages.New(dialogs.prompts()).done);  // nothing changed: no question
  EXPECT_TRUE(dialogs.asked.empty());

  pages.Append();
  // With frames changed, Cancel to the question stops New and Open alike, and each asks once.
  dialogs.reply = Reply::Cancel;
  EXPECT_FALSE(pages.New(dialogs.prompts()).done);
  dialogs.open = folder / "other.ilf";
  EXPECT_FALSE(pages.Open(dialogs.prompts()).done);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{kAnimationQuestion, kAnimationQuestion}));
  EXPECT_EQ(pages.frames().size(), 25u);
  EXPECT_EQ(pages.fileName(), kNewFrameListName);
  // QueryClose with Cancel keeps the editor open.
  EXPECT_FALSE(pages.QueryClose(dialogs.prompts()).close);

  // Yes saves first; a save dialog cancelled keeps the frames.
  dialogs.reply = Reply::Yes;
  // Yes saves first; the save dialog returns nothing, so New stops and the 25 frames stay.
  EXPECT_FALSE(pages.New(dialogs.prompts()).done);
  EXPECT_EQ(pages.frames().size(), 25u);
  dialogs.save = folder / "kept.ilf";
  // The save to kept.ilf succeeds, then New resets to 24 frames and clears modified.
  EXPECT_TRUE(pages.New(dialogs.prompts()).done);
  EXPECT_EQ(pages.frames().size(), 24u);
  EXPECT_FALSE(pages.modified());
  dialogs.open = folder / "kept.ilf";
  // Nothing changed since New, so Open asks no question and reads the 25 saved frames.
  ASSERT_TRUE(pages.Open(dialogs.prompts()).done);
  EXPECT_EQ(pages.frames().size(), 25u);
  EXPECT_FALSE(pages.modified());

  // Closing: No lets the editor close and counts the frames as unchanged, as for the drawing.
  pages.Append();
  dialogs.reply = Reply::No;
  const CloseDecision decision = pages.QueryClose(dialogs.prompts());
  EXPECT_TRUE(decision.close);
  EXPECT_EQ(decision.result, ModalResult::No);
  EXPECT_FALSE(pages.modified());
  EXPECT_EQ(pages.frames().size(), 26u);
}

TEST(FramePages, SavingOverAnExistingFileAsksFirstAndNoWritesNothing) {
  TempFolder folder;
  const std::filesystem::path there = folder / "there.ilf";
  { std::ofstream(there, std::ios::binary) << "old"; }
  Dialogs dialogs;
  dialogs.save = there;
  dialogs.replace = false;
  FramePages pages;
  pages.Append();
  EXPECT_FALSE(pages.Save(dialogs.prompts()).done);  // a new list's Save asks for a name
  EXPECT_FALSE(pages.SaveAs(dialogs.prompts()).done);
  // Refusing to replace ends both saves before anything is written, so the file and the modified
  // flag stay as they were.
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{kReplaceFileQuestion, kReplaceFileQuestion}));
  EXPECT_EQ(testing::FileBytes(there), "old");
  EXPECT_TRUE(pages.modified());
  dialogs.replace = true;
  EXPECT_TRUE(pages.SaveAs(dialogs.prompts()).done);
  // With replace answered yes, SaveAs overwrites the file and clears modified.
  EXPECT_EQ(testing::FileBytes(there).substr(0, 13), "[DrawingList]");
  EXPECT_FALSE(pages.modified());
}

TEST(FrameThumbnail, DrawsLitSegmentsAtAQuarterAndLeavesBlankMovesOut) {
  // A blank move to (40, 40), then a lit line in colour 6 (blue) to (200, 40).
  const Drawing frame = {{At(0, 200, 6, 0), At(40, 40, 6, 1), At(200, 40, 6, 0)}};
  // The thumbnail is 64 by 64, a quarter of the 256 laser field: (0, 200) maps to (0, 50), (40,
  // 40) to (10, 10) and (200, 40) to (50, 10).
  const QImage image = FrameThumbnail(frame);
  ASSERT_EQ(image.size(), QSize(64, 64));
  EXPECT_EQ(image.pixelColor(30, 10), QColor(0, 0, 255));  // on the lit line
  EXPECT_EQ(image.pixelColor(5, 30), QColor(Qt::black));   // on the dark move
  EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::black));
}

TEST(FrameThumbnail, TheSelectionMarkFloodsFromTheCentreUpToEnclosingLines) {
  // A closed square around the centre: the mark stays inside it.
  const Drawing frame = {{At(64, 64, 6), At(192, 64, 6), At(192, 192, 6), At(64, 192, 6),
                          At(64, 64, 6)}};
  QImage image = FrameThumbnail(frame);
  // The flood starts at the thumbnail centre, (32, 32), and the square maps to 16..48, so the
  // hatch fills only inside it.
  MarkSelected(image);
  EXPECT_EQ(image.pixelColor(32, 32), QColor(255, 0, 0));  // on a hatch line inside
  EXPECT_EQ(image.pixelColor(33, 32), QColor(Qt::black));  // between hatch lines
  EXPECT_EQ(image.pixelColor(16, 20), QColor(0, 0, 255));  // the square's edge
  EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::black));    // outside: not reached

  // With no lines to stop it, the flood reaches the corner too.
  QImage empty = FrameThumbnail({});
  MarkSelected(empty);
  EXPECT_EQ(empty.pixelColor(8, 8), QColor(255, 0, 0));
}

}  // namespace
}  // namespace daved
