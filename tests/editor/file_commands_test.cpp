/*
 * Drives the editor's file commands with FilePrompts whose answers are scripted by Answers, so no
 * dialog opens. Each command takes the document and the prompts and returns a CommandResult of
 * done, error and message, or a CloseDecision when closing. The tests follow Save, Save As, New,
 * Open and Close through each answer. A cancelled or failed save keeps the document modified and
 * its file untouched, and New and Close ask only when the drawing is modified. A save dialog asks
 * only before replacing a file other than the drawing's own, and a completed save, New or Open
 * clears modified and leaves nothing to undo.
 */
#include "editor/file_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "test_support.h"

namespace daved {
namespace {

using testing::TempFolder;

// Scripted answers; records every question asked.
struct Answers {
  // The reply to every Yes/No/Cancel question.
  Reply reply = Reply::Yes;
  bool replace = true;  // the answer to the question before a file is replaced
  // Paths returned by the open and save dialogs; an empty optional stands for a cancelled dialog.
  std::optional<std::filesystem::path> open, save;
  std::vector<std::string> asked;
  // Counts save dialogs, to show when a command skips one.
  int saveDialogs = 0;

  // The callbacks, in the order FilePrompts takes them, are the question, the open dialog, the
  // save dialog and the replace question. They capture this and read the fields at each call, so a
  // test can change an answer between commands, and Answers must outlive the prompts.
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

class FileCommandsTest : public ::testing::Test {
 protected:
  // A modified drawing with one edit recorded.
  void Edit() {
    // x 511 and x 20 show the scaling between editor and laser coordinates on saving and reading
    // back.
    doc.drawing = {{{511, 3, kVertex, 4, kStateNormal, 1}, {20, 40, kLinePoint, 7, 0, 0}}};
    doc.RecordUndoStep();
  }

