/*
 * Keeps one segment in memory for its editor window: rows of four cells (drawing number, time,
 * effect name, colour mode), a list of drawing texts addressed by number, and a list of named
 * effects, plus the page and slot of the thumbnail area, the current row and the selected effect.
 * File calls (`Open`, `Save`, `OpenEffectList`...) read into a local value first and move it into
 * `content_` only after every check passes, so a failed read leaves the document as it was. Edits
 * go through `CanonicalCell` and end with `Changed()`. `PlaceDrawingFilesInSegment` reuses the
 * same reading and placing steps to add drawing files to a segment file with no window open.
 */
#include "segments/segment_document.h"

#include <algorithm>
#include <string_view>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/integer_text.h"
#include "formats/text_encoding.h"
#include "segments/effects.h"

namespace daved {
namespace {

// In the [DrawingList] section this key starts a line, and the line after it holds that drawing's
// text.
constexpr std::string_view kDrawingKey = "DrawingName=";
// The effect cell of a row built while no effect is selected.
constexpr char kNoEffect[] = "null";

// A new document's only row: its drawing number is empty, so `SingleEmptyRow` holds and the first
// added row replaces it.
const RowCells kStartRow{"", "500", "", "0"};
const RowCells kEmptyRow{"", "0", "", "0"};

// Only spaces and tabs are cut from the ends: "  42\t" gives "42", and an all-blank text gives "".
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Order, name case and every line must match; lists of different lengths are never the same.
bool SameEffects(const EffectList& a, const EffectList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const NamedEffect& x, const NamedEffect& y) {
                      return x.name == y.name && x.lines == y.lines;
                    });
}

// Only the file name, not the folder, passed through `DecodeLine` for display.
std::string ShownName(const std::filesystem::path& path) {
  return DecodeLine(path.filename().string());
}

// What the segment reader and the players need of a file before the window takes it: numbers
// where numbers go, drawing texts that read, effect names a row can hold.
Status CheckSegmentLines(const std::vector<std::string>& lines, const SegmentContent& content) {
  // The line reported for a bad cell is the row's position counted from 1.
  std::size_t line = 1;
  for (const RowCells& cells : content.rows) {
    // Only the time and colour cells must be numbers; an empty one passes, and `BuildPlayRows`
    // plays it as 0.
    for (int column : {kTimeColumn, kColourColumn}) {
      const std::string& cell = cells[std::size_t(column)];
      if (!cell.empty() && !ParseInt32(cell))
        return Status::Failed(NotAnIntegerMessage(cell), line);
    }
    ++line;
  }
  // One scratch drawing for every text: only whether each text reads matters here.
  Drawing scratch;
  bool inDrawings = false;
  // Keys before [DrawingList] are ignored, the scan stops at [EffectList], and a key on the very
  // last line has no text line after it and is skipped.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == "[DrawingList]") inDrawings = true;
    if (lines[i] == "[EffectList]") break;
    if (!inDrawings || !lines[i].starts_with(kDrawingKey)) continue;
    if (Status status = TextToDrawing(lines[i + 1], scratch); !status.ok()) {
      // The error carries i + 1, the index of the text line that failed to read, counted from 0.
      return Status::Failed(std::move(status.error), i + 1);
    }
    // Skips the text line, so a drawing text that happens to start with the key is never taken as
    // a key.
    ++i;
  }
  for (const NamedEffect& effect : content.effects) {
    if (std::string problem = EffectNameProblem(effect.name); !problem.empty()) {
      // Reports the distance from the start to the first "EffectName=" line with that exact name,
      // or the line count when none matches.
      const auto at = std::find(lines.begin(), lines.end(), "EffectName=" + effect.name);
      return Status::Failed(std::move(problem), std::size_t(at - lines.begin()));
    }
  }
  return {};
}

}  // namespace

