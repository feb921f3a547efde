#pragma once
// The segment the segment editor works on: its rows as their four text cells, its drawing list,
// its effect list, the selected drawing and page, the current row and effect, and the files it
// came from. No widget here: each command changes the document and says what to tell the user;
// the window shows the result.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/effect_file.h"
#include "formats/segment_file.h"
#include "model/point.h"
#include "segments/drawing_list.h"

namespace daved {

inline constexpr int kSlotsPerPage = 20;
inline constexpr char kNewSectionName[] = "NewSection";
inline constexpr char kDefaultEffectListName[] = "neweffect.ecl";
inline constexpr char kSectionFolder[] = "Section";
inline constexpr char kEffectFolder[] = "Effect";
inline constexpr char kEffectListFolder[] = "EffectLIST";
inline constexpr char kSegmentFramesFolder[] = "Frames";

// What the status line says after each command.
inline constexpr char kStartMessage[] = "Crea automaticamente un nuovo segmento";
inline constexpr char kNewSegmentMessage[] = "Crea un nuovo segmento";
inline constexpr char kNewSegmentFailedMessage[] = "Crezione segmento fallita";
inline constexpr char kSavedMessage[] = "Salva nuovo segmento";
inline constexpr char kSavedAsMessage[] = "Salva segmento con nome";
inline constexpr char kRowInsertedMessage[] = "Inserisci riga";
inline constexpr char kRowRemovedMessage[] = "Cancella riga";
// Questions.
inline constexpr char kSegmentModifiedQuestion[] = "Il segmento è stato modificato, vuoi salvarlo?";
inline constexpr char kReplaceSegmentQuestion[] = "Uscita segmento, vuoi creare da?";
inline constexpr char kReplaceEffectListQuestion[] = "Effect list have exists,Replace it?";
inline constexpr char kEffectInListQuestion[] = "La lista effetti esiste già, vuoi sovrascriverla?";

using RowCells = std::array<std::string, 4>;  // "Numeri", "Tempo", "Effetto", "colore"
enum RowColumn { kNumberColumn = 0, kTimeColumn = 1, kEffectColumn = 2, kColourColumn = 3 };

// Page math of the thumbnail area: one page more than the drawings fill, so new drawings always
// have an empty page to go on.
inline int LastPageIndex(std::size_t drawingCount) {
  return drawingCount == 0 ? 0 : int((drawingCount - 1) / kSlotsPerPage) + 1;
}

// A typed cell as it is stored: numbers in canonical decimals ("03" is "3", an empty time or
// colour mode is "0"), or the error shown when the text cannot be stored ("|" and line breaks
// would break the file; a drawing number must be a number or empty).
struct CellText {
  std::string text;
  std::string error;
};
CellText CanonicalCell(int column, const std::string& typed);
// Names that cannot go into a row cell: holding "|" or a line break. Empty when fine.
std::string EffectNameProblem(const std::string& name);

struct SegmentOutcome {
  bool done = false;    // the document changed
  std::string message;  // for the status line, when the command has one
  std::string error;    // a failed read or write: show it; nothing was changed

  static SegmentOutcome Done(std::string message = {}) { return {true, std::move(message), {}}; }
  static SegmentOutcome Failed(std::string error) { return {false, {}, std::move(error)}; }
  static SegmentOutcome Nothing(std::string message = {}) {
    return {false, std::move(message), {}};
  }
};

class SegmentDocument {
 public:
  // One empty drawing, the single row "", "500", "", "0", no file.
  SegmentDocument();

  // --- What the window shows ---
  const std::vector<RowCells>& rows() const { return content_.rows; }
  const DrawingTexts& drawings() const { return content_.drawings; }
  const EffectList& effects() const { return content_.effects; }
  const SegmentContent& content() const { return content_; }
  int currentRow() const { return currentRow_; }
  int page() const { return page_; }
  int slot() const { return slot_; }
  std::size_t selectedDrawing() const { return std::size_t(page_) * kSlotsPerPage + slot_; }
  int lastPageIndex() const { return LastPageIndex(content_.drawings.size()); }
  std::string pageLabel() const;  // "page+1/last+1"
  int selectedEffect() const { return selectedEffect_; }
  // `suiEdit1`: the segment file's name, "NewSection" without a file.
  std::string segmentName() const;
  const std::filesystem::path& segmentPath() const { return segmentPath_; }
  // `Label1`: the effect list file's name.
  const std::string& effectListName() const { return effectListName_; }
  const std::filesystem::path& effectListPath() const { return effectListPath_; }
  // Rows, drawings or effects changed since the segment was made, opened or saved.
  bool modified() const { return modified_; }
  // The segment as it stands is nothing to save (the window's start, after the default list).
  void SetUnmodified() { modified_ = false; }
  // The selected drawing's text ("" for an empty slot or beyond the list), and its points.
  std::string selectedText() const;
  Drawing currentDrawing() const;

