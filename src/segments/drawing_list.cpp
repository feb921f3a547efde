/*
 * Keeps a segment's drawing list as text lines and fills it from files. Frame lists and drawing
 * files are first read completely into a separate vector, and only then placed into the list with
 * PlaceDrawings or PlaceNumbered, so a failed read leaves the list untouched. FrameListLines
 * writes the same pair format back out, and FileErrorMessage turns any read status into the text a
 * user sees.
 */
#include "segments/drawing_list.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "formats/drawing_file.h"
#include "formats/file_io.h"
#include "formats/integer_text.h"
#include "formats/text_encoding.h"
#include "model/point.h"

namespace daved {
namespace {

constexpr std::string_view kDrawingKey = "DrawingName=";

}  // namespace

// Trailing empties are dropped first, then one empty drawing is put back so the list never ends up
// empty: {"a","",""} becomes {"a"}, and {"",""} becomes {""}.
void DropTrailingEmpty(DrawingTexts& list) {
  while (!list.empty() && list.back().empty()) list.pop_back();
  if (list.empty()) list.emplace_back();
}

void PlaceDrawings(DrawingTexts& list, std::size_t at, const std::vector<std::string>& texts,
                   Placement placement) {
  // Insert at 5 into a two-drawing list: three empty drawings pad it to 5, then the texts land at
  // 5 onward with nothing shifted.
  if (placement == Placement::Insert) {
    if (list.size() < at) list.resize(at);
    list.insert(list.begin() + std::ptrdiff_t(at), texts.begin(), texts.end());
    return;
  }
  // Cover at 2 with three texts on a three-drawing list: the list grows to 5 and positions 2..4
  // are overwritten.
  if (list.size() < at + texts.size()) list.resize(at + texts.size());
  std::copy(texts.begin(), texts.end(), list.begin() + std::ptrdiff_t(at));
}

Status ReadNumberedFrameList(const std::filesystem::path& path,
                             std::vector<NumberedDrawing>& drawings) {
  drawings.clear();
  std::vector<std::string> lines;
  if (Status status = LoadLines(path, lines); !status.ok()) {
    return Status::Failed(FileErrorMessage(path, status, false));
  }
  // Errors carry the zero-based line index and FileErrorMessage adds one, so a bad text at
  // lines[4] is reported as "riga 5".
  const auto failed = [&](std::string error, std::size_t line) {
    drawings.clear();
    return Status::Failed(FileErrorMessage(path, Status::Failed(std::move(error), line), true),
                          line);
  };
  Drawing scratch;
  // Line 0 is the "[DrawingList]" header; the pairs follow it.
  for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
    const std::string_view name = lines[i];
    if (!name.starts_with(kDrawingKey)) return failed("manca \"DrawingName=\"", i);
    const std::string_view number = name.substr(kDrawingKey.size());
    const std::optional<int32_t> value = ParseInt32(number);
    // Numbers outside 0..kMaxDrawings-1 are rejected with the same message as text that is not a
    // number.
    if (!value || *value < 0 || std::size_t(*value) >= kMaxDrawings) {
      return failed(NotAnIntegerMessage(number), i);
    }
    // The parsed drawing in scratch is thrown away; it only checks the text, and the original line
    // is what gets kept.
    if (Status status = TextToDrawing(lines[i + 1], scratch); !status.ok()) {
      return failed(std::move(status.error), i + 1);
    }
    drawings.push_back({std::size_t(*value), std::move(lines[i + 1])});
  }
  return {};
}

void PlaceNumbered(DrawingTexts& list, std::size_t at,
                   const std::vector<NumberedDrawing>& drawings) {
  for (const NumberedDrawing& drawing : drawings) {
    // Numbers are relative to at: at 10 with number 3 writes index 13, growing the list to 14.
    const std::size_t index = at + drawing.number;
    if (list.size() <= index) list.resize(index + 1);
    list[index] = drawing.text;
  }
}

std::vector<std::string> FrameListLines(const DrawingTexts& list, std::size_t first,
                                        std::size_t count) {
  std::vector<std::string> lines{"[DrawingList]"};
  // Stops at the list's end: first 2 and count 3 on a four-drawing list writes only names 0 and 1.
  for (std::size_t k = 0; k < count && first + k < list.size(); ++k) {
    lines.push_back(std::string(kDrawingKey) + std::to_string(k));
    lines.push_back(list[first + k]);
  }
  return lines;
}

Status ReadDrawingFiles(const std::vector<std::filesystem::path>& paths,
                        std::vector<std::string>& texts) {
  texts.clear();
  Drawing drawing;
  for (const std::filesystem::path& path : paths) {
    if (Status status = LoadDrawing(path, drawing, 1); !status.ok()) {
      texts.clear();
      return Status::Failed(FileErrorMessage(path, status, false));
    }
    texts.push_back(DrawingToText(drawing));
  }
  return {};
}

std::string FileErrorMessage(const std::filesystem::path& path, const Status& status, bool lines) {
  const std::string name = DecodeLine(path.filename().string());
  if (lines) return name + ", riga " + std::to_string(status.reached + 1) + ": " + status.error;
  return name + ": " + status.error;
}

}  // namespace daved