// The effect cell is kept exactly as typed, untrimmed. An empty drawing number stays empty; other
// empty cells become "0". Only the colour column accepts negatives. Numbers are stored as
// `std::to_string` writes them, so " 42 " becomes "42". Error messages quote the text as typed,
// not trimmed.
CellText CanonicalCell(int column, const std::string& typed) {
  // Refused in every column, the effect column included, before any other check.
  if (typed.find_first_of("|\r\n") != std::string::npos) {
    return {{}, "Una cella non può contenere \"|\" né un a capo"};
  }
  if (column == kEffectColumn) return {typed, {}};
  const std::string text = Trimmed(typed);
  if (text.empty()) return {column == kNumberColumn ? "" : "0", {}};
  const std::optional<int32_t> value = ParseInt32(text);
  if (!value || (column != kColourColumn && *value < 0)) {
    return {{},
            column == kNumberColumn ? "'" + typed + "' non è un numero di disegno valido"
                                    : NotAnIntegerMessage(typed)};
  }
  return {std::to_string(*value), {}};
}

// An empty result means the name is accepted; the refused characters are those `CanonicalCell`
// refuses.
std::string EffectNameProblem(const std::string& name) {
  if (name.find_first_of("|\r\n") == std::string::npos) return {};
  return "Il nome dell'effetto non può contenere \"|\": " + name;
}

SegmentDocument::SegmentDocument() {
  content_.rows = {kStartRow};
  content_.drawings = {""};
}

// Both numbers count from 1: page_ 0 with lastPageIndex() 2 gives "1/3".
std::string SegmentDocument::pageLabel() const {
  return std::to_string(page_ + 1) + "/" + std::to_string(lastPageIndex() + 1);
}

std::string SegmentDocument::segmentName() const {
  return segmentPath_.empty() ? kNewSectionName : ShownName(segmentPath_);
}

std::string SegmentDocument::selectedText() const {
  const std::size_t selected = selectedDrawing();
  return selected < content_.drawings.size() ? content_.drawings[selected] : std::string();
}

Drawing SegmentDocument::currentDrawing() const {
  Drawing drawing;
  (void)TextToDrawing(selectedText(), drawing);  // the list holds only texts that read
  return drawing;
}

// Only lowers the page; called after the drawing list may have shrunk.
void SegmentDocument::ClampPage() { page_ = std::min(page_, lastPageIndex()); }

// --- Segment files -----------------------------------------------------------------------

SegmentOutcome SegmentDocument::NewSegment(const std::string& answer,
                                           const std::filesystem::path& sectionFolder) {
  // A blank answer does nothing and shows no message. The name itself is used untrimmed.
  if (Trimmed(answer).empty()) return SegmentOutcome::Nothing();
  // The answer names a file in the folder, never a path out of it.
  const std::string name = answer + ".sec";
  if (answer.find_first_of("/\\") != std::string::npos || answer.find("..") != std::string::npos ||
      FindFileByName(sectionFolder, name)) {
    return SegmentOutcome::Nothing(kNewSegmentFailedMessage);
  }
  // Only the rows and the path are reset: the drawing list and the effect list stay as they were.
  content_.rows = {kEmptyRow};
  currentRow_ = 0;
  segmentPath_ = sectionFolder / name;
  modified_ = false;  // the question came first; nothing of this segment is written yet
  return SegmentOutcome::Done(kNewSegmentMessage);
}

SegmentOutcome SegmentDocument::Open(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  if (Status status = LoadLines(path, lines); !status.ok()) {
    return SegmentOutcome::Failed(FileErrorMessage(path, status, false));
  }
  SegmentContent loaded;
  Status status = ParseSegmentContent(lines, loaded);
  if (status.ok()) status = CheckSegmentLines(lines, loaded);
  if (!status.ok()) return SegmentOutcome::Failed(FileErrorMessage(path, status, true));
  // A file with no rows still gets one placeholder row, so row 0 always exists for `currentRow_`.
  if (loaded.rows.empty()) loaded.rows = {kEmptyRow};
  content_ = std::move(loaded);
  currentRow_ = 0;
  selectedEffect_ = -1;
  // The list is the segment's now: saving it must not overwrite the file it came from.
  effectListName_ = kDefaultEffectListName;
  effectListPath_.clear();
  segmentPath_ = path;
  modified_ = false;
  ClampPage();
  return SegmentOutcome::Done();
}

