/*
 * Runs New, Open, Save, Save as and the close question against an EditorDocument, with every
 * question and dialog supplied through FilePrompts. Commands that would replace the drawing first
 * pass MayDropUnsaved, whose Yes runs SaveDrawingCommand; that falls back to Save as when the
 * document has no path. A successful write sets the path and clears the history and modified flag.
 * A failed read or write returns Stopped with its error and leaves the document as it was.
 */
#include "editor/file_commands.h"

#include "formats/drawing_file.h"

namespace daved {
namespace {

// A dialog that returns the name "0" counts as cancelled.
std::optional<std::filesystem::path> Chosen(
    const std::function<std::optional<std::filesystem::path>()>& dialog) {
  // A missing dialog function counts as cancelled.
  if (!dialog) return std::nullopt;
  std::optional<std::filesystem::path> path = dialog();
  if (!path || path->empty() || *path == "0") return std::nullopt;
  return path;
}

CommandResult WriteTo(EditorDocument& document, const std::filesystem::path& path) {
  // The path, history and modified flag change only after the write succeeded.
  const Status status = SaveDrawing(path, document.drawing, kEditorScale);
  if (!status.ok()) return CommandResult::Stopped(status.error);
  document.filePath = path;
  document.ClearHistory();
  document.modified = false;
  return CommandResult::Done();
}

// The modified question before a command that replaces the drawing.
bool MayReplace(EditorDocument& document, const FilePrompts& prompts, const char* question,
                CommandResult& result) {
  // Yes saves through SaveDrawingCommand, so an untitled drawing asks for a path first.
  return MayDropUnsaved(
      document.modified, prompts, question,
      [&] { return SaveDrawingCommand(document, prompts); }, result);
}

}  // namespace

bool MayDropUnsaved(bool modified, const FilePrompts& prompts, const char* question,
                    const std::function<CommandResult()>& save, CommandResult& result) {
  // An unmodified document is never asked about.
  if (!modified) return true;
  switch (prompts.ask(question)) {
    case Reply::Cancel:
      return false;
    case Reply::No:
      return true;
    case Reply::Yes:
      // result carries the save's outcome so the caller can show its error.
      result = save();
      return result.done;
  }
  // Any reply outside the three handled values stops the command.
  return false;
}

std::optional<std::filesystem::path> ChooseOpenPath(const FilePrompts& prompts) {
  return Chosen(prompts.chooseOpen);
}

std::optional<std::filesystem::path> ChooseSavePath(const FilePrompts& prompts) {
  std::optional<std::filesystem::path> path = Chosen(prompts.chooseSave);
  if (!path) return std::nullopt;
  std::error_code ec;
  // With the error_code overload, a failed check reports false, and the file is then written
  // without asking.
  if (std::filesystem::exists(*path, ec) &&
      !(prompts.confirm && prompts.confirm(kReplaceFileQuestion))) {
    return std::nullopt;
  }
  return path;
}

CommandResult NewDrawing(EditorDocument& document, const FilePrompts& prompts) {
  CommandResult result;
  // Stopped carries the save's error, empty when the user cancelled or answered No to the replace
  // question.
  if (!MayReplace(document, prompts, kNewQuestion, result)) return CommandResult::Stopped(result.error);
  document.ReplaceDrawing({});
  // The history and path go too, so the next Save asks for a name.
  document.ClearHistory();
  document.filePath.clear();
  document.modified = false;
  return CommandResult::Done(kNewDrawingMessage);
}

CommandResult LoadDrawingIntoEditor(EditorDocument& document, const std::filesystem::path& path) {
  Drawing loaded;
  const Status status = LoadDrawing(path, loaded, kEditorScale);
  if (!status.ok()) return CommandResult::Stopped(status.error);
  document.ReplaceDrawing(std::move(loaded));
  document.filePath = path;
  document.ClearHistory();
  // modified is not cleared here; OpenDrawing clears it on success.
  return CommandResult::Done();
}

CommandResult OpenDrawing(EditorDocument& document, const FilePrompts& prompts) {
  CommandResult result;
  if (!MayReplace(document, prompts, kOpenQuestion, result)) return CommandResult::Stopped(result.error);
  const std::optional<std::filesystem::path> path = ChooseOpenPath(prompts);
  std::error_code ec;
  // A missing file or a folder stops without an error message.
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return CommandResult::Stopped();
  result = LoadDrawingIntoEditor(document, *path);
  if (result.done) document.modified = false;
  return result;
}

CommandResult SaveDrawingCommand(EditorDocument& document, const FilePrompts& prompts) {
  if (document.filePath.empty()) return SaveDrawingAs(document, prompts);
  return WriteTo(document, document.filePath);
}

CommandResult SaveDrawingAs(EditorDocument& document, const FilePrompts& prompts) {
  const std::optional<std::filesystem::path> path = ChooseSavePath(prompts);
  if (!path) return CommandResult::Stopped();
  return WriteTo(document, *path);
}

CloseDecision QueryClose(EditorDocument& document, const FilePrompts& prompts) {
  // Unmodified: closes without a question, with result None.
  if (!document.modified) return CloseDecision::Closes(ModalResult::None);
  switch (prompts.ask(kCloseQuestion)) {
    case Reply::Cancel:
      return CloseDecision::Stays();
    case Reply::No:
      // Cleared so nothing later treats the dropped changes as unsaved.
      document.modified = false;
      return CloseDecision::Closes(ModalResult::No);
    case Reply::Yes: {
      // Closing may end the program: a save that did not happen keeps the window open.
      const CommandResult saved = SaveDrawingCommand(document, prompts);
      if (!saved.done) return CloseDecision::Stays(saved.error);
      return CloseDecision::Closes(ModalResult::Yes);
    }
  }
  return CloseDecision::Stays();
}

}  // namespace daved
