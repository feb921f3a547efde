#pragma once
// A segment's drawing list: drawing text lines numbered from 0, an empty text being an empty
// slot. The list is never empty. Placing drawings, dropping empty ones at the end, and the
// frame list files (".ilf") and drawing files (".ddr") the list is filled from.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/status.h"

namespace daved {

using DrawingTexts = std::vector<std::string>;

// Far beyond any real list; keeps one hand-edited number from allocating gigabytes of empty
// drawings.
inline constexpr std::size_t kMaxDrawings = std::size_t(1) << 16;

// Drops the empty drawings at the end; an all-empty list keeps one empty drawing.
void DropTrailingEmpty(DrawingTexts& list);

// Cover: `texts[i]` replaces the drawing at `at + i`, the list growing with empty drawings as
// needed. Insert: the list grows to `at` drawings, then `texts` go in before the drawing at `at`.
enum class Placement { Cover, Insert };
void PlaceDrawings(DrawingTexts& list, std::size_t at, const std::vector<std::string>& texts,
                   Placement placement);

// One pair of a frame list file: "DrawingName=<number>" and the drawing text after it.
struct NumberedDrawing {
  std::size_t number = 0;
  std::string text;
};
// Reads every pair of an ".ilf" and checks each drawing text; a name line without a text line
// after it ends the list. On failure nothing comes back and the error is the message to show,
// naming the file and the line.
Status ReadNumberedFrameList(const std::filesystem::path& path,
                             std::vector<NumberedDrawing>& drawings);
// Each drawing at `at` + its number, growing the list; numbers the file skips keep what is there.
void PlaceNumbered(DrawingTexts& list, std::size_t at,
                   const std::vector<NumberedDrawing>& drawings);

// "[DrawingList]" and the pairs of `count` drawings from `first`, renumbered from 0.
std::vector<std::string> FrameListLines(const DrawingTexts& list, std::size_t first,
                                        std::size_t count);

// Reads every drawing file (laser coordinates) into drawing text, in order. All are read before
// the caller changes anything: on the first failure the status names that file.
Status ReadDrawingFiles(const std::vector<std::filesystem::path>& paths,
                        std::vector<std::string>& texts);

// What a user is told of a failed read or write: "<file>, riga N: <error>" when the status knows
// the line (`lines` true), else "<file>: <error>".
std::string FileErrorMessage(const std::filesystem::path& path, const Status& status, bool lines);

}  // namespace daved