  TempFolder folder;
  EditorDocument doc;
  Answers answers;
};

TEST_F(FileCommandsTest, SaveOfANewDrawingAsksForANameAndWritesLaserCoordinates) {
  Edit();
  answers.save = folder / "star.ddr";
  const CommandResult result = SaveDrawingCommand(doc, answers.prompts());
  ASSERT_TRUE(result.done) << result.error;
  EXPECT_EQ(testing::FileBytes(folder / "star.ddr"), std::string("\xFF\x01\x02\x04\x01\x0A\x14\x00\x07\x80", 10));
  EXPECT_EQ(doc.fileName(), "star.ddr");
  EXPECT_FALSE(doc.modified);
  // A save leaves nothing to undo: position -1.
  EXPECT_EQ(doc.history().position(), -1);

  // Saving again goes to the same file without a dialog.
  doc.drawing[0][1].x = 0;
  ASSERT_TRUE(SaveDrawingCommand(doc, answers.prompts()).done);
  // The drawing now has a file, so the second save opens no dialog.
  EXPECT_EQ(answers.saveDialogs, 1);
  EXPECT_EQ(testing::FileBytes(folder / "star.ddr")[5], '\0');
}

TEST_F(FileCommandsTest, CancelledOrZeroNamedSaveDialogsChangeNothing) {
  Edit();
  for (const std::optional<std::filesystem::path>& name :
       {std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>("0")}) {
    answers.save = name;
    EXPECT_FALSE(SaveDrawingAs(doc, answers.prompts()).done);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.fileName(), kNewDrawingName);
    EXPECT_EQ(doc.history().size(), 1u);
  }
}

TEST_F(FileCommandsTest, AFailedSaveReportsAndLeavesTheOldFileAndTheDocument) {
  Edit();
  answers.save = folder / "old.ddr";
  ASSERT_TRUE(SaveDrawingAs(doc, answers.prompts()).done);
  const std::string old = testing::FileBytes(folder / "old.ddr");
  Edit();

  // A folder that does not exist makes the write fail.
  answers.save = folder / "missing" / "new.ddr";
  const CommandResult result = SaveDrawingAs(doc, answers.prompts());
  EXPECT_FALSE(result.done);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(doc.filePath, folder / "old.ddr");
  EXPECT_TRUE(doc.modified);
  // The old file and the document's path stay as they were.
  EXPECT_EQ(testing::FileBytes(folder / "old.ddr"), old);

  // New answered Yes: the save fails, so the modified drawing stays.
  doc.filePath = folder / "missing" / "x.ddr";
  const CommandResult replaced = NewDrawing(doc, answers.prompts());
  EXPECT_FALSE(replaced.done);
  EXPECT_FALSE(replaced.error.empty());
  EXPECT_FALSE(doc.drawing.empty());
  EXPECT_TRUE(doc.modified);
}

TEST_F(FileCommandsTest, ASaveDialogAsksBeforeReplacingAFileAndNoWritesNothing) {
  const std::filesystem::path there = folder / "there.ddr";
  const auto writeOld = [&] { std::ofstream(there, std::ios::binary) << "old"; };
  writeOld();
  using Command = CommandResult (*)(EditorDocument&, const FilePrompts&);
  // A fresh document has no file, so Save goes through the save dialog just as Save As does.
  for (const Command command : {&SaveDrawingAs, &SaveDrawingCommand}) {  // a first Save asks too
    EditorDocument fresh;
    fresh.drawing = {{{10, 10, kVertex, 4, kStateNormal, 1}}};
    fresh.RecordUndoStep();
    answers.asked.clear();
    answers.save = there;
    answers.replace = false;
    // Refusing the replace question writes nothing and leaves the document new and modified.
    EXPECT_FALSE(command(fresh, answers.prompts()).done);
    EXPECT_EQ(answers.asked, std::vector<std::string>{kReplaceFileQuestion});
    EXPECT_EQ(testing::FileBytes(there), "old");
    EXPECT_TRUE(fresh.modified);
    EXPECT_EQ(fresh.fileName(), kNewDrawingName);

    answers.replace = true;
    EXPECT_TRUE(command(fresh, answers.prompts()).done);
    EXPECT_NE(testing::FileBytes(there), "old");
    EXPECT_EQ(fresh.fileName(), "there.ddr");
    // Puts the old bytes back for the next command.
    writeOld();
  }

  // A new name asks nothing, nor does saving again to the drawing's own file.
  answers.asked.clear();
  answers.save = folder / "new.ddr";
  Edit();
  ASSERT_TRUE(SaveDrawingAs(doc, answers.prompts()).done);
  ASSERT_TRUE(SaveDrawingCommand(doc, answers.prompts()).done);
  EXPECT_TRUE(answers.asked.empty());
}

TEST_F(FileCommandsTest, NewAsksOnlyWhenModifiedAndHonoursEachAnswer) {
  doc.AddPending({1, 1});
  // An unmodified document is replaced without a question, and its pending clicks go with it.
  EXPECT_EQ(NewDrawing(doc, answers.prompts()).message, kNewDrawingMessage);
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_TRUE(doc.pending.empty());

  Edit();
  answers.reply = Reply::Cancel;
  EXPECT_FALSE(NewDrawing(doc, answers.prompts()).done);
  EXPECT_EQ(answers.asked, std::vector<std::string>{kNewQuestion});
  EXPECT_FALSE(doc.drawing.empty());

  answers.reply = Reply::No;
  // No discards the edits: the drawing is empty, not modified, and has no history.
  EXPECT_TRUE(NewDrawing(doc, answers.prompts()).done);
  EXPECT_TRUE(doc.drawing.empty());
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(doc.history().position(), -1);

  Edit();
  answers.reply = Reply::Yes;
  answers.save = folder / "kept.ddr";
  // Yes first saves through the dialog, then starts a new, unnamed drawing.
  EXPECT_TRUE(NewDrawing(doc, answers.prompts()).done);
  EXPECT_TRUE(std::filesystem::exists(folder / "kept.ddr"));
  EXPECT_TRUE(doc.drawing.empty());
  EXPECT_EQ(doc.fileName(), kNewDrawingName);
}

TEST_F(FileCommandsTest, OpenReadsAtEditorScaleAndIgnoresMissingFiles) {
  Edit();
  answers.save = folder / "a.ddr";
  ASSERT_TRUE(SaveDrawingAs(doc, answers.prompts()).done);
  const Drawing saved = doc.drawing;
  doc.drawing.clear();
  // Two recorded steps mark the document modified, so opening asks its question first.
  doc.RecordUndoStep();
  doc.RecordUndoStep();

  answers.reply = Reply::No;
  for (const char* name : {"0", "nothing.ddr"}) {
    answers.open = folder / name;
    // For "0" the dialog returns the bare path, not one inside the folder.
    if (std::string(name) == "0") answers.open = std::filesystem::path("0");
    EXPECT_FALSE(OpenDrawing(doc, answers.prompts()).done);
    EXPECT_TRUE(doc.drawing.empty());
  }
  answers.open = folder / "a.ddr";
  ASSERT_TRUE(OpenDrawing(doc, answers.prompts()).done);
  EXPECT_EQ(answers.asked.back(), kOpenQuestion);
  ASSERT_EQ(doc.drawing.size(), 1u);
  EXPECT_EQ(doc.drawing[0][0].x, 510);  // 511 was saved as 255
  // 20 was saved as 10 and doubled back on reading.
  EXPECT_EQ(doc.drawing[0][1].x, 20);
  EXPECT_EQ(doc.fileName(), "a.ddr");
  EXPECT_FALSE(doc.modified);
  // Opening leaves no step to undo.
  EXPECT_FALSE(doc.Undo());
}

TEST_F(FileCommandsTest, CloseQuestionGivesTheModalResult) {
  // An unmodified document closes without a question.
  EXPECT_TRUE(QueryClose(doc, answers.prompts()).close);
  EXPECT_TRUE(answers.asked.empty());

  Edit();
  answers.reply = Reply::Cancel;
  CloseDecision decision = QueryClose(doc, answers.prompts());
  EXPECT_FALSE(decision.close);
  EXPECT_EQ(decision.result, ModalResult::Cancel);
  EXPECT_EQ(answers.asked.back(), kCloseQuestion);

  answers.reply = Reply::Yes;  // the save dialog is cancelled: the drawing must not go
  decision = QueryClose(doc, answers.prompts());
  EXPECT_FALSE(decision.close);
  EXPECT_TRUE(doc.modified);

  answers.save = folder / "c.ddr";
  decision = QueryClose(doc, answers.prompts());
  // With a save path the save succeeds and the close goes ahead with result Yes.
  EXPECT_TRUE(decision.close);
  EXPECT_EQ(decision.result, ModalResult::Yes);
  EXPECT_FALSE(doc.modified);

  Edit();
  answers.reply = Reply::No;
  // No closes without saving, and the document is no longer marked modified.
  decision = QueryClose(doc, answers.prompts());
  EXPECT_TRUE(decision.close);
  EXPECT_EQ(decision.result, ModalResult::No);
  EXPECT_FALSE(doc.modified);
}

}  // namespace
}  // namespace daved