  // --- Segment files ---
  // "Nuovo": `answer` + ".sec" in `sectionFolder`. Refused when the name holds a path or the
  // file exists (letter case ignored). Rows back to one "", "0", "", "0".
  SegmentOutcome NewSegment(const std::string& answer, const std::filesystem::path& sectionFolder);
  // Reads everything first; a bad file changes nothing and the error names file and line. The
  // effect list file name goes back to "neweffect.ecl", since the list now is the segment's.
  SegmentOutcome Open(const std::filesystem::path& path);
  // Writes the rows, the drawing list without its empty end and the effect list. A failed write
  // keeps the old file, name and list.
  SegmentOutcome Save(const std::filesystem::path& path, const char* message);

  // --- Rows ---
  void SelectRow(int row);
  // The defaults of a new row: the selected drawing, `time` (the "Tempo" box), the selected
  // effect, `colourMode`.
  SegmentOutcome AddRow(const std::string& time, int32_t colourMode);
  SegmentOutcome InsertRow(const std::string& time, int32_t colourMode);
  SegmentOutcome MoveRowUp();
  SegmentOutcome MoveRowDown();
  SegmentOutcome RemoveRow();
  // A typed cell; an error leaves the cell as it was.
  SegmentOutcome SetCell(int row, int column, const std::string& typed);

  // --- Thumbnail area ---
  void PreviousPage();
  void NextPage();
  void SelectSlot(int slot);

  // --- Drawing list ---
  SegmentOutcome NewDrawingList();
  SegmentOutcome OpenFrameList(const std::filesystem::path& path);    // at the selected drawing
  SegmentOutcome AppendFrameList(const std::filesystem::path& path);  // at the end, in file order
  // The lines of "tutto", "Posiziona alla fine" and "Posizione attuale"; nothing when the
  // command has nothing to save.
  std::vector<std::string> AllDrawingsLines() const;
  std::optional<std::vector<std::string>> DrawingsFromSelectedLines() const;
  std::optional<std::vector<std::string>> SelectedDrawingLines() const;
  // Drawing files in order at the selected drawing (the frame list builder's OK).
  SegmentOutcome PlaceDrawingFiles(const std::vector<std::filesystem::path>& paths,
                                   Placement placement);
  SegmentOutcome DeleteSelectedDrawing();
  // The drawing editor's result for the selected drawing; the list grows to hold it.
  SegmentOutcome SetSelectedDrawing(const Drawing& laser);

  // --- Effect list ---
  void SelectEffect(int index);
  // "Carica lista effetti default": emptied, then `folder`/neweffect.ecl when it exists.
  SegmentOutcome LoadDefaultEffectList(const std::filesystem::path& folder);
  SegmentOutcome OpenEffectList(const std::filesystem::path& path);
  SegmentOutcome SaveEffectList(const std::filesystem::path& path);
  // True when the list holds an effect of that name (letter case ignored).
  bool HasEffect(const std::string& name) const;
  // Any effect of that name goes; the new one is appended. `listed` lines are cut before "(".
  SegmentOutcome PutEffect(const std::string& name, const std::vector<std::string>& listed);
  // Replaces the selected effect's name and lines.
  SegmentOutcome ReplaceSelectedEffect(const std::string& name,
                                       const std::vector<std::string>& listed);
  SegmentOutcome RemoveSelectedEffect();

 private:
  void ClampPage();
  void Changed() { modified_ = true; }
  bool SingleEmptyRow() const;
  RowCells NewRow(const std::string& time, int32_t colourMode) const;

  SegmentContent content_;
  int currentRow_ = 0;
  int page_ = 0;
  int slot_ = 0;
  int selectedEffect_ = -1;
  std::filesystem::path segmentPath_;
  std::string effectListName_ = kDefaultEffectListName;
  std::filesystem::path effectListPath_;
  bool modified_ = false;
};

// `daved convert A.ddr ... SEG.sec`: the drawing files go into the segment's drawing list as the
// frame list builder's OK places them, at `at` (default: after the last drawing that is not
// empty; 0 in a new segment), and with `time` a row each (effect "null", colour mode Auto).
struct SegmentPlacement {
  std::optional<std::size_t> at;
  Placement placement = Placement::Cover;
  std::optional<int32_t> time;
};
// The segment is read (when it exists) and every drawing before anything is written. The error
// is the message to show, naming the file and line.
Status PlaceDrawingFilesInSegment(const std::filesystem::path& segment,
                                  const std::vector<std::filesystem::path>& drawings,
                                  const SegmentPlacement& placement);

}  // namespace daved