// Written first; the path and the modified flag change only when the write succeeds.
SegmentOutcome SegmentDocument::Save(const std::filesystem::path& path, const char* message) {
  if (Status status = SaveSegment(path, content_); !status.ok()) {
    return SegmentOutcome::Failed(FileErrorMessage(path, status, false));
  }
  // Trailing empty drawing texts are dropped in memory as well, and the page is clamped since the
  // page count may shrink.
  DropTrailingEmpty(content_.drawings);  // as written
  ClampPage();
  segmentPath_ = path;
  modified_ = false;
  return SegmentOutcome::Done(message);
}

// --- Rows ----------------------------------------------------------------------------------

void SegmentDocument::SelectRow(int row) {
  // The clamp never goes below 0 because rows are never empty.
  currentRow_ = std::clamp(row, 0, int(content_.rows.size()) - 1);
  const RowCells& cells = content_.rows[std::size_t(currentRow_)];
  const std::optional<int32_t> number = ParseInt32(cells[kNumberColumn]);
  // A drawing number that is not a number or is negative moves only the current row; the page,
  // slot and selected effect stay.
  if (!number || *number < 0) return;
  page_ = *number / kSlotsPerPage;
  slot_ = *number % kSlotsPerPage;
  ClampPage();
  selectedEffect_ = -1;
  for (std::size_t i = 0; i < content_.effects.size(); ++i) {
    // Names match ignoring case and the first match wins; with none the selection is -1.
    if (SameNameIgnoringCase(content_.effects[i].name, cells[kEffectColumn])) {
      selectedEffect_ = int(i);
      break;
    }
  }
}

bool SegmentDocument::SingleEmptyRow() const {
  // Only the drawing number cell is checked: the placeholder from the constructor, `RemoveRow` or
  // a rowless file.
  return content_.rows.size() == 1 && content_.rows[0][kNumberColumn].empty();
}

RowCells SegmentDocument::NewRow(const std::string& time, int32_t colourMode) const {
  // A time that is zero, negative or not a number becomes "0".
  const std::optional<int32_t> ticks = ParseInt32(time);
  const bool hasEffect = selectedEffect_ >= 0;
  return {std::to_string(selectedDrawing()), ticks && *ticks > 0 ? std::to_string(*ticks) : "0",
          hasEffect ? content_.effects[std::size_t(selectedEffect_)].name : kNoEffect,
          std::to_string(colourMode)};
}

SegmentOutcome SegmentDocument::AddRow(const std::string& time, int32_t colourMode) {
  // A selection past the end of the drawing list adds nothing.
  if (selectedDrawing() >= content_.drawings.size()) return SegmentOutcome::Nothing();
  if (SingleEmptyRow()) {
    content_.rows[0] = NewRow(time, colourMode);
  } else {
    content_.rows.push_back(NewRow(time, colourMode));
  }
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::InsertRow(const std::string& time, int32_t colourMode) {
  if (selectedDrawing() >= content_.drawings.size()) return SegmentOutcome::Nothing();
  // The new row goes in at the current row's place, pushing that row down, so `currentRow_` then
  // names the new row.
  RowCells row = NewRow(time, colourMode);
  auto& rows = content_.rows;
  // Without a selected effect the cell keeps what the row at that place had.
  if (selectedEffect_ < 0) row[kEffectColumn] = rows[std::size_t(currentRow_)][kEffectColumn];
  // Marked before the branch: replacing the placeholder is a change as much as inserting.
  Changed();
  if (SingleEmptyRow()) {
    rows[std::size_t(currentRow_)] = std::move(row);
    return SegmentOutcome::Done();
  }
  rows.insert(rows.begin() + currentRow_, std::move(row));
  return SegmentOutcome::Done(kRowInsertedMessage);
}

SegmentOutcome SegmentDocument::MoveRowUp() {
  if (currentRow_ < 1) return SegmentOutcome::Nothing();
  std::swap(content_.rows[std::size_t(currentRow_)], content_.rows[std::size_t(currentRow_ - 1)]);
  --currentRow_;
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::MoveRowDown() {
  if (currentRow_ + 1 >= int(content_.rows.size())) return SegmentOutcome::Nothing();
  std::swap(content_.rows[std::size_t(currentRow_)], content_.rows[std::size_t(currentRow_ + 1)]);
  ++currentRow_;
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::RemoveRow() {
  auto& rows = content_.rows;
  Changed();
  // The last row is emptied rather than removed, so there is always a row and it becomes the
  // placeholder.
  if (rows.size() == 1) {
    rows[0] = RowCells{};
    return SegmentOutcome::Done();
  }
  rows.erase(rows.begin() + currentRow_);
  // The rows that moved up carry their numbers as decimals.
  for (std::size_t i = std::size_t(currentRow_); i < rows.size(); ++i) {
    for (int column : {kTimeColumn, kColourColumn}) {
      std::string& cell = rows[i][std::size_t(column)];
      cell = std::to_string(ParseInt32(cell).value_or(0));
    }
  }
  // The selection stays at the same index, or moves to the new last row when the last one went.
  currentRow_ = std::min(currentRow_, int(rows.size()) - 1);
  return SegmentOutcome::Done(kRowRemovedMessage);
}

SegmentOutcome SegmentDocument::SetCell(int row, int column, const std::string& typed) {
  // Columns 0 through kColourColumn are accepted; anything else does nothing.
  if (row < 0 || row >= int(content_.rows.size()) || column < 0 || column > kColourColumn) {
    return SegmentOutcome::Nothing();
  }
  CellText cell = CanonicalCell(column, typed);
  if (!cell.error.empty()) return SegmentOutcome::Failed(std::move(cell.error));
  std::string& stored = content_.rows[std::size_t(row)][std::size_t(column)];
  // Same canonical text as stored: no change is marked.
  if (stored == cell.text) return SegmentOutcome::Nothing();
  stored = std::move(cell.text);
  Changed();
  return SegmentOutcome::Done();
}

// --- Thumbnail area --------------------------------------------------------------------------

void SegmentDocument::PreviousPage() { page_ = std::max(0, page_ - 1); }
void SegmentDocument::NextPage() { page_ = std::min(lastPageIndex(), page_ + 1); }
void SegmentDocument::SelectSlot(int slot) { slot_ = std::clamp(slot, 0, kSlotsPerPage - 1); }

// --- Drawing list --------------------------------------------------------------------------

SegmentOutcome SegmentDocument::NewDrawingList() {
  // Rows keep their drawing numbers; they now name missing drawings.
  content_.drawings = {""};
  ClampPage();
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::OpenFrameList(const std::filesystem::path& path) {
  std::vector<NumberedDrawing> read;
  if (Status status = ReadNumberedFrameList(path, read); !status.ok()) {
    return SegmentOutcome::Failed(status.error);
  }
  // `PlaceNumbered` receives the selected drawing's index along with the numbered drawings read.
  PlaceNumbered(content_.drawings, selectedDrawing(), read);
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::AppendFrameList(const std::filesystem::path& path) {
  std::vector<NumberedDrawing> read;
  if (Status status = ReadNumberedFrameList(path, read); !status.ok()) {
    return SegmentOutcome::Failed(status.error);
  }
  // Appended after every entry, trailing empty texts included; the numbers read are not used.
  for (NumberedDrawing& drawing : read) content_.drawings.push_back(std::move(drawing.text));
  Changed();
  return SegmentOutcome::Done();
}

std::vector<std::string> SegmentDocument::AllDrawingsLines() const {
  return FrameListLines(content_.drawings, 0, content_.drawings.size());
}

// From the selected drawing to the end of the list; nothing when the selection is past the end.
std::optional<std::vector<std::string>> SegmentDocument::DrawingsFromSelectedLines() const {
  const std::size_t selected = selectedDrawing();
  if (selected >= content_.drawings.size()) return std::nullopt;
  return FrameListLines(content_.drawings, selected, content_.drawings.size() - selected);
}

std::optional<std::vector<std::string>> SegmentDocument::SelectedDrawingLines() const {
  // Nothing when the selected text is empty, which includes a selection past the end.
  if (selectedText().empty()) return std::nullopt;
  return FrameListLines(content_.drawings, selectedDrawing(), 1);
}

SegmentOutcome SegmentDocument::PlaceDrawingFiles(const std::vector<std::filesystem::path>& paths,
                                                  Placement placement) {
  std::vector<std::string> texts;
  if (Status status = ReadDrawingFiles(paths, texts); !status.ok()) {
    return SegmentOutcome::Failed(status.error);
  }
  // Reading no texts is not a change.
  if (texts.empty()) return SegmentOutcome::Nothing();
  PlaceDrawings(content_.drawings, selectedDrawing(), texts, placement);
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::DeleteSelectedDrawing() {
  const std::size_t selected = selectedDrawing();
  if (selected >= content_.drawings.size()) return SegmentOutcome::Nothing();
  // The text is emptied, not erased, so later drawings keep the numbers rows refer to; only the
  // trailing empties are dropped.
  content_.drawings[selected].clear();
  DropTrailingEmpty(content_.drawings);
  ClampPage();
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::SetSelectedDrawing(const Drawing& laser) {
  const std::size_t selected = selectedDrawing();
  // Grows the list with empty texts so the selected number exists.
  if (content_.drawings.size() <= selected) content_.drawings.resize(selected + 1);
  content_.drawings[selected] = DrawingToText(laser);
  Changed();
  return SegmentOutcome::Done();
}

// --- Effect list -----------------------------------------------------------------------------

void SegmentDocument::SelectEffect(int index) {
  // Any index outside the list clears the selection to -1.
  selectedEffect_ = index >= 0 && index < int(content_.effects.size()) ? index : -1;
}

namespace {

// The first bad name's problem, without a line number.
Status CheckEffectNames(const EffectList& effects) {
  for (const NamedEffect& effect : effects) {
    if (std::string problem = EffectNameProblem(effect.name); !problem.empty()) {
      return Status::Failed(std::move(problem));
    }
  }
  return {};
}

}  // namespace

// With no such file the loaded list stays empty, so the segment's effects are cleared.
SegmentOutcome SegmentDocument::LoadDefaultEffectList(const std::filesystem::path& folder) {
  EffectList loaded;
  const std::filesystem::path path = folder / kDefaultEffectListName;
  if (std::filesystem::is_regular_file(path)) {
    Status status = daved::LoadEffectList(path, loaded);
    if (status.ok()) status = CheckEffectNames(loaded);
    if (!status.ok()) return SegmentOutcome::Failed(FileErrorMessage(path, status, false));
  }
  // Name, path and selection are reset even when the list is unchanged; only a different list
  // marks a change.
  effectListName_ = kDefaultEffectListName;
  effectListPath_.clear();
  selectedEffect_ = -1;
  if (SameEffects(loaded, content_.effects)) return SegmentOutcome::Nothing();
  content_.effects = std::move(loaded);
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::OpenEffectList(const std::filesystem::path& path) {
  // A path that is not a regular file does nothing and changes nothing.
  if (!std::filesystem::is_regular_file(path)) return SegmentOutcome::Nothing();
  EffectList loaded;
  Status status = daved::LoadEffectList(path, loaded);
  if (status.ok()) status = CheckEffectNames(loaded);
  if (!status.ok()) return SegmentOutcome::Failed(FileErrorMessage(path, status, false));
  effectListName_ = ShownName(path);
  effectListPath_ = path;
  selectedEffect_ = -1;
  if (!SameEffects(loaded, content_.effects)) Changed();
  content_.effects = std::move(loaded);
  return SegmentOutcome::Done();
}

// Saving the list does not mark the segment; the saved file becomes the list's name and path.
SegmentOutcome SegmentDocument::SaveEffectList(const std::filesystem::path& path) {
  if (Status status = daved::SaveEffectList(path, content_.effects); !status.ok()) {
    return SegmentOutcome::Failed(FileErrorMessage(path, status, false));
  }
  effectListName_ = ShownName(path);
  effectListPath_ = path;
  return SegmentOutcome::Done();
}

bool SegmentDocument::HasEffect(const std::string& name) const {
  return std::any_of(content_.effects.begin(), content_.effects.end(),
                     [&](const NamedEffect& e) { return SameNameIgnoringCase(e.name, name); });
}

namespace {

// Each listed line is cut before its caption, as it is stored.
std::vector<std::string> StoredLines(const std::vector<std::string>& listed) {
  std::vector<std::string> lines;
  lines.reserve(listed.size());
  for (const std::string& line : listed) lines.emplace_back(WithoutCaption(line));
  return lines;
}

}  // namespace

SegmentOutcome SegmentDocument::PutEffect(const std::string& name,
                                          const std::vector<std::string>& listed) {
  if (std::string problem = EffectNameProblem(name); !problem.empty()) {
    return SegmentOutcome::Failed(std::move(problem));
  }
  auto& effects = content_.effects;
  // Any effect of the same name ignoring case is removed, and the new one goes to the end of the
  // list.
  std::erase_if(effects, [&](const NamedEffect& e) { return SameNameIgnoringCase(e.name, name); });
  effects.push_back({name, StoredLines(listed)});
  // With no valid selection the first effect is selected.
  if (selectedEffect_ < 0 || selectedEffect_ >= int(effects.size())) selectedEffect_ = 0;
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::ReplaceSelectedEffect(const std::string& name,
                                                      const std::vector<std::string>& listed) {
  if (selectedEffect_ < 0) return SegmentOutcome::Nothing();
  if (std::string problem = EffectNameProblem(name); !problem.empty()) {
    return SegmentOutcome::Failed(std::move(problem));
  }
  // Replaced in place, so the effect keeps its position in the list.
  content_.effects[std::size_t(selectedEffect_)] = {name, StoredLines(listed)};
  Changed();
  return SegmentOutcome::Done();
}

SegmentOutcome SegmentDocument::RemoveSelectedEffect() {
  if (selectedEffect_ < 0) return SegmentOutcome::Nothing();
  auto& effects = content_.effects;
  effects.erase(effects.begin() + selectedEffect_);
  // The selection moves to the effect that took its place, or the new last one; -1 once the list
  // is empty.
  selectedEffect_ = std::min(selectedEffect_, int(effects.size()) - 1);
  Changed();
  return SegmentOutcome::Done();
}

// --- Placing drawing files into a segment file ----------------------------------------------

Status PlaceDrawingFilesInSegment(const std::filesystem::path& segment,
                                  const std::vector<std::filesystem::path>& drawings,
                                  const SegmentPlacement& placement) {
  // A segment file that does not exist starts with one empty drawing and no rows.
  SegmentContent content;
  content.drawings = {""};
  if (std::filesystem::exists(segment)) {
    SegmentDocument document;
    // Read through `Open`, so the file gets the same checks as in the window.
    if (SegmentOutcome read = document.Open(segment); !read.done) return Status::Failed(read.error);
    content = document.content();
  }
  std::vector<std::string> texts;
  if (Status status = ReadDrawingFiles(drawings, texts); !status.ok()) return status;

  // The default position is just after the last non-empty text: drawings {"a", "", "b", "", ""}
  // give 3.
  std::size_t at = content.drawings.size();
  while (at > 0 && content.drawings[at - 1].empty()) --at;
  at = placement.at.value_or(at);
  // Fails before anything is placed or written.
  if (at + texts.size() >= kMaxDrawings) {
    return Status::Failed("numero di disegno oltre " + std::to_string(kMaxDrawings - 1));
  }
  PlaceDrawings(content.drawings, at, texts, placement.placement);
  // Rows are added only when a time is given: one per new drawing, negative times as 0, no effect,
  // colour mode 257, which keeps each point's own colour.
  if (placement.time) {
    // A segment whose only row is empty has that row filled first, as the window does.
    if (content.rows.size() == 1 && content.rows[0][kNumberColumn].empty()) content.rows.clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      content.rows.push_back(
          {std::to_string(at + i), std::to_string(std::max(0, *placement.time)), kNoEffect, "257"});
    }
  }
  // The file is written once, at the end; any earlier failure leaves it untouched.
  if (Status status = SaveSegment(segment, content); !status.ok()) {
    return Status::Failed(FileErrorMessage(segment, status, false));
  }
  return {};
}

}  // namespace daved
